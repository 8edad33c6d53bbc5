// The GEDCOM import and export commands of the main window.
//
// Both commands let the message loop run while they work, so that the counters move and the abort
// button of the export can be pressed; meanwhile the toolbar and the tab bar are disabled, so that no
// other command (a second import or export, closing the database) runs in the middle of them.
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabBar>

#include "kinfolio/gedcom/GedcomImport.h"
#include "kinfolio/gedcom/GedcomWriter.h"
#include "kinfolio/gedcom/Kinfolio_fs7.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/persons/PersonsTab.h"
#include "kinfolio/persons/SeekTab.h"
#include "kinfolio/checks/StatsTab.h"
#include "kinfolio/records/EventsTab.h"
#include "kinfolio/records/FamiliesTab.h"
#include "kinfolio/records/MultimediaTab.h"
#include "kinfolio/records/RepositoriesTab.h"
#include "kinfolio/records/SeekEventsTab.h"
#include "kinfolio/records/SourcesTab.h"
#include "kinfolio/shell/Kinfolio_DM.h"
#include "kinfolio/shell/Kinfolio_FP.h"
#include "kinfolio/shell/Kinfolio_fs17.h"
#include "kinfolio/shell/Kinfolio_fs18.h"
#include "kinfolio/shell/OpenDatabase.h"
#include "kinfolio/shell/ProgramState.h"
#include "kinfolio/shell/common/DatabaseFiles.h"
#include "platform/db/TableFile.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/FileOps.h"
#include "platform/system/Shell.h"

namespace kf {

namespace {

using gedcom::ExportPhase;
using gedcom::ImportPass;

// Disables the toolbar and the tab bar of the main window while a command runs, and refuses to
// start a command while another one runs.
class BusyScope {
 public:
  explicit BusyScope(TForm1& w) : w_(w), entered_(!busy_) {
    if (!entered_) return;
    busy_ = true;
    toolbarWasEnabled_ = w_.ToolBar1->isEnabled();
    tabsWereEnabled_ = w_.PageControl1->tabBar()->isEnabled();
    w_.ToolBar1->setEnabled(false);
    w_.PageControl1->tabBar()->setEnabled(false);
  }
  ~BusyScope() {
    if (!entered_) return;
    w_.ToolBar1->setEnabled(toolbarWasEnabled_);
    w_.PageControl1->tabBar()->setEnabled(tabsWereEnabled_);
    busy_ = false;
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  bool entered() const { return entered_; }

 private:
  static inline bool busy_ = false;
  TForm1& w_;
  bool entered_;
  bool toolbarWasEnabled_ = true, tabsWereEnabled_ = true;
};

QVector<TabSheet*> TabsBesidePedigree(const TForm1& w) {
  return {w._persons,     w._events, w._multimedia, w._seek,         w._seek_events,
          w._stats,       w._families, w._sources,  w._repositories};
}

QLineEdit* ImportCounterEdit(const PedigreeTab& p, ImportPass pass) {
  switch (pass) {
    case ImportPass::Families: return p.Edit10;
    case ImportPass::Persons: return p.Edit9;
    case ImportPass::Events: return p.Edit11;
    case ImportPass::Sources: return p.Edit12;
    case ImportPass::Repositories: return p.Edit13;
  }
  return p.Edit13;
}

void ShowImportCounters(PedigreeTab& p, bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{p.Label3, p.Label4, p.Label5, p.Label6, p.Label7, p.Edit9,
                                                    p.Edit10, p.Edit11, p.Edit12, p.Edit13})
    w->setVisible(on);
}

void SetRed(QWidget* w) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::WindowText, QColor(255, 0, 0));
  pal.setColor(QPalette::Text, QColor(255, 0, 0));
  w->setPalette(pal);
}

// The import's end state: counters hidden, status text empty, person list and note box shown.
void EndImportState(PedigreeTab& p) {
  ShowImportCounters(p, false);
  p.Label15->clear();
  p.DBGrid4->show();
  p.DBMemo1->show();
}

