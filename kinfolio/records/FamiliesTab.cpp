/*
 * Shows the families table and, for its current row, the parents' names, the couple's marriage and
 * divorce events, the children and the note. Mouse and key releases on the grid, as well as
 * showing the tab, all end in ShowFamilyDetails, which reads the current row of the shared
 * Families table. Widgets are joined to the data module by Bind, once, as soon as that module
 * exists. The tab also deletes families that nothing uses, as a long command that can be stopped,
 * and starts the filling of the couples list. Person look-ups go through one shared result, so a
 * name has to be read before the next look-up.
 */
#include "kinfolio/records/FamiliesTab.h"

#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

#include <array>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/LongCommand.h"
#include "kinfolio/app/MainWindowPort.h"
#include "kinfolio/records/FamiliesTabColumns.h"
#include "kinfolio/app/PersonJump.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/app/common/StorableText.h"
#include "kinfolio/records/FamilyCleanup.h"
#include "kinfolio/records/CoupleListWindow.h"
#include "kinfolio/records/RecordsShared.h"
#include "platform/dbaware/DataBinding.h"
#include "platform/dialogs/Connect.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/ErrorBoundary.h"
#include "platform/forms/FormBuilder.h"
#include "platform/forms/MouseHook.h"

namespace kf {

namespace {

// Shown in Memo2, in place of the note, for a family whose husband and wife ids are both 0.
const char* const kEmptyFamilyFr =
    "Cette famille est une famille fictive qui indique les enfants nés de père et de mère inconnus.";
const char* const kEmptyFamilyEn =
    "This family is a fake family which indicates the children born with both a unknown father and a unknown "
    "mother.";

// Key releases of a widget passed to a function.
class KeyUpHook : public QObject {
 public:
  // Owned by the watched widget as its child, so it lives exactly as long as there are keys to
  // watch.
  KeyUpHook(QWidget* widget, std::function<void()> released) : QObject(widget), released_(std::move(released)) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Acts on release because the grid moves its current row on the press; by now the table stands
    // on the new row.
    if (event->type() == QEvent::KeyRelease) released_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> released_;
};

// Checks run from left to right, so the record count is asked only of an open table. The helpers
// that read the current family rely on this having returned true.
bool FamiliesPresent() { return records::PersonsPresent() && DM->Families().Active() && DM->Families().RecordCount() > 0; }

// Reads the current row of the Families table, so the result changes whenever the cursor moves.
int FamilyField(const char* name) { return DM->Families().FieldByName(QLatin1String(name)).AsInteger(); }

// The couple-events query of a family on the data module's CoupleEvents().
void RunCoupleEvents(int husbandId, int wifeId) {
  // For husband 12 and wife 15 this finds rows with Person_id 12 and Spouse 15 whose Event is MARR
  // or DIV. The brackets around the two events matter: "and" binds tighter than "or", so without
  // them the divorces of all couples would come back. The table name is joined into the text
  // because SQL parameters can stand only for values.
  db::Query& q = DM->CoupleEvents();
  q.SetSql({QStringLiteral("select * from ") + DM->Events().LogicalName(),
            QStringLiteral("where Person_id=:param1 and Spouse=:param2 and (Event=:param3 or Event=:param4)")});
  q.ParamByName(QStringLiteral("param1")).SetAsInteger(husbandId);
  q.ParamByName(QStringLiteral("param2")).SetAsInteger(wifeId);
  q.ParamByName(QStringLiteral("param3")).SetAsString(QStringLiteral("MARR"));
  q.ParamByName(QStringLiteral("param4")).SetAsString(QStringLiteral("DIV"));
  q.Open();
}

}  // namespace

// Creates the widgets and connects the events, but binds no data: the data module may not exist
// yet, and Bind does that part later.
FamiliesTab::FamiliesTab(QWidget* parent) : TabSheet(parent), ChildrenQuery(this), ChildrenSource(&ChildrenQuery, this) {
  setObjectName(QStringLiteral("_families"));
  ChildrenQuery.setObjectName(QStringLiteral("FamilyChildren"));
  Label96 = MakeLabel(this, "Label96", 4, 4);
  DBText5 = Place(new DBText(this), "DBText5", 90, 4, 80, 15);
  DBText5->setDataSource(QStringLiteral("DataSource2"));
  DBText5->setDataField(QStringLiteral("Family_id"));
  DBText5->setStyleSheet(QStringLiteral("font-weight: bold; color: maroon;"));
  DBGrid2 = Place(new DBGrid(this), "DBGrid2", 4, 24, 300, 438);
  DBGrid2->setDataSource(QStringLiteral("DataSource2"));
  DBGrid2->setColumns({{QStringLiteral("Family_id"), {}, 80},
                       {QStringLiteral("Husband_id"), {}, 80},
                       {QStringLiteral("Wife_id"), {}, 80},
                       {QStringLiteral("Note"), {}, -1}});
  DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
  Label152 = MakeLabel(this, "Label152", 4, 470);
  Label126 = MakeLabel(this, "Label126", 120, 470, QString(), 80, 15);
  Label126->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));

  Label97 = MakeLabel(this, "Label97", 320, 4);
  Label101 = MakeLabel(this, "Label101", 400, 4, QString(), 590, 15);
  Label98 = MakeLabel(this, "Label98", 320, 24);
  Label102 = MakeLabel(this, "Label102", 400, 24, QString(), 590, 15);
  for (QLabel* l : {Label101, Label102}) l->setStyleSheet(QStringLiteral("font-weight: bold;"));
  Label99 = MakeLabel(this, "Label99", 650, 4);
  Label100 = MakeLabel(this, "Label100", 650, 24, QString(), 300, 15);
  Label99->hide();
  Label100->hide();

  Label103 = MakeLabel(this, "Label103", 320, 48);
  DBGrid12 = Place(new DBGrid(this), "DBGrid12", 320, 66, 673, 100);
  DBGrid12->setDataSource(QStringLiteral("DataSource14"));
  DBGrid12->setColumns({{QStringLiteral("Person_id"), {}, -1},
                        {QStringLiteral("Event"), {}, 80},
                        {QStringLiteral("Date_ev"), {}, 120},
                        {QStringLiteral("Place"), {}, 300},
                        {QStringLiteral("Note"), {}, -1},
                        {QStringLiteral("Source"), {}, 80},
                        {QStringLiteral("Spouse"), {}, -1}});
  Label104 = MakeLabel(this, "Label104", 320, 176);
  DBGrid15 = Place(new DBGrid(this), "DBGrid15", 320, 194, 673, 190);
  DBGrid15->setColumns(PersonGridColumns(families_columns::kChildren));
  for (DBGrid* g : {DBGrid12, DBGrid15}) {
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
  }

  Label92 = MakeLabel(this, "Label92", 320, 394);
  DBMemo3 = Place(new DBMemo(this), "DBMemo3", 320, 412, 673, 80);
  DBMemo3->setDataSource(QStringLiteral("DataSource2"));
  DBMemo3->setDataField(QStringLiteral("Note"));
  DBMemo3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  DBNavigator2 = Place(new DBNavigator(this), "DBNavigator2", 320, 496, 60, 25);
  DBNavigator2->setDataSource(QStringLiteral("DataSource2"));
  // Leaves only Post and Cancel visible, the two buttons that the click handler in Bind acts on.
  for (int b = 0; b < DBNavigator::ButtonCount; ++b)
    DBNavigator2->button(DBNavigator::Button(b))->setVisible(b == DBNavigator::Post || b == DBNavigator::Cancel);
  // Covers exactly the rectangle of DBMemo3; ShowFamilyDetails shows one of the two and hides the
  // other.
  Memo2 = Place(new QPlainTextEdit(this), "Memo2", 320, 412, 673, 80);
  Memo2->setReadOnly(true);
  Memo2->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-style: italic;"));
  Memo2->setPlainText(QLatin1String(kEmptyFamilyEn));
  Memo2->hide();

  BitBtn35 = MakeButton(this, "BitBtn35", 4, 500, 40, 30);
  BitBtn35->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
  // The stop button shares the place of BitBtn35 and replaces it while a cleaning runs.
  BitBtn74 = MakeButton(this, "BitBtn74", 4, 500, 40, 30);
  BitBtn74->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
  BitBtn74->hide();
  BitBtn36 = MakeButton(this, "BitBtn36", 50, 500, 40, 30);
  BitBtn36->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
  Label115 = MakeLabel(this, "Label115", 100, 500);
  Edit2 = MakeEdit(this, "Edit2", 220, 498, 70);
  Label125 = MakeLabel(this, "Label125", 100, 526);
  Edit6 = MakeEdit(this, "Edit6", 220, 524, 70);
  for (QLineEdit* e : {Edit2, Edit6}) e->setReadOnly(true);
  // The two counters and their captions appear only for the duration of a cleaning.
  for (QWidget* w : std::initializer_list<QWidget*>{Label115, Label125, Edit2, Edit6}) w->hide();

  records::OnTabShown(this, [this] { _familiesShow(); });
  new MouseHook(DBGrid2, {}, [this](Qt::MouseButton, QPoint) { DBGrid2MouseUp(); });
  new KeyUpHook(DBGrid2, [this] { DBGrid2KeyUp(); });
  kf::Connect(BitBtn35, &QPushButton::clicked, this, [this] { BitBtn35Click(); });
  kf::Connect(BitBtn74, &QPushButton::clicked, this, [this] { BitBtn74Click(); });
  kf::Connect(BitBtn36, &QPushButton::clicked, this, [this] { BitBtn36Click(); });
}

