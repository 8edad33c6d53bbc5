/*
 * Shows the person list in two grids over one data source, so both stand on the same row, and
 * sorts, modifies, creates and deletes persons. A press on a title starts working out the order,
 * and the release reopens the list in that order and recolours the titles. The three buttons act
 * on the list's current row; modify and create hand it to Form3 and stay disabled until
 * EnablePersonButtons is called. The handlers check the database state themselves, because mouse
 * releases reach them even when no database is open.
 */
#include "kinfolio/persons/PersonsTab.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>

#include "kinfolio/app/OpenDatabaseLock.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/LongCommand.h"
#include "kinfolio/app/LocalizedMessageBox.h"
#include "kinfolio/app/MainWindowPort.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/app/LargePictureWindow.h"
#include "kinfolio/persons/ParentCandidates.h"
#include "kinfolio/persons/PersonDialog.h"
#include "platform/dialogs/Connect.h"
#include "platform/forms/MouseHook.h"
#include "kinfolio/persons/PersonsTabColumns.h"
#include "platform/db/OrderedRows.h"
#include "platform/dbaware/DataBinding.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/FormBuilder.h"
#include "platform/system/Shell.h"

namespace kf {

namespace {

const QColor kRed(255, 0, 0);
const QColor kLime(0, 255, 0);

// The tests run from left to right and each guards the next: DM is not used before it is known to
// exist, nor the count read from an inactive table. The count is that of the Persons table, so it
// can be positive while a filtered PersonList is empty; callers that need a current row test the
// list too.
bool PersonsPresent() { return PS.database.DatabaseOpen && DM && DM->Persons().Active() && DM->Persons().RecordCount() >= 1; }

// Runs _personsShow when the program shows the tab. Spontaneous show events, which come from the
// window system, for example when a minimised window is restored, are passed over. The tab is the
// watch's parent and deletes it.
class ShowWatch : public QObject {
 public:
  explicit ShowWatch(PersonsTab* tab) : QObject(tab), tab_(tab) { tab->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == tab_ && event->type() == QEvent::Show && !event->spontaneous()) tab_->_personsShow();
    return QObject::eventFilter(watched, event);
  }

 private:
  PersonsTab* tab_;
};

void SetButtons(PersonsTab* tab, bool enabled) {
  for (QPushButton* b : {tab->BitBtn2, tab->BitBtn3, tab->BitBtn4}) b->setEnabled(enabled);
}

}  // namespace

// A grid other than DBGrid7 counts as the lower one, so a third grid would need its own case here.
PersonsTabGrid PersonsTab::GridOf(const DBGrid* grid) const {
  return grid == DBGrid7 ? PersonsTabGrid::Upper : PersonsTabGrid::Lower;
}

// Both grids are cleared first because they show one list with one order: after a sort by a title
// of the lower grid, a title still lit in the upper one would be false.
void PersonsTab::LightSortTitle(DBGrid* sortedGrid, int column) {
  const QColor face = sortedGrid->palette().color(QPalette::Button);
  for (DBGrid* grid : {DBGrid7, DBGrid8}) ClearSortTitleColors(*grid, PersonsTabColumns(GridOf(grid)), face);
  sortedGrid->setColumnTitleColor(column, kLime);
}

void PersonsTab::ShowPersonListSort(DBGrid* sortedGrid, int column) {
  LightSortTitle(sortedGrid, column);
  const PersonColumnList columns = PersonsTabColumns(GridOf(sortedGrid));
  // The column is checked against the table before it is used as an index. The pedigree page is
  // told the field and not the number, since a number has a meaning only within one grid.
  if (MainWindow() && column >= 0 && column < int(columns.size()))
    MainWindow()->ShowPersonsTabSortOnPedigree(columns[column].field);
}

void PersonsTab::ShowListSortedBy(PersonField field) {
  LightSortTitle(DBGrid7, PersonColumnOf(PersonsTabColumns(PersonsTabGrid::Upper), field));
}

PersonsTab::PersonsTab(QWidget* parent) : TabSheet(parent) {
  setObjectName(QStringLiteral("_persons"));
  DBGrid7 = Place(new DBGrid(this), "DBGrid7", 4, 4, 989, 292);
  DBGrid7->setDataSource(QStringLiteral("DataSource4"));
  DBGrid7->setColumns(PersonGridColumns(PersonsTabColumns(PersonsTabGrid::Upper)));
  DBGrid8 = Place(new DBGrid(this), "DBGrid8", 4, 300, 989, 292);
  DBGrid8->setDataSource(QStringLiteral("DataSource4"));
  DBGrid8->setColumns(PersonGridColumns(PersonsTabColumns(PersonsTabGrid::Lower)));
  for (DBGrid* g : {DBGrid7, DBGrid8}) {
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
  }
  BitBtn2 = MakeButton(this, "BitBtn2", 4, 604, 100, 28, QStringLiteral("Modify"));
  BitBtn3 = MakeButton(this, "BitBtn3", 110, 604, 100, 28, QStringLiteral("Create"));
  BitBtn4 = MakeButton(this, "BitBtn4", 216, 604, 100, 28, QStringLiteral("Delete"));

  new ShowWatch(this);
  new MouseHook(DBGrid7, {}, [this](Qt::MouseButton b, QPoint p) { DBGrid7MouseUp(b, p); });
  new MouseHook(DBGrid8, {}, [this](Qt::MouseButton b, QPoint p) { DBGrid8MouseUp(b, p); });
  // The headers get a press handler as well as a release handler; the grids themselves need the
  // release alone.
  new MouseHook(DBGrid7->horizontalHeader(), [this](Qt::MouseButton b, QPoint p) { TitlePressed(DBGrid7, b, p); },
                [this](Qt::MouseButton b, QPoint p) { DBGrid7TitleMouseUp(b, p); });
  new MouseHook(DBGrid8->horizontalHeader(), [this](Qt::MouseButton b, QPoint p) { TitlePressed(DBGrid8, b, p); },
                [this](Qt::MouseButton b, QPoint p) { DBGrid8TitleMouseUp(b, p); });
  kf::Connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  kf::Connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  kf::Connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
  // No database is open yet.
  SetButtons(this, false);
}