// The main window as the export leaves it, whichever way the export ended.
void EndExportState(TForm1& w) {
  PedigreeTab& p = *w._pedigree;
  p.ProgressBar1->hide();
  SetRed(p.Label15);
  p.Label15->clear();
  p.Label7->hide();
  p.Edit13->hide();
  p.DBGrid4->show();
  p.BitBtn34->hide();
  for (QWidget* c : std::initializer_list<QWidget*>{p.DBGrid4, p.DBGrid14, p.SG1, p.Panel1}) c->setEnabled(true);
  for (TabSheet* t : TabsBesidePedigree(w)) t->setTabVisible(true);
}

// The rows of the six tables of the open database, read from its files: the datasets, their
// filters and their current rows stay as they are.
gedcom::GedcomTables ReadOpenDatabase() {
  gedcom::GedcomTables t;
  const std::pair<db::Table*, LogicalTable> tables[] = {
      {&DM->Table1, LogicalTable::Persons},    {&DM->Table2, LogicalTable::Families},
      {&DM->Table3, LogicalTable::Events},     {&DM->Table4, LogicalTable::Multimedia},
      {&DM->Table5, LogicalTable::Sources},    {&DM->Table6, LogicalTable::Repositories}};
  for (const auto& [table, logical] : tables) t.of(logical) = db::OpenParadoxTable(table->FilePath())->readAll();
  return t;
}

}  // namespace

void TForm1::ConnectGedcomCommands() {
  connect(ToolButton1, &QToolButton::clicked, this, [this] { RunCommand([this] { ToolButton1Click(); }); });
  connect(ToolButton5, &QToolButton::clicked, this, [this] { RunCommand([this] { ToolButton5Click(); }); });
}