// Can be called repeatedly. Without a data module it returns with bound_ still false, so a later
// call tries again; after the first success it does nothing, which keeps the navigator's handler
// from being connected twice.
void FamiliesTab::Bind() {
  if (bound_ || !DM) return;
  bound_ = true;
  BindGrid(DBGrid2, &DM->DataSource2);
  BindField(DBText5, &DM->DataSource2);
  BindField(DBMemo3, &DM->DataSource2);
  BindGrid(DBGrid12, &DM->DataSource14);
  BindGrid(DBGrid15, &ChildrenSource);
  kf::Connect(DBNavigator2, &DBNavigator::clicked, this, [](DBNavigator::Button b) {
    db::Table& families = DM->Families();
    if (!families.Active()) return;
    // Post and Cancel make sense only with an edit or insert under way; in any other state the
    // click is ignored.
    const bool editing = families.State() == db::DataSetState::Edit || families.State() == db::DataSetState::Insert;
    // A typed note the tables cannot store is not written; the note keeps the typed text.
    if (b == DBNavigator::Post && editing && CheckStorableText(&families, PS.French())) families.Post();
    if (b == DBNavigator::Cancel && editing) families.Cancel();
  });
}

// Refreshes everything that depends on the current family. With no family present it returns early
// and leaves the display as it was.
void FamiliesTab::ShowFamilyDetails() {
  Bind();
  if (!FamiliesPresent()) return;
  const int familyId = FamilyField("Family_id");
  const int husbandId = FamilyField("Husband_id");
  const int wifeId = FamilyField("Wife_id");
  // Both parents use the same look-up result, so the husband's name must be copied to its label
  // before the wife is looked up.
  records::LookUpPerson(husbandId);
  Label101->setText(records::LookedUpGivenSurname());
  records::LookUpPerson(wifeId);
  Label102->setText(records::LookedUpGivenSurname());
  RunCoupleEvents(husbandId, wifeId);
  // Children are the persons whose Famc holds this family's id. The grid receives them through
  // ChildrenSource, which is tied to this query.
  ChildrenQuery.SetSql({QStringLiteral("select Given, Sex, Birth_date, Birth_place, Note, Person_id, Death_date, "
                                       "Death_place, Father_id, Mother_id from ") +
                            DM->Persons().LogicalName(),
                        QStringLiteral("where Famc=:param1"), QStringLiteral("order by Birth_date")});
  ChildrenQuery.ParamByName(QStringLiteral("param1")).SetAsInteger(familyId);
  ChildrenQuery.Open();
  Label126->setText(QString::number(DM->Families().RecordCount()));
  // One unknown parent is still an ordinary family: ids 12 and 0 keep the normal view, and only 0
  // and 0 switch to the explanation. The children's grid stays visible in both cases.
  const bool emptyFamily = husbandId == 0 && wifeId == 0;
  for (QWidget* w : std::initializer_list<QWidget*>{DBMemo3, DBGrid12, Label92, Label97, Label98, Label103,
                                                    DBNavigator2})
    w->setVisible(!emptyFamily);
  Memo2->setVisible(emptyFamily);
  // Set again each time so that the text follows the language now in use.
  if (emptyFamily) Memo2->setPlainText(QStringLiteral(" \n") + Tr(kEmptyFamilyFr, kEmptyFamilyEn));
}

