// The program folder's registry entry, kept as a small INI file under the user's configuration folder.
#pragma once
#include <QString>

namespace kf {

// $XDG_CONFIG_HOME/Kinfolio/registry.ini, or ~/.config/Kinfolio/registry.ini when the variable is unset.
QString RegistryFilePath();

// The section that stands for the registry key of the program folder.
inline constexpr const char* kRegistrySection =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Kinfolio_V2.7";

struct RegistryLookup {
  bool keyOpened = false;  // the file could be read and holds the section
  QString path;            // the "Path" value; empty when the key or the value is missing
};

// Reads the "Path" value of the program folder's key; never creates or writes anything.
RegistryLookup ReadRegistryPathValue();

// Writes the entry (used only by the launcher script's installer step and by tests).
bool WriteRegistryPathValue(const QString& programDir);

}  // namespace kf