void TForm1::ToolButton1Click() {
  if (!DM) return;
  BusyScope busy(*this);
  if (!busy.entered()) return;
  PedigreeTab& p = *_pedigree;
  for (QLabel* img : {p.Image2, p.Image3, p.Image5, p.Image6}) img->hide();
  for (QLineEdit* e : {p.Edit9, p.Edit10, p.Edit11, p.Edit12, p.Edit13}) e->setText(QStringLiteral("0"));

  FileRequest dlg = DM->OpenDialog1;
  dlg.initialDir = PS.GedcomDir;
  dlg.fileName.clear();
  dlg.title = PS.Tr(QString::fromUtf8("Choix du fichier Gedcom à importer"), QStringLiteral("Gedcom file to import"));
  const std::optional<QString> chosen = Dialogs().ChooseFile(dlg);
  if (!chosen) {
    EndImportState(p);
    return;
  }
  const QString chosenPath = *chosen;
  PageControl1->setCurrentIndex(0);
  if (auto* l = Component<QLabel>(QStringLiteral("Label126"))) l->setText(QStringLiteral("0"));

  // A file that cannot be read is refused before anything of the open database is touched.
  QByteArray bytes;
  if (!ReadWholeFile(chosenPath, bytes)) {
    EndImportState(p);
    Dialogs().Error(PS.Tr(QStringLiteral("Le fichier Gedcom \"") + chosenPath +
                              QString::fromUtf8("\"\nne peut pas être lu."),
                          QStringLiteral("The Gedcom file \"") + chosenPath + QStringLiteral("\"\ncannot be read.")));
    return;
  }

  ResetToNoDatabase(ResetKind::Common);

  const int slash = int(qMax(chosenPath.lastIndexOf(QLatin1Char('/')), chosenPath.lastIndexOf(QLatin1Char('\\'))));
  QString newDatabaseName = chosenPath.left(chosenPath.size() - 4).mid(slash + 1);
  if (!DatabaseNameStartsWithLetter(newDatabaseName)) {
    const std::optional<QString> typed = AskDatabaseName(newDatabaseName);
    if (!typed) {
      EndImportState(p);
      return;
    }
    newDatabaseName = *typed;
  }
  const QString fileName = NormalizeDatabaseName(newDatabaseName);
  QString why;
  if (!IsUsableDatabaseName(fileName, &why)) {
    EndImportState(p);
    Dialogs().Error(PS.Tr(QStringLiteral("Le nom \"") + newDatabaseName +
                              QString::fromUtf8("\" ne peut pas nommer une base de données."),
                          QStringLiteral("The name \"") + newDatabaseName +
                              QStringLiteral("\" cannot name a database: ") + why + u'.'));
    return;
  }
  const DatabaseFileSet files = MakeDatabaseFileSet(PS.DatabasesDir, fileName);
  if (PathExists(files.descriptor)) {
    EndImportState(p);
    Dialogs().Error(PS.Tr(QStringLiteral("La base ") + files.descriptor +
                              QString::fromUtf8("\nne peut pas être créè car une base portant ce nom\nexiste "
                                                "déja.\n\nDétruisez d'abord cette base préexistant, ou renommez "
                                                "le fichier Gedcom à importer."),
                          QStringLiteral("The database \n\n") + files.descriptor +
                              QStringLiteral("\n\ncannot be created because a database with the same name\nalready "
                                             "exist.\n\nFirst, delete this pre-existing database, or rename your "
                                             "Gedcom file to be imported.")));
    return;
  }

  p.DBGrid4->hide();
  p.DBMemo1->hide();
  p.Label7->setText(PS.Tr(QStringLiteral("Nombre de conservatoires"), QStringLiteral("Number of repositories")));
  ShowImportCounters(p, true);
  SetRed(p.Label15);
  p.Label15->show();
  QCoreApplication::processEvents();

  const auto progress = [&](ImportPass pass, int count) {
    if (count == 0) p.Label15->setText(gedcom::ImportPassStatusText(pass, PS.French(), newDatabaseName));
    ImportCounterEdit(p, pass)->setText(QString::number(count));
    // Repainting after every row would cost more than the import itself.
    if (count % 64 == 0) QCoreApplication::processEvents();
  };
  const gedcom::NewDatabaseImport result =
      gedcom::ImportGedcomIntoNewDatabase(bytes, PS.ProgramDir, PS.DatabasesDir, fileName, progress);
  EndImportState(p);

  if (result.ok) {
    Shell().Beep(BeepKind::Exclamation);
    Dialogs().Information(gedcom::ImportSummaryText(result.report, chosenPath, newDatabaseName, PS.French()));
  } else if (!result.report.ok) {
    Dialogs().Error(PS.Tr(result.report.errorFr, result.report.errorEn));
  } else if (!result.creation.ok()) {
    const QString base = u'"' + PS.DatabasesDir + fileName + u'"';
    QString text = result.creation.failure == CreateFailure::TemplateMissing
                       ? PS.Tr(QStringLiteral("La base ") + base +
                                   QString::fromUtf8(" n'a pas pu etre créèe : le modèle ") + result.creation.file +
                                   QStringLiteral(" est introuvable."),
                               QStringLiteral("The database ") + base + QStringLiteral(" cannot be created: the template ") +
                                   result.creation.file + QStringLiteral(" is missing."))
                       : PS.Tr(QStringLiteral("La base ") + base +
                                   QString::fromUtf8(" n'a pas pu etre créèe. \nDétruisez l'ancienne base de données "
                                                     "ou renommez le fichier à importer."),
                               QStringLiteral("The database ") + base +
                                   QStringLiteral(" cannot be created\nbecause this name is already used. \n\nDelete or "
                                                  "move the already existing database, or rename the Gedcom file to "
                                                  "import."));
    Dialogs().Error(text);
  } else {
    Dialogs().Error(PS.Tr(result.errorFr, result.errorEn));
  }
}

