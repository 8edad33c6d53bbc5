// The main program's reading of its registry entry and settings file at start, and the field writer.
#pragma once
#include <initializer_list>

#include "kinfolio/app/common/ConfigFile.h"

namespace kf {

// Sets ProgramDir from the registry entry (warning box and default folder when the key is missing).
void ReadRegistryProgramDir();
// Makes the user's first settings file when there is none, then sets ConfigFilePath, LanguageCode, the
// three folders (the user's data folder for one that names no folder) and the settings image; the
// error box when the file cannot be opened.
void ReadConfigFile();
// Rewrites the given fields of the settings file from the image, within one opening.
bool WriteConfigField(std::initializer_list<ConfigField> fields, bool createIfMissing);

}  // namespace kf
