/*
 * Carries out the toolbar commands that need no open database: help, notepad, the texts and
 * addresses of the about window, and the outcome of the configuration window. Texts and file names
 * are picked by Tr at the moment of the call, so they follow the current language. Failures are
 * told to the user here through Dialogs(); only ApplyConfiguration also hands a result back to its
 * caller.
 */
#include "kinfolio/shell/ToolbarCommands.h"

#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/app/common/ProjectInfo.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/FileOps.h"
#include "platform/system/Shell.h"

namespace kf {

// The language selects the file as well as the folder's content shown: KINFOLIO_FR.html for
// French, Kinfolio.html for English. Nothing is put between folder and name, so ProgramDir must
// end with its own slash: "/opt/kin/" gives "/opt/kin/Kinfolio.html" in English.
QString HelpFilePath() {
  return PS.settings.ProgramDir + Tr("KINFOLIO_FR.html", "Kinfolio.html");
}

void OpenHelpFile() {
  const QString path = HelpFilePath();
  // Tested first so that a missing file gets its own message and is not mistaken for a missing
  // browser.
  if (!FileExists(path)) {
    Dialogs().Error(Tr("Impossible d'ouvrir le fichier d'aide :\n\n%1", "Cannot open help file :\n\n%1", path));
    return;
  }
  // The file is there: when the opener fails, at once or after its wait, no browser came up for it.
  const auto noBrowser = [path] {
    Dialogs().Error(Tr("Aucun navigateur n'a pu être lancé pour afficher le fichier d'aide :\n\n%1",
                       "No browser could be started to show the help file :\n\n%1", path));
  };
  // A false result reports a failure at once, while the callback serves a later one. The lambda
  // keeps its own copy of path because it may run after this function has returned.
  if (!Shell().OpenUrl(path, noBrowser)) noBrowser();
}

QString NotepadProgramPath() { return PS.settings.ProgramDir + QStringLiteral("Jotbook"); }

void StartNotepad() {
  const QString path = NotepadProgramPath();
  // There is no test for the file beforehand: a missing program and one that cannot be started
  // lead to the same message.
  if (!Shell().StartProgram(path, {}))
    Dialogs().Error(Tr("Impossible d'ouvrir le fichier :\n\n%1", "Cannot open file :\n\n%1", path));
}

// Returns the lines in display order, each with a flag for a bullet. The texts are already
// translated, so the list must be built again after a change of language. French gives 21 lines
// and English 22.
QVector<AboutLine> AboutLines() {
  QVector<AboutLine> l;
  auto add = [&](const char* french, const char* english, bool bullet = false) {
    l.push_back({Tr(french, english), bullet});
  };
  add("", "");
  add("Kinfolio est un logiciel de généalogie avec lequel vous pouvez créer des fiches individuelles, avec dates et "
      "lieux de naissance, mariage, décès, ainsi que tous les autres événements de la vie, en indiquant vos sources.",
      "Kinfolio is a genealogy software that let you record individual persons with dates and places of birth, "
      "marriage, death and other events in their lives, along with the sources and repositories where you found the "
      "information from. ");
  add("Vous pouvez inclure des photos, et pointer vers des fichiers multimédia.",
      "You can also include pictures or indicate multimedia files.");
  add("Navigation aisée au sein de la base de données grace à un arbre généalogique ascendant à 8 niveaux et à un "
      "arbre généalogique descendant à 3 niveaux.",
      "Easy navigation in the database thanks to a ascending tree with 8 levels of genealogy, and a descending tree "
      "with 3 levels of genealogy.");
  add("Import/export au format Gedcom.", "Import and Export from/to Gedcom ");
  add("Import/export au format Excel.", "Import and Export from/to Excel");
  add("Import/export au format Zip (sauvegardes compressées).", "Import and Export from/to zipped back-up");
  add("Génération d'un site Internet.", "Create web site for Internet");
  add("Génération d'un fichier PDF contenant votre généalogie.", "Create a PDF file with your genealogy.");
  add("", "");
  add("Programmes utilitaires associés : ", "Associated utility programs : ");
  add("   - Kinquick : Permet de saisir d'une manière rapide des fiches généalogiques simplifiées, puis de les "
      "convertir \"en bloc\" en une base Kinfolio.",
      "   - Kinquick : Can be used for fast type-in of simplified genealogy records, and then do a batch conversion "
      "as a Kinfolio database.");
  add("   - Kinmerge : Permet de fondre automatiquement deux bases généalogiques en une seule base Kinfolio.",
      "   - Kinmerge : Allow to automatically merge two genealogy databases in a single Kinfolio database.");
  add("", "");
  // A rule of 3 blanks and 76 underscores, 79 characters in all. It is pushed directly because it
  // is the same in both languages.
  l.push_back({QString(3, QLatin1Char(' ')) + QString(76, QLatin1Char('_')), false});
  add("", "");
  // This extra empty line makes the English list one line longer, so code using the list must not
  // count on fixed positions below the rule.
  if (!PS.French()) add("", "");
  // From here on the text lines set the bullet flag. The utility programs above have their dash
  // typed into the text instead.
  add("Kinfolio fonctionne sous Linux.", "Kinfolio works under Linux.", true);
  add("Nécessite un écran de 1024 x 768 pixels (Il existe une version spéciale pour écrans plus petits)",
      "Screen minimum 1024 x 768 pixels (A special version exists for smaller screens)", true);
  add("Kinfolio est distribué gratuitement : vous pouvez l'utiliser, le copier et le redistribuer librement, sans le "
      "modifier et sans le vendre.",
      "Kinfolio is distributed free of charge: you may use, copy and redistribute it freely, provided you neither "
      "modify nor sell it.",
      true);
  add("Il est fourni tel quel, sans aucune garantie : faites régulièrement des sauvegardes de vos bases de données.",
      "It is provided as is, without any warranty: back up your databases regularly.", true);
  add("", "");
  return l;
}

QString DownloadPageAddress() {
  return QLatin1String(kProjectWebAddress) + Tr(kProjectDownloadPathFr, kProjectDownloadPathEn);
}

QString FeedbackAddress() { return QLatin1String(kProjectFeedbackAddress); }

// The address goes into the link as it is, without escaping, so the constant must be a plain mail
// address.
QString FeedbackMailLink() { return QStringLiteral("mailto:") + FeedbackAddress() + QStringLiteral("?subject=Kinfolio"); }

// Shows both languages at once instead of using Tr, so it can be read whatever language is set.
void ShowLanguageItemMessage() {
  Dialogs().Error(QString::fromUtf8("Choisissez un des éléments de la liste déroulante svp\n\n"
                                    "Please choose one item in the drop-down list"));
}

// False means that the folder name was too long and the user has been told. True does not promise
// that the file was written: a failed write is reported, yet still returns true.
bool ApplyConfiguration(const ConfigurationChoices& choices) {
  const ConfigurationOutcome out = ApplyConfigurationChoices(choices);
  if (out.status == ConfigurationOutcome::FolderTooLong) {
    Dialogs().Error(Tr("Le nom du dossier :\n\n%1\n\nest trop long : 254 octets au plus.",
                       "The folder name :\n\n%1\n\nis too long: 254 bytes at most.", out.tooLongFolder));
    return false;
  }
  if (out.status == ConfigurationOutcome::NotStored)
    Dialogs().Error(Tr("Le fichier \n\n%1\n\nne peut pas étre reécrit", "The file \n\n%1\n\ncannot be rewrited",
                       PS.settings.ConfigFilePath));
  return true;
}

}  // namespace kf