void TForm1::ToolButton5Click() {
  if (!DM) return;
  BusyScope busy(*this);
  if (!busy.entered()) return;
  PedigreeTab& p = *_pedigree;
  PS.ExportAbortRequested = false;
  const QString path = PS.GedcomDir + PS.OpenDatabaseBaseName + QStringLiteral(".ged");

  if (FileExists(path)) {
    ConfirmTexts texts;
    texts.headline = PS.Tr(QStringLiteral("Le fichier Gedcom :"), QStringLiteral("The Gedcom file :"));
    texts.object = path;
    texts.state = PS.Tr(QString::fromUtf8("existe déja."), QStringLiteral("already exists."));
    texts.question = PS.Tr(QString::fromUtf8("Voulez vous écraser ce fichier préexistant."),
                           QStringLiteral("Do you want to overwrite the pre-existing file."));
    texts.confirmCaption = PS.Tr(QStringLiteral("Ecraser ce fichier"), QStringLiteral("Overwrite this file"));
    if (!ConfirmWithForm18(ConfirmOperation::GedcomOverwrite, texts)) return;
  }

  if (!AskSubmitter()) return;
  gedcom::ExportOptions options;
  options.databaseBaseName = PS.OpenDatabaseBaseName;
  options.today = QDate::currentDate();
  options.submitter = {Form8->Edit1->text(), Form8->Edit2->text(), Form8->Edit4->text(), Form8->Edit5->text(),
                       Form8->Edit3->text()};

  p.Label15->setText(gedcom::ExportStatusText(PS.French()));
  PageControl1->setCurrentIndex(0);
  for (QWidget* c : std::initializer_list<QWidget*>{p.DBGrid4, p.DBGrid14, p.SG1, p.Panel1}) c->setEnabled(false);
  for (TabSheet* t : TabsBesidePedigree(*this)) t->setTabVisible(false);
  p.ProgressBar1->setValue(0);
  p.ProgressBar1->show();
  p.BitBtn34->show();
  p.Label15->show();
  p.Label7->setText(gedcom::ExportCounterCaption(ExportPhase::Persons, PS.French()));
  p.DBGrid4->hide();
  p.Label7->show();
  p.Edit13->show();
  QCoreApplication::processEvents();

  const QString cannotCreate =
      PS.Tr(QStringLiteral("Le fichier ") + path + QString::fromUtf8("\nne peut pas être créè."),
            QStringLiteral("The file ") + path + QStringLiteral("\ncannot be created."));
  gedcom::ExportResult result;
  try {
    const gedcom::GedcomTables tables = ReadOpenDatabase();
    gedcom::ExportCallbacks callbacks;
    ExportPhase shown = ExportPhase::Persons;
    callbacks.progress = [&](ExportPhase phase, int counter, int total) {
      if (phase != shown) {
        shown = phase;
        p.Label7->setText(gedcom::ExportCounterCaption(phase, PS.French()));
        if (phase == ExportPhase::Families) p.ProgressBar1->setValue(0);
      }
      p.Edit13->setText(QString::number(counter));
      if ((phase == ExportPhase::Persons || phase == ExportPhase::Families) && total > 0)
        p.ProgressBar1->setValue(int(qint64(counter) * 100 / total));
      QCoreApplication::processEvents();
    };
    callbacks.abortRequested = [] { return PS.ExportAbortRequested; };
    result = gedcom::WriteGedcom(tables, options, callbacks);
  } catch (const db::DbError& e) {
    EndExportState(*this);
    Dialogs().Error(e.message());
    return;
  }

  if (result.report.aborted) {
    // The user agreed to replace the old file: an aborted export leaves no file at all.
    EndExportState(*this);
    if (FileExists(path)) RemoveFile(path);
    return;
  }
  const bool written = WriteFileAtomic(path, result.bytes);
  EndExportState(*this);
  if (!written) {
    Dialogs().Error(cannotCreate);
    return;
  }
  Shell().Beep(BeepKind::Exclamation);
  // What could not go as it stands follows the success line.
  const QString remarks = gedcom::ExportReportText(result.report, PS.French());
  Dialogs().Information(PS.Tr(QStringLiteral("Fichier  \n\n") + path + QString::fromUtf8("\n\ncréè avec succés"),
                              QStringLiteral("File  \n\n") + path + QStringLiteral("\n\nsuccessfully created")) +
                        (remarks.isEmpty() ? QString() : PS.Tr(QStringLiteral("\n\nRemarques :"), QStringLiteral("\n\nRemarks:")) + remarks));
  QCoreApplication::processEvents();
}

}  // namespace kf