void PersonsTab::DatabaseOpened() {
  ShowListSortedBy(PersonField::Surname);
  // The buttons are enabled even for a database without persons: create must work there, and the
  // modify and delete handlers return by themselves.
  SetButtons(this, true);
  // The parent pickers' order of the whole list is ready by the first person dialog.
  if (DM) ParentCandidates::OrderAhead(DM->PersonList());
}

void PersonsTab::DatabaseClosed(DatabaseReset) { SetButtons(this, false); }

void PersonsTab::_personsShow() {
  if (MainWindow()) MainWindow()->HighlightTab(this);
  // Binding waits for the tab to be shown, when DM exists. A grid already bound to DataSource4 is
  // left as it is, so going back to the tab does not bind it again.
  if (DM)
    for (DBGrid* g : {DBGrid7, DBGrid8})
      if (BoundSource(g) != &DM->DataSource4) BindGrid(g, &DM->DataSource4);
}

void PersonsTab::RowReleased() {
  // By the time of the release the grid has moved the shared current row, so the pedigree is drawn
  // for the person just chosen. The title of Form14 is set afterwards because ShowPedigree comes
  // first in bringing the page to that person.
  if (!PersonsPresent()) return;
  if (MainWindow()) MainWindow()->ShowPedigree();
  if (Form14) Form14->setWindowTitle(PS.pedigree.CurrentPictureTitle);
}

void PersonsTab::DBGrid7MouseUp(Qt::MouseButton, QPoint) { RowReleased(); }
void PersonsTab::DBGrid8MouseUp(Qt::MouseButton, QPoint) { RowReleased(); }

// The press on a title comes a moment before the release that sorts: the order it will choose is
// worked out meanwhile on another thread, so that the sort only arranges the rows.
void PersonsTab::TitlePressed(DBGrid* grid, Qt::MouseButton button, QPoint pos) {
  // Nothing visible changes on the press. If the pointer moves to another title before the
  // release, TitleReleased works out its own line from the release position, so the order prepared
  // here is not relied on.
  if (!PersonsPresent() || !DM->PersonList().Active()) return;
  if (const auto line = TitleOrderLine(grid, button, grid->horizontalHeader()->logicalIndexAt(pos)))
    db::OrderedRows::OrderAhead(DM->PersonList(), *line);
}

// The order a click on the title of `column` chooses; nothing for a column that does not sort.
std::optional<QString> PersonsTab::TitleOrderLine(DBGrid* grid, Qt::MouseButton button, int column) const {
  // logicalIndexAt gives -1 when the pointer is past the last column.
  if (column < 0) return std::nullopt;
  return PersonsTabOrderLine(GridOf(grid), column, button == Qt::LeftButton);
}

void PersonsTab::TitleReleased(DBGrid* grid, Qt::MouseButton button, QPoint pos) {
  if (!PersonsPresent()) return;
  // The sort turns the message loop: nothing else may start or take clicks meanwhile.
  LongCommand command(MainWindow() ? MainWindow()->Panel().InputOnly() : CommandPanel{});
  // Not entered means another long command is still running; the release is then dropped, not
  // queued.
  if (!command.entered()) return;
  // The column under the pointer, wherever the user has dragged it.
  const int column = grid->horizontalHeader()->logicalIndexAt(pos);
  const auto line = TitleOrderLine(grid, button, column);
  // The columns marked as not sorting are hidden, so this is mostly a release to the right of the
  // last title. The list keeps its order and its lit title.
  if (!line) {
    Shell().Beep(BeepKind::Default);
    QCoreApplication::processEvents();
    if (MainWindow()) MainWindow()->ShowPedigree();
    return;
  }
  // Red marks the title while the sort runs. The event loop must turn once here, or the colour
  // would not be painted before the query blocks; ShowPersonListSort replaces it with lime.
  grid->setColumnTitleColor(column, kRed);
  QCoreApplication::processEvents();
  db::Query& list = DM->PersonList();
  // The list is reopened with two lines of SQL, the select and the order. A left release on
  // Surname, column 2 of the upper grid, gives the ascending surname order, and the right button
  // the descending one.
  list.Reopen({QStringLiteral("select * from ") + DM->Persons().LogicalName(), *line});
  if (MainWindow()) MainWindow()->ShowPersonCount(list.RecordCount());
  ShowPersonListSort(grid, column);
  QCoreApplication::processEvents();
  if (MainWindow()) MainWindow()->ShowPedigree();
}

