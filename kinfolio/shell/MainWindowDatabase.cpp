// The open command of the main window, the reset to no database, and the close of the main window;
// the names and status texts of an open database (OpenDatabase.h).
// TForm1 is defined in four files: MainWindowLayout.cpp (widgets, start-up, language),
// MainWindowCommands.cpp (toolbar commands), MainWindowDatabase.cpp (open, reset, close) and
// MainWindowServices.cpp (what the subsystems ask of the main window).
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include <malloc.h>

#include "kinfolio/app/ChartWindows.h"
#include "kinfolio/charts/AncestorChartPrintDialog.h"
#include "platform/dialogs/Connect.h"
#include "platform/system/Paths.h"
#include "platform/dialogs/ErrorBoundary.h"
#include "kinfolio/charts/AncestorChartWindow.h"
#include "kinfolio/shell/ConfigurationDialog.h"
#include "kinfolio/charts/FiveLevelChartWindow.h"
#include "kinfolio/charts/DescendantChartWindow.h"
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
#include "kinfolio/app/ChartCaption.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/LongCommand.h"
#include "kinfolio/app/OpenDatabaseLock.h"
#include "kinfolio/shell/MainWindow.h"
#include "kinfolio/shell/MainWindowCommands.h"
#include "kinfolio/shell/OpenDatabase.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "platform/dbaware/DataBinding.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/FileOps.h"
#include "platform/system/Shell.h"

namespace kf {

namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kLime(0, 255, 0);

void SetFontColour(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::Text, c);
  w->setPalette(p);
}

// Empties columns 0 to 6 of the rows in use; `shrink` then gives the grid its two empty rows back.
void ClearGridRows(StringGrid* grid, int rowsInUse, bool shrink = true) {
  for (int r = 1; r <= rowsInUse && r < grid->rowCount(); ++r)
    for (int c = 0; c <= 6; ++c) grid->setCell(c, r, QString());
  if (shrink) grid->setRowCount(2);
}

// Runs "select max(<key>) from <table>" on the query; an empty table gives 0. The query is left open.
int HighestId(db::Query& q, const QString& key, const db::Table& table) {
  q.Reopen({QStringLiteral("select max(%1) from %2").arg(key, table.LogicalName())});
  return q.IsEmpty() ? 0 : q.Fields(0).AsInteger();
}

// The store buttons ("M+") of the three bookmark slots on the chart windows that have them.
void EnableChartBookmarkStores() {
  if (!Charts()) return;
  for (const BookmarkButtons& panel : Charts()->BookmarkPanels())
    for (int slot = 1; slot <= 3; ++slot)
      if (QPushButton* b = panel.store(slot)) b->setEnabled(true);
}

}  // namespace

QString LoadedStatusText(bool french, int persons) {
  return TrIn(french, "BASE CHARGÉE    (%1 personnes)", "DATABASE LOADED   (%1 persons)", persons);
}

QString RecordsFoundText(bool french) { return TrIn(french, "Enregistrements : ", "Records found : "); }

std::optional<int> LoadedStatusCount(const QString& shown) {
  for (const bool french : {true, false}) {
    const QString form = LoadedStatusText(french, 0);
    const qsizetype at = form.indexOf(QLatin1Char('0'));
    const QString head = form.left(at), tail = form.mid(at + 1);
    if (shown.size() <= head.size() + tail.size() || !shown.startsWith(head) || !shown.endsWith(tail)) continue;
    bool ok = false;
    const int count = shown.mid(head.size(), shown.size() - head.size() - tail.size()).toInt(&ok);
    if (ok && count >= 0) return count;
  }
  return std::nullopt;
}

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

void TForm1::SetDatabaseCommands(bool open) {
  for (QPushButton* b : {_persons->BitBtn2, _persons->BitBtn3, _persons->BitBtn4}) b->setEnabled(open);
  // The record buttons of the events, multimedia, sources and repositories tabs.
  for (QPushButton* b : {_events->BitBtn10, _events->BitBtn11, _events->BitBtn12, _multimedia->BitBtn13,
                         _multimedia->BitBtn14, _multimedia->BitBtn15, _sources->BitBtn16, _sources->BitBtn17,
                         _sources->BitBtn18, _repositories->BitBtn19, _repositories->BitBtn20,
                         _repositories->BitBtn21})
    b->setEnabled(open);
  for (TabSheet* tab : std::initializer_list<TabSheet*>{_persons, _events, _multimedia, _seek, _seek_events, _stats,
                                                        _families, _sources, _repositories})
    tab->setTabVisible(open);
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
  SetNoDatabaseToolbar();
}