// Moves the families table to the family in which the listed person is a child, then shows that
// family. It stops early if no database is open or there are no families.
void FamiliesTab::_familiesShow() {
  Bind();
  records::EditorTabShown(this);
  if (!PS.database.DatabaseOpen || !DM || !DM->Families().Active() || DM->Families().RecordCount() == 0) return;
  db::Query& list = DM->PersonList();
  if (list.Active() && !list.IsEmpty()) {
    const int id = list.FieldByName(QStringLiteral("Person_id")).AsInteger();
    // A miss is reported only for a positive id. In either case the Famc of the list's current row
    // is used next to position the families.
    if (!list.Locate(QStringLiteral("Person_id"), id, PS.navigation.LocateCaseInsensitive) && id > 0)
      Dialogs().Warning(NotFoundMessage(kPersonNotFound, id, PS.French()));
    DM->Families().Locate(QStringLiteral("Family_id"), list.FieldByName(QStringLiteral("Famc")).AsInteger(),
                      PS.navigation.LocateCaseInsensitive);
  }
  // The name has to be read before ShowFamilyDetails, whose own look-ups of the parents replace
  // the shared result.
  records::LookUpPerson(PS.pedigree.CurrentPersonId);
  Label100->setText(records::LookedUpGivenSurname());
  ShowFamilyDetails();
}

