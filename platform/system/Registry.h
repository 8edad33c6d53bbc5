// The program folder's registry entry, kept as a small INI file under the user's configuration folder,
// and the program folder found from it or from the running executable.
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

// Writes the entry (used only by tests: nothing needs one for a program to find its folder).
bool WriteRegistryPathValue(const QString& programDir);

// The folder of the running executable, symbolic links resolved, with a final "/": a program
// started through a link (a launcher in PREFIX/bin) gets the folder of the file linked to.
QString RunningExecutableDir();

// The program folder, with a final "/", as Linux programs find theirs: the entry's "Path" when it
// names a folder that holds `markerFile` (a file every program folder has), else the folder of the
// running executable. Shows nothing and writes nothing.
QString FindProgramDir(const QString& markerFile);

}  // namespace kf
