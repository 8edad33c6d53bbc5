// What the configuration dialog's apply button puts into effect and stores: language, the three
// working folders, the skin and the automatic backup.
#pragma once
#include <QString>

namespace kf {

// The two items of the language box.
bool IsLanguageItem(const QString& text);

struct ConfigurationChoices {
  QString language;  // text of the language box
  QString databasesDir, excelDir, gedcomDir;
  bool skin = false;
  bool autoSave = false;
};

struct ConfigurationOutcome {
  enum Status {
    Stored,         // in effect and written into the settings file
    NotStored,      // in effect for this run; the settings file could not be opened
    FolderTooLong,  // refused before anything changed: a folder does not fit its field
  };
  Status status = Stored;
  QString tooLongFolder;  // the folder refused, as typed
};

// Puts the choices into the program state and its settings image, then rewrites the six fields of
// the settings file within one opening (creating the file when it is missing). A folder gets a
// final "/" when it lacks one; a language text other than the two items keeps the current language.
ConfigurationOutcome ApplyConfigurationChoices(const ConfigurationChoices& choices);

}  // namespace kf