void FamiliesTab::DBGrid2MouseUp() { ShowFamilyDetails(); }
void FamiliesTab::DBGrid2KeyUp() { ShowFamilyDetails(); }

// Only files a request. The cleaning notices it through its user's polling and stops by itself,
// after which the families already found unused are still deleted.
void FamiliesTab::BitBtn74Click() { LongCommand::RequestAbort(); }

namespace {

// The cleaning's user: the run's frame, with the tab's two counters (families examined, families
// unused) in place of the panel's.
class CleaningUser : public CommandUser {
 public:
  // Holds a reference to the run and plain pointers to the edits, so it owns none of them and must
  // not be used once the run has ended.
  CleaningUser(LongCommand& run, QLineEdit* examined, QLineEdit* unused) : run_(run), edits_{examined, unused} {}
  void SetStatus(const QString& text) override { run_.SetStatus(text); }
  void SetProgress(int percent) override { run_.SetProgress(percent); }
  // Counter 0 is the number examined and 1 the number unused; other numbers are dropped, which
  // also keeps the array index in range.
  void SetCount(int counter, int value) override {
    if (counter >= 0 && counter < 2) edits_[size_t(counter)]->setText(QString::number(value));
  }
  // The tab has fixed captions of its own beside the counters, so those sent by the command are
  // ignored.
  void SetCountCaption(int, const QString&) override {}
  void Poll() override { run_.Poll(); }
  bool AbortRequested() override { return run_.AbortRequested(); }
  bool AbortPending() const override { return run_.AbortPending(); }
  bool Ask(const QString& text, const QString& yes, const QString& no) override { return run_.Ask(text, yes, no); }
  void Warn(const QString& text) override { run_.Warn(text); }

 private:
  LongCommand& run_;
  std::array<QLineEdit*, 2> edits_;
};

}  // namespace