void TForm1::ResetToNoDatabase(ResetKind kind) {
  const bool openLike = kind == ResetKind::Open || kind == ResetKind::Destroy;
  CloseDatabaseTables();
  for (QLabel* img : {_pedigree->Image2, _pedigree->Image3, _pedigree->Image5, _pedigree->Image6}) img->hide();
  setWindowTitle(MainCaption());
  const QString noDb = Tr("Aucune base de données ouverte", "No database opened");
  _seek->Label72->setText(noDb);
  _seek_events->Label146->setText(noDb);
  for (QLabel* l : {_seek->Label49, _seek_events->Label147}) l->setText(QStringLiteral("0"));
  BindGrid(_seek->DBGrid1, nullptr);
  for (QLabel* l : _seek->ValueLabels()) l->clear();
  if (!openLike)
    for (QLineEdit* e : {_pedigree->Edit9, _pedigree->Edit10, _pedigree->Edit11, _pedigree->Edit12, _pedigree->Edit13})
      e->clear();
  _pedigree->Image1->clear();
  _pedigree->Image1->setToolTip(QString());
  PS.pedigree.CurrentPersonId = 0;
  PS.pedigree.PedigreeFatherId = PS.pedigree.PedigreeMotherId = 0;
  PS.pedigree.PedigreePaternalGrandfatherId = PS.pedigree.PedigreePaternalGrandmotherId = 0;
  PS.pedigree.PedigreeMaternalGrandfatherId = PS.pedigree.PedigreeMaternalGrandmotherId = 0;
  for (QLabel* l : {_events->Label75, _multimedia->Label76, _events->Label95, _multimedia->Label111}) l->clear();
  if (DM) {
    for (db::Query* q : DM->AllQueries()) q->Close();
    for (db::Query* q : DM->AllQueries()) q->SQL().Clear();
  }
  // The pedigree page's family tree: the person's name and its two lines, the parents and grandparents.
  {
    PedigreeTab& t = *_pedigree;
    for (QLabel* l : {t.Label25, t.Label26, t.Label27, t.Label28, t.Label29, t.Label30, t.Label31, t.Label32,
                      t.Label33, t.Label34, t.Label35, t.Label36, t.Label37, t.Label38, t.Label39, t.Label40,
                      t.Label41, t.Label42, t.Label43, t.Label44, t.Label45})
      l->clear();
  }
  _pedigree->Label129->clear();
  if (!openLike) {
    if (DM) DM->Events().SetFiltered(false);
    _events->ShowEventCount(0);
  }
  // Open and destroy keep the events grid's row count, but no row of the old person stays on screen.
  ClearGridRows(_pedigree->SG1, PS.pedigree.EventGridRows, !openLike);
  ClearGridRows(_pedigree->SG3, PS.pedigree.EventWorkGridRows);
  if (openLike) BindGrid(_pedigree->DBGrid14, nullptr);
  PageControl1->setCurrentIndex(0);
  SetDatabaseCommands(false);
  SetFontColour(_pedigree->Label15, kRed);
  if (kind == ResetKind::Open) {
    _pedigree->Label15->show();
    _pedigree->Label15->setText(Tr("      Chargement de la base...", "      Loading database..."));
  } else {
    _pedigree->Label15->clear();
  }
  for (QPushButton* b : LetterButtons()) b->show();
  // Every reset forgets the bookmarks: their ids would name persons of the database left behind.
  // With no database open, clearing a slot disables its three buttons on every window.
  for (int slot = 1; slot <= 3; ++slot) _pedigree->BookmarkClear(slot);
  if (Charts()) Charts()->HideChartWindows();
  if (openLike) {
    // Whatever fast-find or letter filter was on ends here, and the fast find's texts with it: they
    // named persons of the database left behind.
    if (DM) DM->PersonList().SetFiltered(false);
    _pedigree->Edit21->clear();
    _pedigree->Edit22->clear();
    for (QPushButton* b : LetterButtons()) b->setEnabled(true);
    _pedigree->BitBtn72->setEnabled(false);
    _pedigree->DBGrid4->setPalette(QApplication::palette(_pedigree->DBGrid4));
  }
  if (kind != ResetKind::Destroy) _pedigree->Label160->setText(QStringLiteral("0"));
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
    db::Table::OpenAll({std::begin(tables), std::end(tables)}, {&DM->Persons()},
                       {DM->Persons().LogicalName() + QStringLiteral(".Famc")});

    db::Query& q4 = DM->PersonList();
    q4.Reopen({QStringLiteral("select * from ") + DM->Persons().LogicalName(), QStringLiteral("order by 2,3")});
    BindGrid(_pedigree->DBGrid4, &DM->DataSource4);
    BindField(_pedigree->DBMemo1, &DM->DataSource4);

    const QColor face = palette().color(QPalette::Button);
    _pedigree->DBGrid4->setColumnTitleColor(1, face);
    _pedigree->DBGrid4->setColumnTitleColor(2, kLime);
    _persons->DBGrid7->setColumnTitleColor(1, face);
    _persons->DBGrid7->setColumnTitleColor(2, kLime);
    for (int c = 6; c <= 12; ++c) _persons->DBGrid7->setColumnTitleColor(c, face);
    for (int c = 0; c <= 11; ++c) _persons->DBGrid8->setColumnTitleColor(c, face);
    _pedigree->DBGrid4->show();
    _pedigree->DBMemo1->show();

    PS.database.DatabaseOpen = true;
    ToolButton12->setEnabled(false);
    for (QToolButton* b : {ToolButton3, ToolButton5, ToolButton7, ToolButton13}) b->setEnabled(true);
    ToolButton14->setEnabled(false);
    ToolButton16->setEnabled(true);
    ToolButton17->setEnabled(false);
    ToolButton20->setEnabled(true);
    ToolButton23->setEnabled(true);
    for (QPushButton* b : {_seek->BitBtn5, _pedigree->BitBtn37, _pedigree->BitBtn39, _pedigree->BitBtn73,
                           _pedigree->BitBtn76})
      b->setEnabled(true);
    const QString found = RecordsFoundText(PS.French());
    _seek->Label72->setText(found);
    _seek_events->Label146->setText(found);
    PS.database.DatabaseDisplayName = names.displayName;
    setWindowTitle(PS.database.DatabaseDisplayName);
    if (Form10) Form10->setWindowTitle(AncestorChartCaption());
    if (Form11) Form11->setWindowTitle(PS.database.DatabaseDisplayName);
    if (PS.database.DatabaseOpen && DM->Persons().RecordCount() > 0) {
      q4.First();
      ShowPedigree();
    }
    SetPersonListUpdateStatements(DM->UpdateSQL1, DM->Persons().LogicalName());
    PS.ids.LastPersonId = HighestId(DM->PersonLookup(), QStringLiteral("Person_id"), DM->Persons());
    PS.ids.LastFamilyId = HighestId(DM->CoupleFamilies(), QStringLiteral("Family_id"), DM->Families());
    PS.ids.LastSourceId = HighestId(DM->SourceQuery(), QStringLiteral("Source_id"), DM->Sources());
    PS.ids.LastRepositoryId = HighestId(DM->RepositoryQuery(), QStringLiteral("Repository_id"), DM->Repositories());
    SetDatabaseCommands(true);
    // A database that this user cannot write refuses every change before it starts, and says so now.
    OpenDatabaseReadOnly() = readOnly;
    const QString readOnlyText = readOnly.readOnly() ? ReadOnlyDatabaseText(PS.French(), chosenPath, readOnly) : QString();
    for (db::Table* t : DM->AllTables()) t->SetReadOnlyReason(readOnlyText);
    for (db::Query* q : DM->AllQueries()) q->SetReadOnlyReason(readOnlyText);
    SetFontColour(_pedigree->Label15, kGreen);
    RefreshLetterButtons();
    Shell().Beep(BeepKind::Exclamation);
    const int persons = DM->Persons().RecordCount();
    _pedigree->Label15->setText(LoadedStatusText(PS.French(), persons));
    _pedigree->Label160->setText(QString::number(q4.RecordCount()));
    for (QPushButton* b : {_pedigree->BitBtn79, _pedigree->BitBtn80, _pedigree->BitBtn81}) b->setEnabled(true);
    EnableChartBookmarkStores();
    // The database left behind and the loading threads' work space are free now: their memory goes
    // back to the system rather than staying with the program.
    malloc_trim(0);
    if (readOnly.readOnly()) Dialogs().Warning(readOnlyText);
  } catch (const db::DbError& e) {
    // A table that cannot be opened leaves no half-open database behind.
    BindGrid(_pedigree->DBGrid4, nullptr);
    BindField(_pedigree->DBMemo1, nullptr);
    ResetToNoDatabase(ResetKind::Common);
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
      Form9->CheckBox2->isChecked())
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
