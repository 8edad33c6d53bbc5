// The current user's own files, shared by the three programs: the settings file in the user's
// configuration folder and the user's data folder, which holds the databases by default, Jotbook's
// pages, Kinquick's bases and the PDF export. The program folder is only ever read.
#pragma once
#include <QString>

namespace kf {

// $XDG_CONFIG_HOME/Kinfolio/ (~/.config/Kinfolio/ when unset): the folder of the registry entry.
QString UserConfigFolder();
// The settings file "Kinfolio.conf" of the user's configuration folder.
QString UserSettingsPath();
// $XDG_DATA_HOME/Kinfolio/ (~/.local/share/Kinfolio/ when unset or relative), ending with "/".
QString UserDataFolder();
// The data folder, created when missing: the folder a program falls back to when the settings name
// none. Returned even when it cannot be created.
QString MadeUserDataFolder();

struct FirstSettingsResult {
  enum Status { Existing, Created, Failed };
  Status status = Failed;
  QString path;     // the settings file
  QString dataDir;  // the data folder its three folders name
  QString error;    // for Failed: what went wrong, in English
};

// Writes the user's first settings file when there is none: language not yet chosen (Kinfolio asks
// at its first start), no skin, no automatic backup, the date-format warning on, the current quick
// entry base 0 (Kinquick takes base 1), and the databases, workbook and GEDCOM folders at the user's
// data folder, which is created. An existing file, or a link of that name, is never touched; the file
// is created exclusively, so that two programs starting at once make it once.
FirstSettingsResult MakeFirstSettings();

}  // namespace kf
