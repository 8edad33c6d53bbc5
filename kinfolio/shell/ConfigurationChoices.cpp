/*
 * Takes over the choices of the configuration window in two stages: all folders are checked first,
 * then the settings in memory and their stored form are changed together and written out. A
 * refused folder therefore leaves everything as it was.
 */
#include "kinfolio/shell/ConfigurationChoices.h"

#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Settings.h"
#include "platform/system/Paths.h"

namespace kf {

bool IsLanguageItem(const QString& text) {
  return text == QLatin1String("English") || text == QString::fromUtf8("Français");
}

ConfigurationOutcome ApplyConfigurationChoices(const ConfigurationChoices& choices) {
  ConfigurationOutcome out;
  // The slash is added before measuring, so it counts towards the limit.
  const QString folders[3] = {WithTrailingSlash(choices.databasesDir), WithTrailingSlash(choices.excelDir),
                              WithTrailingSlash(choices.gedcomDir)};
  const QString typed[3] = {choices.databasesDir, choices.excelDir, choices.gedcomDir};
  // A folder field holds at most 254 bytes and its zero byte; a longer path is refused whole rather
  // than cut into a folder that does not exist.
  for (int i = 0; i < 3; ++i) {
    // Bytes are counted, not characters: an "é" takes two in UTF-8.
    if (folders[i].toUtf8().size() > kFolderPathMaxBytes) {
      out.status = ConfigurationOutcome::FolderTooLong;
      out.tooLongFolder = typed[i];
      return out;
    }
  }

  PS.settings.SkinOn = choices.skin;
  PS.settings.Config.SkinActiveByte = choices.skin ? 'Y' : 'N';
  PS.settings.AutoSaveEnabled = choices.autoSave;
  PS.settings.Config.AutoSaveByte = choices.autoSave ? 'Y' : 'N';
  // The code is the first letter, 'E' or 'F'. Any other text, an empty one included, keeps the
  // present language.
  if (IsLanguageItem(choices.language)) PS.settings.LanguageCode = choices.language.at(0).toLatin1();

  PS.settings.DatabasesDir = folders[0];
  PS.settings.ExcelDir = folders[1];
  PS.settings.GedcomDir = folders[2];
  SetFolderSlot(PS.settings.Config.DatabasesDirSlot, folders[0]);
  SetFolderSlot(PS.settings.Config.ExcelDirSlot, folders[1]);
  SetFolderSlot(PS.settings.Config.GedcomDirSlot, folders[2]);

  const bool written = WriteConfigField({ConfigField::LanguageCode, ConfigField::DatabasesDir, ConfigField::ExcelDir,
                                         ConfigField::GedcomDir, ConfigField::SkinActive, ConfigField::AutoSave},
                                        /*createIfMissing=*/true);
  // The new settings stay in force in memory even when writing fails.
  if (!written) out.status = ConfigurationOutcome::NotStored;
  return out;
}

}  // namespace kf
