// The program folder from the registry entry, as every program of the system reads it at start.
#pragma once
#include <QString>

namespace kf {

inline constexpr const char* kDefaultProgramDir = "/opt/Kinfolio_V2.7/";

// The "Path" value of the entry. When the key is missing, shows the bilingual warning box with one
// "Yes" button and returns the default folder; a key without "Path" gives an empty text silently.
QString ReadRegistryProgramDirValue();

}  // namespace kf