void PersonsTab::DBGrid7TitleMouseUp(Qt::MouseButton button, QPoint pos) { TitleReleased(DBGrid7, button, pos); }
void PersonsTab::DBGrid8TitleMouseUp(Qt::MouseButton button, QPoint pos) { TitleReleased(DBGrid8, button, pos); }

void PersonsTab::BitBtn2Click() {
  // The list is tested besides the table, because a filter can leave it without a row to modify.
  if (!PersonsPresent() || !Form3 || DM->PersonList().IsEmpty()) return;
  db::Query& list = DM->PersonList();
  Form3->SetEditMode(EditMode::Modify);
  Form3->show();
  Form3->setWindowTitle(QStringLiteral("  ") + list.FieldByName(QStringLiteral("Given")).AsString() +
                        QStringLiteral("   ") + list.FieldByName(QStringLiteral("Surname")).AsString());
  Form3->ColourSexBox(list.FieldByName(QStringLiteral("Sex")).AsString());
  // show() returns at once and the dialog stays open beside this tab, so the buttons are disabled
  // to keep a second modify, create or delete from moving the row being edited.
  SetButtons(this, false);
}

void PersonsTab::BitBtn3Click() {
  // PersonsPresent is not asked here, since it would refuse the first person of an empty database.
  if (!PS.database.DatabaseOpen || !DM || !Form3 || !DM->PersonList().Active()) return;
  if (RefusedAsReadOnly()) return;
  db::Query& list = DM->PersonList();
  // The new row must stay in the list the dialog edits: a letter or fast-find filter ends first.
  if (list.Filtered()) {
    if (MainWindow()) MainWindow()->LeaveFastFindMode();
    if (list.Filtered()) list.SetFiltered(false);
  }
  // The id is taken before the insertion: with LastPersonId at 41 the new person gets 42, and a
  // failure sets the counter back to 41.
  const int id = ++PS.ids.LastPersonId;
  try {
    list.Insert();
    list.FieldByName(QStringLiteral("Person_id")).SetAsInteger(id);
    Form3->SetEditMode(EditMode::Create);
    DM->PostPersonList(EditMode::Create);
  } catch (const db::DbError& e) {
    // Nothing of the new person is kept: its id is given back and no dialog opens.
    list.Cancel();
    list.CancelUpdates();
    --PS.ids.LastPersonId;
    Dialogs().Plain(ChangeFailedText(Tr("Erreur Post durant insertion personne", "Post Error, insert person"), e));
    return;
  }
  // Until the dialog saves or cancels it, the row is a create in progress: if this program ends
  // meanwhile, the next open removes it while it is still blank.
  OpenDatabaseLock().RecordCreate(id);
  // Posting can leave the cursor on another row. The dialog edits the current row, so the list
  // must stand on the new person before the dialog is shown.
  if (list.FieldByName(QStringLiteral("Person_id")).AsInteger() != id)
    list.Locate(QStringLiteral("Person_id"), id, false);
  if (MainWindow()) MainWindow()->ShowPersonCount(list.RecordCount());
  Form3->show();
  Form3->ColourForNewPerson();
  Form3->setWindowTitle(
      Tr("Insertion d'une nouvelle personne dans la base de données", "Insert a new person in the database"));
  SetButtons(this, false);
}

void PersonsTab::BitBtn4Click() {
  if (!PersonsPresent() || DM->PersonList().IsEmpty()) return;
  // Asked before the confirmation, so that the user is not made to confirm a deletion that would
  // then be refused.
  if (RefusedAsReadOnly()) return;
  if (!ConfirmDeletion(Tr("L'enregistrement selectionné va etre supprimé\nLes données correspondantes seront "
                          "definitivement perdues\n\nContinuer ?",
                          "The currently selected record will be deleted\nALL DATA WILL DEFINITELY BE LOST.\n\n"
                          "Proceed ?")))
    return;
  db::Query& list = DM->PersonList();
  list.Delete();
  // The deletion is written by the list's delete statement; no row is posted for it.
  try {
    DM->CommitPersonListDeletion();
  } catch (const db::DbError& e) {
    // Brings the row back into the list, which had already removed it although the database kept
    // it.
    list.CancelUpdates();
    Dialogs().Plain(ChangeFailedText(Tr("Erreur Post durant suppression personne", "Post Error, delete person"), e));
  }
  // Runs after a failure as well as a success. The count is read again from the Persons table, so
  // it is right in both cases and does not shrink to the number of rows a filter lets through.
  if (MainWindowPort* window = MainWindow()) {
    window->ShowPersonCount(DM->Persons().RecordCount());
    window->RefreshLetterButtons();
  }
}

void PersonsTab::EnablePersonButtons(bool enabled) { SetButtons(this, enabled); }

}  // namespace kf
