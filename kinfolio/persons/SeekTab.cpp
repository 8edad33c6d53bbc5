/*
 * Finds persons by 22 text criteria and two id ranges and shows them in a grid that can be sorted.
 * BitBtn5Click gathers the fields into search_, RunSearch turns that into the PersonSearch query
 * and binds the grid, and Resort repeats the same search in another order. A release on a found
 * row runs Pick, which copies the row into the value labels and moves the person list to it;
 * _seekHide then brings the other pages up to date. The number of persons found is kept in the
 * text of Label49, which Found reads back.
 */
#include "kinfolio/persons/SeekTab.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>

#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/MainWindowPort.h"
#include "kinfolio/persons/SeekTabColumns.h"
#include "kinfolio/app/PersonJump.h"
#include "kinfolio/app/DatabaseStatusTexts.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/LargePictureWindow.h"
#include "platform/dialogs/Connect.h"
#include "platform/forms/MouseHook.h"
#include "kinfolio/app/Printouts.h"
#include "platform/dbaware/DataBinding.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/FormBuilder.h"
#include "platform/system/Shell.h"

namespace kf {

namespace {

const QColor kLime(0, 255, 0);
// The narrow button narrows the columns standing at positions 0 to 26, but for the 23rd.
constexpr int kNarrowedPositions = 27;
constexpr int kNarrowWidth = 37;

// Positions count from 0, so 22 is the 23rd column. They are places on the screen, not column
// numbers: after a drag another column may stand there.
bool Resizable(int position) { return position >= 0 && position < kNarrowedPositions && position != 22; }

class VisibilityWatch : public QObject {
 public:
  explicit VisibilityWatch(SeekTab* tab) : QObject(tab), tab_(tab) { tab->installEventFilter(this); }

