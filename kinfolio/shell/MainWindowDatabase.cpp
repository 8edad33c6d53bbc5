// The open command of the main window, the reset to no database, and the close of the main window;
// the names and status texts of an open database (OpenDatabase.h).
// TForm1 is defined in four files: MainWindowLayout.cpp (widgets, start-up, language),
// MainWindowCommands.cpp (toolbar commands), MainWindowDatabase.cpp (open, reset, close) and
// MainWindowServices.cpp (what the subsystems ask of the main window).
#include <QCloseEvent>
#include <QCoreApplication>

#include <malloc.h>

#include "kinfolio/app/ChartWindows.h"
#include "platform/dialogs/Connect.h"
#include "platform/system/Paths.h"
#include "platform/dialogs/ErrorBoundary.h"
#include "kinfolio/shell/ConfigurationDialog.h"
#include "kinfolio/checks/StatsTab.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/persons/PersonsTab.h"
#include "kinfolio/persons/SeekTab.h"
#include "kinfolio/records/EventsTab.h"
#include "kinfolio/records/FamiliesTab.h"
#include "kinfolio/records/MultimediaTab.h"
#include "kinfolio/records/RepositoriesTab.h"
#include "kinfolio/records/SeekEventsTab.h"
#include "kinfolio/records/SourcesTab.h"
#include "kinfolio/shell/AutoSave.h"
#include "kinfolio/shell/DatabaseCommandFlows.h"
#include "kinfolio/shell/DatabaseCommands.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/LongCommand.h"
#include "kinfolio/app/OpenDatabaseLock.h"
#include "kinfolio/shell/MainWindow.h"
#include "kinfolio/shell/MainWindowCommands.h"
#include "kinfolio/shell/OpenDatabase.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "platform/db/OrderedRows.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/FileOps.h"
#include "platform/system/Shell.h"