// Finds the families that are not used and deletes them in one batch. The steps are: write a
// pending edit, set up the display, read the rows, decide, delete, place the cursor, and report.
// Nothing is deleted before the search has returned.
void FamiliesTab::BitBtn35Click() {
  Bind();
  if (!FamiliesPresent()) return;
  // The toolbar and the tab bar are disabled for the run, the couples list cannot start meanwhile,
  // and every widget is put back however the run ends.
  std::optional<LongCommand> run;
  // The optional lets the run be ended before the function does, so that the display is back when
  // the summary appears. Without a main window an empty panel is used.
  run.emplace(MainWindow() ? MainWindow()->Panel() : CommandPanel{});
  if (!run->entered()) return;
  db::Table& families = DM->Families();
  if (families.State() != db::DataSetState::Browse) {
    // A family being edited is written first; a text it cannot store stops the cleaning before it
    // starts, with the editors' message.
    if (!CheckStorableText(&families, PS.French())) return;
    families.Post();
  }
  run->Hide({DBGrid2, DBGrid12, DBGrid15, DBMemo3, BitBtn35});
  run->Show({Label115, Label125, Edit2, Edit6, BitBtn74});
  run->Disable({BitBtn36});
  if (Form7) Form7->DisablePrintDuring(*run);
  run->KeepLive(BitBtn74);
  // Cleared so that no figure from an earlier run remains; a counter still empty at the end is
  // reported as 0.
  Edit2->clear();
  Edit6->clear();

  const FamilyUse use = FamilyUse::Read(DM->Persons().LogicalName(), DM->Events().LogicalName());
  const bool wasFiltered = families.Filtered();
  // With the filter off, the record numbers used later to place the cursor count all rows and not
  // just the filtered ones.
  families.SetFiltered(false);
  // The families are examined in file order from the session's rows, without moving the table's
  // cursor (each move would redraw the widgets bound to it); the unused ones are deleted together at
  // the end of the run (after a stop too), and the cursor then stands where the run stopped. A run
  // that fails midway changes nothing.
  db::Session& session = families.GetSession();
  const QString table = families.LogicalName();
  const std::vector<qint64> order = session.RowIds(table);
  const db::TableSchema& schema = session.Schema(table);
  // The scan hands over the values in the order of this list, so v[0] is the family, v[1] the
  // husband and v[2] the wife.
  const QVector<int> fields{schema.indexOf(QStringLiteral("Family_id")), schema.indexOf(QStringLiteral("Husband_id")),
                            schema.indexOf(QStringLiteral("Wife_id"))};
  // Keyed by row id, so that the search can walk through order and fetch the three ids of a row
  // without touching the table's cursor.
  std::unordered_map<qint64, std::array<int, 3>> couples;
  couples.reserve(order.size());
  session.ScanRows(table, fields, [&couples](qint64 rowId, const db::Row& v) {
    couples[rowId] = {db::ValueAsInteger(v[0]), db::ValueAsInteger(v[1]), db::ValueAsInteger(v[2])};
  });
  CleaningUser user(*run, Edit2, Edit6);
  const UnusedFamilies found = FindUnusedFamilies(order, couples, use, user);
  const std::vector<qint64>& unused = found.unused;
  const int examined = found.examined;
  const int count = int(order.size());
  // Commit is reached only if the deletion did not throw, so the batch is confirmed as a whole.
  db::Session::BatchScope batch(session);
  session.DeleteRows(table, unused);
  batch.Commit();
  // The families are gone: whatever the redraw meets now (a row another tab left unreadable, a
  // look-up that fails) is shown in its own box, and the summary always follows.
  const auto guarded = [](const std::function<void()>& step) { RunGuarded(step); };
  // The row after the last one examined, or the last row when every family was.
  const int kept = examined - int(unused.size());
  // With 10 families, a stop after 6 examined and 2 of them unused, kept is 4. Those 4 now come
  // first, so record 5 is the former seventh, the first one not examined. As examined is below
  // count, that record exists.
  guarded([&] {
    if (examined < count)
      families.SetRecNo(kept + 1);
    else
      families.Last();
  });
  // Put back only after the cursor is placed, since the record number was worked out on the
  // unfiltered table.
  guarded([&] { families.SetFiltered(wasFiltered); });
  const QString removedText = Edit6->text().isEmpty() ? QStringLiteral("0") : Edit6->text();
  // The display comes back before the summary.
  run.reset();
  // Follows the end of the run because that restores the widgets' earlier visibility; the choice
  // between note and explanation for the new current family must be made last.
  guarded([this] { ShowFamilyDetails(); });
  Dialogs().Information(Tr("Nettoyage terminé\n\n%1 familles conservées.\n\n%2 familles supprimées.",
                           "Cleaning completed\n\n%1 families kept.\n\n%2 families removed.",
                           families.RecordCount(), removedText));
}

// Keeps its LongCommand as a local, so the buttons are given back when the function returns. Both
// buttons are disabled meanwhile, so neither a second filling nor a cleaning can be started from
// this tab.
void FamiliesTab::BitBtn36Click() {
  if (!Form7 || !DM || !PS.database.DatabaseOpen) return;
  LongCommand run(MainWindow() ? MainWindow()->Panel() : CommandPanel{});
  if (!run.entered()) return;
  run.Disable({BitBtn36, BitBtn35});
  Form7->DisablePrintDuring(run);
  Form7->FillCoupleList(run);
}

// Writes to the same label that ShowFamilyDetails fills with the table's record count, so
// whichever runs last is what is seen.
void FamiliesTab::ShowFamilyCount(int count) { Label126->setText(QString::number(count)); }

void FamiliesTab::ShowGridTitleColors() {
  for (DBGrid* g : {DBGrid12, DBGrid15}) g->setTitleColors(Qt::yellow, Qt::black);
}

}  // namespace kf
