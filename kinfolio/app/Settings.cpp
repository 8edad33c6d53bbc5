#include "kinfolio/app/Settings.h"

#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/common/UserFiles.h"
#include "kinfolio/app/common/windows/RegistryEntry.h"
#include "platform/dialogs/Dialogs.h"

namespace kf {

void ReadRegistryProgramDir() { PS.ProgramDir = ReadRegistryProgramDirValue(); }

void ReadConfigFile() {
  // The user's own settings file, made at the first start of any of the three programs; the folders
  // fall back to the user's data folder, never to the program folder.
  MakeFirstSettings();
  PS.ConfigFilePath = UserSettingsPath();
  const QString fallback = MadeUserDataFolder();
  const ConfigReadResult r = ReadConfigImage(PS.ConfigFilePath, fallback, PS.Config);
  if (!r.opened) {
    Dialogs().Error(QStringLiteral("Cannot open file \"Kinfolio.conf\" for reading"));
    // Empty folders name the data folder, as they do when the file holds none.
    PS.DatabasesDir = PS.ExcelDir = PS.GedcomDir = fallback;
    return;
  }
  PS.LanguageCode = PS.Config.LanguageCode;
  PS.DatabasesDir = r.DatabasesDir;
  PS.ExcelDir = r.ExcelDir;
  PS.GedcomDir = r.GedcomDir;
}

bool WriteConfigField(std::initializer_list<ConfigField> fields, bool createIfMissing) {
  PS.Config.LanguageCode = PS.LanguageCode;
  return WriteConfigFields(PS.ConfigFilePath, PS.Config, fields, createIfMissing);
}

}  // namespace kf
