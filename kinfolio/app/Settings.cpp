#include "kinfolio/app/Settings.h"

#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/common/UserFiles.h"
#include "kinfolio/app/common/windows/RegistryEntry.h"
#include "platform/dialogs/Dialogs.h"

namespace kf {

void ReadRegistryProgramDir() { PS.settings.ProgramDir = ReadRegistryProgramDirValue(); }

void ReadConfigFile() {
  // The user's own settings file, made at the first start of any of the three programs; the folders
  // fall back to the user's data folder, never to the program folder.
  MakeFirstSettings();
  PS.settings.ConfigFilePath = UserSettingsPath();
  const QString fallback = MadeUserDataFolder();
  const ConfigReadResult r = ReadConfigImage(PS.settings.ConfigFilePath, fallback, PS.settings.Config);
  if (!r.opened) {
    Dialogs().Error(QStringLiteral("Cannot open file \"Kinfolio.conf\" for reading"));
    // Empty folders name the data folder, as they do when the file holds none.
    PS.settings.DatabasesDir = PS.settings.ExcelDir = PS.settings.GedcomDir = fallback;
    return;
  }
  PS.settings.LanguageCode = PS.settings.Config.LanguageCode;
  PS.settings.DatabasesDir = r.DatabasesDir;
  PS.settings.ExcelDir = r.ExcelDir;
  PS.settings.GedcomDir = r.GedcomDir;
}

bool WriteConfigField(std::initializer_list<ConfigField> fields, bool createIfMissing) {
  PS.settings.Config.LanguageCode = PS.settings.LanguageCode;
  return WriteConfigFields(PS.settings.ConfigFilePath, PS.settings.Config, fields, createIfMissing);
}

}  // namespace kf
