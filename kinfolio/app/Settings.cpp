#include "kinfolio/app/Settings.h"

#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/common/windows/RegistryEntry.h"
#include "platform/dialogs/Dialogs.h"

namespace kf {

void ReadRegistryProgramDir() { PS.ProgramDir = ReadRegistryProgramDirValue(); }

void ReadConfigFile() {
  PS.ConfigFilePath = PS.ProgramDir + QStringLiteral("Kinfolio.conf");
  const ConfigReadResult r = ReadConfigImage(PS.ConfigFilePath, PS.ProgramDir, PS.Config);
  if (!r.opened) {
    Dialogs().Error(QStringLiteral("Cannot open file \"Kinfolio.conf\" for reading"));
    // Empty folders name the program folder, as they do when the file holds none.
    PS.DatabasesDir = PS.ExcelDir = PS.GedcomDir = PS.ProgramDir;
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
