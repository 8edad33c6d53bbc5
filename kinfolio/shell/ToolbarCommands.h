// The small toolbar commands that open other programs or pages, the about text, and the messages
// of the configuration dialog. No window here: the handlers of the main window and of the about box
// and configuration windows call these.
#pragma once
#include <QString>
#include <QVector>

#include "kinfolio/shell/ConfigurationChoices.h"

namespace kf {

// Help pages of the program folder: "KINFOLIO_FR.html" in French, "Kinfolio.html" otherwise.
QString HelpFilePath();
// Opens the help page with the desktop's browser; the error box when that fails.
void OpenHelpFile();

// The notepad program of the program folder.
QString NotepadProgramPath();
// Starts the notepad (no argument, not watched); the error box when it cannot be started.
void StartNotepad();

struct AboutLine {
  QString text;
  bool bullet = false;
};
// The lines of the about box's feature text, in the current language.
QVector<AboutLine> AboutLines();

// Addresses shown and opened by the about box.
QString DownloadPageAddress();  // the French page in French, the English one otherwise
QString FeedbackAddress();
QString FeedbackMailLink();     // "mailto:" with the subject "Kinfolio"

// The error box of a language text that is neither item of the language box.
void ShowLanguageItemMessage();

// The configuration dialog's apply step with its messages: the choices are put into effect and
// stored; a folder too long for its field is refused with a message (false: the dialog stays open
// and nothing changed); a settings file that cannot be opened gives its error box.
bool ApplyConfiguration(const ConfigurationChoices& choices);

}  // namespace kf