namespace kf {

namespace {


// Runs "select max(<key>) from <table>" on the query; an empty table gives 0. The query is left open.
int HighestId(db::Query& q, const QString& key, const db::Table& table) {
  q.Reopen({QStringLiteral("select max(%1) from %2").arg(key, table.LogicalName())});
  return q.IsEmpty() ? 0 : q.Fields(0).AsInteger();
}

}  // namespace

OpenDatabaseNames DeriveDatabaseNames(const QString& descriptorPath) {
  OpenDatabaseNames n;
  const int slash = descriptorPath.lastIndexOf(QLatin1Char('/'));
  n.folder = slash < 0 ? QString() : descriptorPath.left(slash + 1);
  n.fileName = descriptorPath.mid(slash + 1).left(999);
  n.baseName = n.fileName.size() <= 4 ? QString() : n.fileName.left(n.fileName.size() - 4);
  const QString persons = n.baseName + QStringLiteral("_P");
  const QString stem = persons.left(persons.size() - 1);
  n.tables = {persons, stem + u'F', stem + u'E', stem + u'M', stem + u'S', stem + u'R'};
  n.displayName = QString(n.baseName).replace(QLatin1Char('_'), QLatin1Char(' '));
  return n;
}

void TForm1::ConnectDatabaseCommands() {
  kf::Connect(ToolButton2, &QToolButton::clicked, this, [this] { RunGuarded([this] { ToolButton2Click(); }); });
  kf::Connect(ToolButton10, &QToolButton::clicked, this, [this] { ToolButton10Click(); });
  ConnectToolbarCommands(*this);
  ConnectGedcomCommands();
  ConnectExcelCommands();
  ConnectPublishCommands();
}

void TForm1::ShowDatabaseTabs(bool open) {
  for (TabSheet* tab : std::initializer_list<TabSheet*>{_persons, _events, _multimedia, _seek, _seek_events, _stats,
                                                        _families, _sources, _repositories})
    tab->setTabVisible(open);
}

QVector<DatabasePage*> TForm1::DatabasePages() const {
  return {_pedigree, _persons, _seek, _seek_events, _events, _multimedia, _sources, _repositories};
}

void TForm1::PointDatasetsAt(const QString& folder) {
  if (!DM) return;
  for (db::Table* t : DM->AllTables())
    t->SetDatabaseName(folder);
}

void TForm1::CloseDatabaseTables() {
  if (DM)
    for (db::Table* t : {&DM->Multimedia(), &DM->Families(), &DM->Events(), &DM->Persons(), &DM->Sources(), &DM->Repositories()})
      if (t->Active()) t->Close();
  OpenDatabaseLock().Release();
  OpenDatabaseReadOnly() = {};
  if (DM) {
    for (db::Table* t : DM->AllTables()) t->SetReadOnlyReason(QString());
    for (db::Query* q : DM->AllQueries()) q->SetReadOnlyReason(QString());
  }
  PS.database.DatabaseOpen = false;
  SetDatabaseToolbar(false);
}

void TForm1::ResetToNoDatabase(ResetKind kind) {
  CloseDatabaseTables();
  setWindowTitle(MainCaption());
  if (DM) {
    for (db::Query* q : DM->AllQueries()) q->Close();
    for (db::Query* q : DM->AllQueries()) q->SQL().Clear();
  }
  PageControl1->setCurrentIndex(0);
  ShowDatabaseTabs(false);
  for (DatabasePage* page : DatabasePages()) page->DatabaseClosed(kind);
  if (Charts()) Charts()->DatabaseClosed();
  QCoreApplication::processEvents();
}

void TForm1::OpenCommandLineDatabase() {
  const QStringList args = QCoreApplication::arguments();
  if (args.size() == 2) {
    PS.settings.CommandLineDatabase = args.at(1);
    RunGuarded([this] { ToolButton2Click(); });
  } else {
    PS.settings.CommandLineDatabase.clear();
  }
}

void TForm1::ToolButton2Click() {
  if (!DM) return;
  // The open turns the message loop while it reads: nothing else may start or take clicks meanwhile.
  LongCommand command(Panel().BarsOnly());
  if (!command.entered()) return;
  FileRequest dlg = DescriptorDialog();
  dlg.initialDir = PS.settings.DatabasesDir;
  dlg.fileName.clear();
  QString chosenPath;
  if (PS.settings.CommandLineDatabase.isEmpty()) {
    dlg.title = Tr("Chargement base de données à ouvrir", "Choose the Kinfolio database to be loaded");
    const auto chosen = Dialogs().ChooseFile(dlg);
    if (!chosen) return;
    chosenPath = *chosen;
  } else {
    chosenPath = PS.settings.CommandLineDatabase;
    PS.settings.CommandLineDatabase.clear();
  }
  // A restore killed while it put its files in place is finished first, so that the open reads one
  // whole database.
  FinishInterruptedWork(FolderOf(chosenPath));
  if (!FileExists(chosenPath)) return;
  // One writer per database: one that another program holds is not opened, and the database open
  // here stays open. Opening again the one open here keeps its lock.
  // A lock that cannot be taken (another user's, a folder or a link in its place) stops the open too.
  // Taking it removes the person whose create a killed program left blank. Where no lock can be made
  // (a folder that this user cannot write), the database opens for reading only.
  DatabaseLock lock;
  if (OpenDatabaseLock().Covers(chosenPath)) {
    lock = std::move(OpenDatabaseLock());
  } else if (lock.Take(chosenPath) == DatabaseLock::Outcome::HeldElsewhere) {
    Dialogs().Error(OpenElsewhereText(PS.French(), chosenPath, lock.holder()));
    return;
  }
  const bool unlocked = !lock.Held();
  PS.database.OpenDatabasePath = chosenPath;

  ResetToNoDatabase(ResetKind::Open);
  OpenDatabaseLock() = std::move(lock);
  ReadOnlyCause readOnly = DatabaseReadOnlyCause(chosenPath);
  if (unlocked && !readOnly.readOnly()) readOnly = {ReadOnlyCause::FolderNotWritable, FolderOf(chosenPath)};
  const OpenDatabaseNames names = DeriveDatabaseNames(PS.database.OpenDatabasePath);
  PS.database.OpenDatabaseDir = names.folder;
  PS.database.OpenDatabaseFileName = names.fileName;
  PS.database.OpenDatabaseBaseName = names.baseName;
  PS.database.PersonsTableName = names.tables[0];
  PS.database.FamiliesTableName = names.tables[1];
  PS.database.EventsTableName = names.tables[2];
  PS.database.MultimediaTableName = names.tables[3];
  PS.database.SourcesTableName = names.tables[4];
  PS.database.RepositoriesTableName = names.tables[5];

  try {
    PointDatasetsAt(PS.database.OpenDatabaseDir);
    for (db::Query* q : DM->AllQueries()) q->SQL().Clear();
    const auto tables = DM->AllTables();
    for (int i = 0; i < 6; ++i) tables[i]->SetTableName(names.tables[i]);
    QCoreApplication::processEvents();
    // The person list (PersonList()) reads the whole persons table right after. The first window
    // looks nothing up by a person's birth family (the families tab does): that index waits.
    // Its order is worked out while the tables load, and so are the event types of the events, which
    // the events tab's view of all events filters on. The children of a person are looked up by the
    // parents' ids kept by row, which cost less to keep than two indexes cost to build.
    const QString personListOrder = QStringLiteral("order by 2,3");
    const QString persons = DM->Persons().LogicalName();
    db::Table::OpenAll({std::begin(tables), std::end(tables)}, {&DM->Persons()}, {persons + QStringLiteral(".Famc")},
                       personListOrder, {DM->Events().LogicalName() + QStringLiteral(".Event")},
                       {persons + QStringLiteral(".Father_id"), persons + QStringLiteral(".Mother_id")});

    db::Query& q4 = DM->PersonList();
    q4.Reopen({QStringLiteral("select * from ") + DM->Persons().LogicalName(), personListOrder});
    // A click on a relative finds the person in the list by id: at once from the first click on.
    db::OrderedRows::PrepareLocate(q4, QStringLiteral("Person_id"));
    PS.database.DatabaseOpen = true;
    SetDatabaseToolbar(true);
    PS.database.DatabaseDisplayName = names.displayName;
    setWindowTitle(PS.database.DatabaseDisplayName);
    // Each page and chart window sets itself up; the pedigree page draws the list's first person.
    for (DatabasePage* page : DatabasePages()) page->DatabaseOpened();
    if (Charts()) Charts()->DatabaseOpened();
    SetPersonListUpdateStatements(DM->UpdateSQL1, DM->Persons().LogicalName());
    PS.ids.LastPersonId = HighestId(DM->PersonLookup(), QStringLiteral("Person_id"), DM->Persons());
    PS.ids.LastFamilyId = HighestId(DM->CoupleFamilies(), QStringLiteral("Family_id"), DM->Families());
    PS.ids.LastSourceId = HighestId(DM->SourceQuery(), QStringLiteral("Source_id"), DM->Sources());
    PS.ids.LastRepositoryId = HighestId(DM->RepositoryQuery(), QStringLiteral("Repository_id"), DM->Repositories());
    ShowDatabaseTabs(true);
    // A database that this user cannot write refuses every change before it starts, and says so now.
    OpenDatabaseReadOnly() = readOnly;
    const QString readOnlyText = readOnly.readOnly() ? ReadOnlyDatabaseText(PS.French(), chosenPath, readOnly) : QString();
    for (db::Table* t : DM->AllTables()) t->SetReadOnlyReason(readOnlyText);
    for (db::Query* q : DM->AllQueries()) q->SetReadOnlyReason(readOnlyText);
    Shell().Beep(BeepKind::Exclamation);
    // The database left behind and the loading threads' work space are free now: their memory goes
    // back to the system rather than staying with the program.
    malloc_trim(0);
    if (readOnly.readOnly()) Dialogs().Warning(readOnlyText);
  } catch (const db::DbError& e) {
    // A table that cannot be opened leaves no half-open database behind.
    ResetToNoDatabase(ResetKind::OpenFailed);
    Dialogs().Error(e.message());
  }
}

void SetPersonListUpdateStatements(db::UpdateSql& update, const QString& table) {
  const QStringList fields = {
      "Person_id",   "Surname",    "Given",       "Prefix",       "Suffix",     "Nickname",   "Sex",
      "Birth_date",  "Birth_place", "Death_date",  "Death_place",  "Burial_date", "Burial_place", "Afn",
      "Ssn",         "Reference",  "Famc",        "Change_date",  "Description", "Residence",  "Resid_date",
      "Resid_place", "Note",       "Source",      "Form_objet",   "File_objet", "Title_objet", "Father_id",
      "Mother_id"};
  QStringList sets, params;
  for (const QString& f : fields) {
    sets << f + QStringLiteral(" = :") + f;
    params << u':' + f;
  }
  update.ModifySQL().Clear();
  update.ModifySQL().Add(QStringLiteral("update ") + table);
  update.ModifySQL().Add(QStringLiteral("set ") + sets.join(QStringLiteral(", ")));
  update.ModifySQL().Add(QStringLiteral("where Person_id = :OLD_Person_id"));
  update.InsertSQL().Clear();
  update.InsertSQL().Add(QStringLiteral("insert into ") + table);
  update.InsertSQL().Add(u'(' + fields.join(QStringLiteral(", ")) + u')');
  update.InsertSQL().Add(QStringLiteral("values (") + params.join(QStringLiteral(", ")) + u')');
  update.DeleteSQL().Clear();
  update.DeleteSQL().Add(QStringLiteral("delete from ") + table);
  update.DeleteSQL().Add(QStringLiteral("where Person_id = :OLD_Person_id"));
}

void TForm1::FormClose() {
  if (PS.database.DatabaseOpen && DM && DM->Persons().Active() && DM->Persons().RecordCount() > 0 && Form9 &&
      Form9->AutoSaveTicked())
    AutoSaveDatabase();
  CloseDatabaseTables();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A long command reads the tables that the close takes away: it is asked to stop, and the window
  // closes once it has ended.
  if (LongCommand::CloseWhenDone(this)) {
    event->ignore();
    return;
  }
  try {
    FormClose();
  } catch (const db::DbError& e) {
    Dialogs().Error(e.message());
  }
  event->accept();
  // Closing the main window ends the program, even while a window of its own (the configuration
  // dialog, the about box) is still shown.
  QCoreApplication::quit();
}

void TForm1::ToolButton10Click() { close(); }

}  // namespace kf