 protected:
  // Spontaneous events are passed over, so minimising and restoring the window neither clears the
  // result nor refreshes the other pages; changing tabs does both.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == tab_ && !event->spontaneous()) {
      if (event->type() == QEvent::Show) tab_->_seekShow();
      if (event->type() == QEvent::Hide) tab_->_seekHide();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  SeekTab* tab_;
};

}  // namespace

SeekTab::SeekTab(QWidget* parent) : TabSheet(parent) {
  setObjectName(QStringLiteral("_seek"));
  // The three arrays run in parallel: entry i of each belongs to the same criterion, in the order
  // that Criteria and ValueLabels return. Entry 12, for example, is Edit_13 with Label19 (Afn) and
  // Label62.
  QLineEdit** edits[22] = {&Edit_1,  &Edit_2,  &Edit_3,  &Edit_4,  &Edit_5,  &Edit_6,  &Edit_7,  &Edit_8,
                           &Edit_9,  &Edit_10, &Edit_11, &Edit_12, &Edit_13, &Edit_14, &Edit_15, &Edit_16,
                           &Edit_17, &Edit_18, &Edit_19, &Edit_20, &Edit_21, &Edit_22};
  QLabel** values[22] = {&Label50, &Label51, &Label52, &Label53, &Label54, &Label55, &Label56, &Label57,
                         &Label58, &Label59, &Label60, &Label61, &Label62, &Label63, &Label64, &Label65,
                         &Label66, &Label67, &Label68, &Label69, &Label70, &Label71};
  struct LabelName {
    QLabel** label;
    const char* name;
    const char* design;
  };
  const LabelName labels[22] = {
      {&Label1, "Label1", "Given"},           {&Label2, "Label2", "Surname"},
      {&Label8, "Label8", "Prefix"},          {&Label9, "Label9", "Suffix"},
      {&Label10, "Label10", "Nickname"},      {&Label11, "Label11", "Sex"},
      {&Label12, "Label12", "Birth date"},    {&Label13, "Label13", "Birth place"},
      {&Label14, "Label14", "Death date"},    {&Label16, "Label16", "Death place"},
      {&Label17, "Label17", "Burial date"},   {&Label18, "Label18", "Burial place"},
      {&Label19, "Label19", "Afn"},           {&Label20, "Label20", "Ssn"},
      {&Label21, "Label21", "Reference"},     {&Label22, "Label22", "Change date"},
      {&Label23, "Label23", "Description"},   {&Label24, "Label24", "Residence"},
      {&Label46, "Label46", "Residence date"}, {&Label47, "Label47", "Residence place"},
      {&Label48, "Label48", "Source"},        {&Label127, "Label127", "File"},
  };
  auto valueLabel = [this](const char* name, int x, int y) {
    QLabel* l = MakeLabel(this, name, x, y, QString(), 96, 15);
    l->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold;"));
    return l;
  };
  // Lays the criteria out in two columns of eleven rows. For i = 12, col is 1 and row is 1, so the
  // label starts at x 444 and the row at y 29. The last row stands at y 236, just above the id
  // ranges at 262.
  MakeSeries("Edit_", 1, 22, [&](int i, const char* name) {
    const int col = i / 11, row = i % 11;
    const int x = 4 + col * 440, y = 6 + row * 23;
    *labels[i].label = MakeLabel(this, labels[i].name, x, y + 3, QLatin1String(labels[i].design), 100, 15);
    *edits[i] = MakeEdit(this, name, x + 104, y, 230);
    const QByteArray value = "Label" + QByteArray::number(50 + i);
    *values[i] = valueLabel(value.constData(), x + 338, y + 3);
  });

  Label88 = MakeLabel(this, "Label88", 4, 265, QStringLiteral("Person id from"), 100, 15);
  Edit_0_a = MakeEdit(this, "Edit_0_a", 108, 262, 70);
  Label89 = MakeLabel(this, "Label89", 184, 265, QStringLiteral("to"), 20, 15);
  Edit_0_b = MakeEdit(this, "Edit_0_b", 208, 262, 70);
  Label90 = valueLabel("Label90", 342, 265);
  Label108 = MakeLabel(this, "Label108", 444, 265, QStringLiteral("Family id from"), 100, 15);
  Edit_16_a = MakeEdit(this, "Edit_16_a", 548, 262, 70);
  Label109 = MakeLabel(this, "Label109", 624, 265, QStringLiteral("to"), 20, 15);
  Edit_16_b = MakeEdit(this, "Edit_16_b", 648, 262, 70);
  Label110 = valueLabel("Label110", 782, 265);
  // The starting ranges run from 0 to 999999. BitBtn6Click puts the same four texts back, so a
  // change here must be made there too.
  Edit_0_a->setText(QStringLiteral("0"));
  Edit_0_b->setText(QStringLiteral("999999"));
  Edit_16_a->setText(QStringLiteral("0"));
  Edit_16_b->setText(QStringLiteral("999999"));
  for (QLineEdit* e : {Edit_0_a, Edit_0_b, Edit_16_a, Edit_16_b})
    e->setStyleSheet(QStringLiteral("background-color: black; color: white;"));

  Label72 = MakeLabel(this, "Label72", 4, 296, QString(), 230, 16);
  Label72->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  Label49 = MakeLabel(this, "Label49", 236, 296, QStringLiteral("0"), 80, 16);
  Label49->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  Label73 = MakeLabel(this, "Label73", 444, 290);
  Label74 = MakeLabel(this, "Label74", 444, 306);

  BitBtn5 = MakeButton(this, "BitBtn5", 890, 6, 100, 28, QStringLiteral("Find"));
  BitBtn5->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  BitBtn6 = MakeButton(this, "BitBtn6", 890, 40, 100, 28, QStringLiteral("Clear"));
  BitBtn1 = MakeButton(this, "BitBtn1", 890, 74, 100, 28, QStringLiteral("List"));
  BitBtn1->setEnabled(false);
  BitBtn9 = MakeButton(this, "BitBtn9", 890, 108, 28, 28, QStringLiteral("><"));
  // Lies exactly on top of BitBtn9. One of the two is visible at a time, which tells whether the
  // columns are narrowed.
  BitBtn38 = MakeButton(this, "BitBtn38", 890, 108, 28, 28, QStringLiteral("<>"));
  BitBtn38->hide();
  Button1 = MakeButton(this, "Button1", 890, 150, 100, 25, QStringLiteral("Print"));
  Button2 = MakeButton(this, "Button2", 890, 180, 100, 25, QStringLiteral("Preview"));
  // Print and preview of the found persons have no command: shown, never enabled.
  for (QPushButton* b : {Button1, Button2}) b->setEnabled(false);

  DBGrid1 = Place(new DBGrid(this), "DBGrid1", 4, 326, 989, 310);
  DBGrid1->setColumns(PersonGridColumns(seek_columns::kFound));
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Columns can be dragged, so code that means a place on the screen must go through logicalIndex
  // to get the column number.
  DBGrid1->horizontalHeader()->setSectionsMovable(true);
  DBGrid1->setStyleSheet(QStringLiteral("QTableView#DBGrid1 { background-color: aqua; }"));

  new VisibilityWatch(this);
  new MouseHook(DBGrid1, {}, [this](Qt::MouseButton b, QPoint p) { DBGrid1MouseUp(b, p); });
  // Only the release is handled: a left press on a title may be the start of a column drag.
  new MouseHook(DBGrid1->horizontalHeader(), {}, [this](Qt::MouseButton b, QPoint p) { DBGrid1TitleMouseUp(b, p); });
  kf::Connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
  kf::Connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
  kf::Connect(BitBtn9, &QPushButton::clicked, this, [this] { BitBtn9Click(); });
  kf::Connect(BitBtn38, &QPushButton::clicked, this, [this] { BitBtn38Click(); });
  kf::Connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  // No database is open yet.
  BitBtn5->setEnabled(false);
}

void SeekTab::DatabaseOpened() {
  BitBtn5->setEnabled(true);
  Label72->setText(RecordsFoundText(PS.French()));
}

void SeekTab::DatabaseClosed(DatabaseReset) {
  BitBtn5->setEnabled(false);
  Label72->setText(NoDatabaseText());
  Label49->setText(QStringLiteral("0"));
  // Taking the source away empties the grid, so no rows of the closed database stay on view.
  BindGrid(DBGrid1, nullptr);
  for (QLabel* l : ValueLabels()) l->clear();
}

void SeekTab::ShowButtonCaptions(bool french) {
  const SearchButtonTexts captions = SearchButtonCaptions(french);
  BitBtn5->setText(captions.find);
  BitBtn6->setText(captions.clear);
  BitBtn1->setText(captions.list);
}

// Label72 can hold a text other than the records caption, such as that of NoDatabaseText. When
// RecordsFoundRestated gives nothing, the label keeps what it has.
void SeekTab::RestateRecordsFound(bool french) {
  if (const auto caption = RecordsFoundRestated(Label72->text(), french)) Label72->setText(*caption);
}

QVector<QLineEdit*> SeekTab::Criteria() const {
  return {Edit_1,  Edit_2,  Edit_3,  Edit_4,  Edit_5,  Edit_6,  Edit_7,  Edit_8,  Edit_9,  Edit_10, Edit_11,
          Edit_12, Edit_13, Edit_14, Edit_15, Edit_16, Edit_17, Edit_18, Edit_19, Edit_20, Edit_21, Edit_22};
}

// The order is part of the contract with Pick: the 22 criteria first, then Label90 for Person_id
// and Label110 for Famc.
QVector<QLabel*> SeekTab::ValueLabels() const {
  return {Label50, Label51, Label52, Label53, Label54, Label55, Label56, Label57, Label58, Label59, Label60, Label61,
          Label62, Label63, Label64, Label65, Label66, Label67, Label68, Label69, Label70, Label71, Label90, Label110};
}

// RunSearch writes the number with QString::number, without group separators, so toInt reads it
// back unchanged. A text that is not a number counts as 0.
int SeekTab::Found() const {
  bool ok = false;
  const int n = Label49->text().toInt(&ok);
  return ok ? n : 0;
}

void SeekTab::LightSortTitle(int column) {
  ClearSortTitleColors(*DBGrid1, seek_columns::kFound, palette().color(QPalette::Button));
  DBGrid1->setColumnTitleColor(column, kLime);
}

// Runs search_ in the given order, or in no stated order when there is none. Statement and
// parameters must come from the same search_, because the parameters are those the statement text
// was built with. Database errors pass to the caller.
void SeekTab::RunSearch(const std::optional<QString>& orderLine) {
  db::Query& q = DM->PersonSearch();
  q.Close();
  q.SQL() = SearchStatement(DM->Persons().LogicalName(), search_, orderLine);
  // The new text is prepared before the values are bound, since the parameters belong to the
  // prepared statement.
  q.Prepare();
  BindSearchParameters(q, search_);
  q.Open();
  Label49->setText(QString::number(q.RecordCount()));
  // Needed on each run, because ClearResult may have detached the grid since the last one.
  BindGrid(DBGrid1, &DM->DataSource5);
}

void SeekTab::BitBtn5Click() {
  if (!PS.database.DatabaseOpen || !DM) return;
  for (QLabel* l : ValueLabels()) l->clear();
  PersonSearchState s;
  s.idFrom = SearchBound(Edit_0_a->text());
  s.idTo = SearchBound(Edit_0_b->text());
  s.familyFrom = SearchBound(Edit_16_a->text());
  s.familyTo = SearchBound(Edit_16_b->text());
  const QVector<QLineEdit*> criteria = Criteria();
  // Criteria returns 22 fields, so kSearchCriteria must not be larger.
  for (int i = 0; i < kSearchCriteria; ++i) s.criteria[i] = criteria[i]->text();
  // Kept so that a later sort repeats the search as it was run, even if the user has typed
  // something else in the fields since.
  search_ = s;
  PS.navigation.SearchIdFrom = s.idFrom;
  PS.navigation.SearchIdTo = s.idTo;
  // Reset before the query runs: if it fails, Found gives 0, so releases on the grid are ignored
  // and the list button stays disabled.
  Label49->setText(QStringLiteral("0"));
  BitBtn1->setEnabled(false);
  // One beep; four when nothing narrows the search.
  const int beeps = SearchWhereText(s).isEmpty() ? 4 : 1;
  for (int i = 0; i < beeps; ++i) Shell().Beep(BeepKind::Default);
  // The order is that of the column standing third, whichever the user dragged there.
  const int third = DBGrid1->horizontalHeader()->logicalIndex(2);
  // If the user has dragged column 5 to the third place, logicalIndex(2) gives 5 and the result is
  // ordered by it. A column without an order line leaves the result unordered.
  RunSearch(seek_columns::SeekTabOrderLine(third));
  BitBtn1->setEnabled(Found() >= 1);
  LightSortTitle(third);
}

// Repeats the last search in the order of another column. Must follow a search made with
// BitBtn5Click, which fills search_; the title handler makes sure of this by requiring an active
// result.
void SeekTab::Resort(int column) {
  std::optional<QString> line = seek_columns::SeekTabOrderLine(column);
  if (!line) {
    Dialogs().Plain(QStringLiteral("Error 28 : Label not found !!!"));
    line = seek_columns::SeekTabOrderLine(PersonColumnOf(seek_columns::kFound, PersonField::Surname));
  }
  try {
    RunSearch(line);
  } catch (const db::DbError&) {
    // Closing the query makes its Active() false, so the release handlers ignore the grid even
    // though Label49 still shows the earlier count. The error itself goes on to the caller.
    DM->PersonSearch().Close();
    throw;
  }
  LightSortTitle(column);
}

// Takes the current row of the result as the chosen person: shows its values beside the criteria
// and moves the person list to the same id.
void SeekTab::Pick() {
  db::Query& result = DM->PersonSearch();
  if (!result.Active() || result.IsEmpty()) return;
  // Remembered beyond this call: _seekHide refreshes the other pages if an id of 1 or more stands
  // here.
  PS.navigation.SearchPickedPersonId = result.FieldByName(QStringLiteral("Person_id")).AsInteger();
  // Entry i goes to label i of ValueLabels, so the two lists must keep the same order and length.
  // Entry 21, File_objet, lands in Label71 and the last, Famc, in Label110.
  const char* const fields[24] = {"Given",       "Surname",   "Prefix",      "Suffix",     "Nickname",
                                  "Sex",         "Birth_date", "Birth_place", "Death_date", "Death_place",
                                  "Burial_date", "Burial_place", "Afn",       "Ssn",        "Reference",
                                  "Change_date", "Description", "Residence",  "Resid_date", "Resid_place",
                                  "Source",      "File_objet", "Person_id",  "Famc"};
  const QVector<QLabel*> labels = ValueLabels();
  for (int i = 0; i < 24; ++i) labels[i]->setText(result.FieldByName(QLatin1String(fields[i])).AsString());
  const int id = PS.navigation.SearchPickedPersonId;
  if (id < 1) return;
  // Only the list moves; the pages catch up when the tab is left. The current person changes only
  // when the list holds it.
  if (!DM->PersonList().Locate(QStringLiteral("Person_id"), id, PS.navigation.LocateCaseInsensitive))
    Dialogs().Warning(NotFoundMessage(kPersonNotFound, id, PS.French()));
  else if (MainWindow())
    MainWindow()->PersonPicked(id);
}

void SeekTab::DBGrid1MouseUp(Qt::MouseButton, QPoint) {
  if (!PS.database.DatabaseOpen || !DM || !DM->Persons().Active() || DM->Persons().RecordCount() < 1) return;
  // Found is tested as well as the query, because ClearResult sets the count to 0 but leaves the
  // query open. Without this test a release on the emptied grid would pick a row of the old
  // result.
  if (!DM->PersonSearch().Active() || DM->PersonSearch().IsEmpty() || Found() < 1) return;
  Pick();
}

void SeekTab::DBGrid1TitleMouseUp(Qt::MouseButton button, QPoint pos) {
  if (!PS.database.DatabaseOpen || !DM || !DM->Persons().Active() || DM->Persons().RecordCount() < 1) return;
  if (!DM->PersonSearch().Active() || DM->PersonSearch().IsEmpty() || Found() < 1) return;
  if (button != Qt::RightButton) {
    Pick();  // a left release there ends a column drag, and picks as a release on a row does
    return;
  }
  // Asked by position, so the column under the pointer is found wherever it was dragged. A release
  // past the last title gives -1 and sorts nothing.
  const int column = DBGrid1->horizontalHeader()->logicalIndexAt(pos);
  if (column >= 0) Resort(column);
}

// Empties what is on view but neither closes the PersonSearch query nor touches the criteria, so
// the same search can be run again at once.
void SeekTab::ClearResult() {
  Label49->setText(QStringLiteral("0"));
  BitBtn1->setEnabled(false);
  BindGrid(DBGrid1, nullptr);
  for (QLabel* l : ValueLabels()) l->clear();
}

// Each visit starts without a result, while the criteria typed earlier remain. Form14 is hidden
// and loses its title, as no picture belongs to this page.
void SeekTab::_seekShow() {
  if (Form14) {
    Form14->setWindowTitle(QString());
    Form14->hide();
  }
  ClearResult();
  if (MainWindow()) MainWindow()->HighlightTab(this);
}

void SeekTab::_seekHide() {
  // Without an open database or a picked person the other pages have nothing to catch up with. The
  // picked id is not reset here, so leaving the tab again refreshes them again.
  if (!PS.database.DatabaseOpen || PS.navigation.SearchPickedPersonId < 1) return;
  if (MainWindowPort* window = MainWindow()) {
    window->ShowPedigree();
    window->RefreshMultimediaOwner();
    window->ReapplyEventsFilter();
  }
}

void SeekTab::BitBtn6Click() {
  for (QLineEdit* e : Criteria()) e->clear();
  Edit_0_a->setText(QStringLiteral("0"));
  Edit_0_b->setText(QStringLiteral("999999"));
  Edit_16_a->setText(QStringLiteral("0"));
  Edit_16_b->setText(QStringLiteral("999999"));
  ClearResult();
}

// Saves the present widths and sets the columns to 37. Hiding this button afterwards matters: a
// second run would save 37 over the real widths, and BitBtn38Click could no longer bring them
// back.
void SeekTab::BitBtn9Click() {
  QHeaderView* header = DBGrid1->horizontalHeader();
  for (int p = 0; p < kNarrowedPositions; ++p) {
    if (!Resizable(p)) continue;
    const int column = header->logicalIndex(p);
    savedWidths_[p] = DBGrid1->gridColumnWidth(column);
    DBGrid1->setGridColumnWidth(column, kNarrowWidth);
  }
  BitBtn9->hide();
  BitBtn38->show();
}

// Needs the widths saved by BitBtn9Click. The button stays hidden until that has run, so
// savedWidths_ is filled by the time it can be clicked.
void SeekTab::BitBtn38Click() {
  QHeaderView* header = DBGrid1->horizontalHeader();
  for (int p = 0; p < kNarrowedPositions; ++p)
    if (Resizable(p)) DBGrid1->setGridColumnWidth(header->logicalIndex(p), savedWidths_[p]);
  BitBtn9->show();
  BitBtn38->hide();
}

void SeekTab::BitBtn1Click() {
  // Reports() may be null, and the click then does nothing. The button is enabled by a search that
  // found at least one person.
  if (Reports()) Reports()->PreviewPersonsList();
}

}  // namespace kf
