/*
 * Runs the consistency checks from a tool window and shows their findings in one shared grid. A
 * run button's handler puts a CheckRun on the stack, leaves when it was not entered, calls the
 * matching Find function and hands the rows to ShowResult; the CheckRun's destructor then puts the
 * window back in order. What differs between checks, such as titles, widths and whether Cancel is
 * offered, sits in a RunSpec. The duplicate and isolated checks reopen the person list that the
 * main window also shows, so the main window is told before and after. A click on a result row
 * jumps the main window to that person, and hiding the window empties the result.
 */
#include "kinfolio/checks/ChecksWindow.h"

#include <QApplication>
#include <QDate>
#include <QFrame>
#include <QHideEvent>
#include <QMouseEvent>
#include <QScopeGuard>

#include <optional>

#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/MainWindowPort.h"
#include "kinfolio/app/PersonJump.h"
#include "kinfolio/app/PrinterIcon.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/checks/ResultPrint.h"
#include "kinfolio/app/LongCommand.h"
#include "kinfolio/checks/ToolRun.h"
#include "platform/db/Session.h"
#include "platform/dialogs/Connect.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/FormBuilder.h"

namespace kf {

TForm12* Form12 = nullptr;

namespace {

const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);
const QColor kRunningGrey(0x80, 0x80, 0x80);
// Column 0 holds the running number, which leaves ten for the cells of a finding. The duplicate
// check fills all ten: five fields for each of the two persons.
constexpr int kColumns = 11;

QLineEdit* BoundEdit(QWidget* parent, const char* name, int x, int y, const char* text) {
  QLineEdit* e = MakeEdit(parent, name, x, y, 35, 21);
  e->setText(QLatin1String(text));
  e->setStyleSheet(QStringLiteral("QLineEdit { background-color: black; color: white; font-weight: bold; }"));
  return e;
}

QPushButton* RunButton(QWidget* parent, const char* name, int x, int y, int w, int h) {
  QPushButton* b = MakeButton(parent, name, x, y, w, h);
  b->setIcon(parent->style()->standardIcon(QStyle::SP_MediaPlay));
  return b;
}

// The palette is read, changed in one role and set again, so the grid's other colours stay as they
// are.
void SetGridColour(QWidget* grid, const QColor& colour) {
  QPalette p = grid->palette();
  p.setColor(QPalette::Base, colour);
  grid->setPalette(p);
}

// What a check shows: its header in both languages (column 0's empty header first), the widths of
// the eleven columns, and whether it can be cancelled and reloads the person list.
struct RunSpec {
  // The list index is the grid column. A check with fewer than ten titles has a shorter list, and
  // the reader fills up with empty texts.
  QStringList french, english;
  // -1 stands at the columns for which the check has no title.
  std::array<int, kColumns> widths;
  // Brings up the progress bar, the Cancel button and the wait cursor; the end of the run takes
  // them away under the same flag.
  bool cancellable = false;
  // Set for the checks that call ReloadPersonList, which changes the order of the dataset behind
  // the main window's list.
  bool reloadsPersonList = false;
};

// The list starts with an empty text, so the first title lands at index 1, beside the column of
// running numbers. The titles are decoded as UTF-8 because the French ones carry accents.
QStringList Header(std::initializer_list<const char*> titles) {
  QStringList h{QString()};
  for (const char* t : titles) h << QString::fromUtf8(t);
  return h;
}

// Built at the first call and kept, so the reference stays valid; both person blocks repeat the
// same five widths after column 0.
const RunSpec& DuplicateSpec() {
  static const RunSpec s{
      Header({"Id", "Nom", "Prénom", "Né le", "Né à", "ID", "NOM", "PRENOM", "NÉ LE", "NÉ A"}),
      Header({"Id", "Surname", "Given", "Birth date", "Birth place", "ID", "SURNAME", "GIVEN", "BIRTH DATE",
              "BIRTH PLACE"}),
      {30, 40, 100, 100, 80, 145, 40, 100, 100, 80, 145}, true, true};
  return s;
}

const RunSpec& EventDateSpec() {
  static const RunSpec s{Header({"Id personne", "Evénément", "Date indiquée"}),
                         Header({"Person id", "Event", "Date found"}),
                         {30, 100, 100, 300, -1, -1, -1, -1, -1, -1, -1}, false};
  return s;
}

// Returned by value, as the content depends on the check. The parents check leaves the switch and
// is served by the last return; it has two difference columns where the others have one.
RunSpec AgeSpec(AgeCheck check) {
  switch (check) {
    case AgeCheck::Death:
      return {Header({"Id personne", "Nom", "Prénom", "Age lors du décés"}),
              Header({"Person id", "Surname", "Given", "Age at death time"}),
              {30, 70, 200, 200, 150, -1, -1, -1, -1, -1, -1}, true};
    case AgeCheck::Marriage:
      return {Header({"Id personne", "Nom", "Prénom", "Age lors du mariage"}),
              Header({"Person id", "Surname", "Given", "Age at marriage date"}),
              {30, 70, 200, 200, 150, -1, -1, -1, -1, -1, -1}, true};
    case AgeCheck::Spouse:
      return {Header({"Id personne", "Nom", "Prénom", "Différence d'age avec conjoint"}),
              Header({"Person id", "Surname", "Given", "Age difference with spouse"}),
              {30, 70, 200, 200, 150, -1, -1, -1, -1, -1, -1}, true};
    case AgeCheck::Parents:
      break;
  }
  return {Header({"Id personne", "Nom", "Prénom", "Différence d'age du père", "Différence d'age de la mère"}),
          Header({"Person id", "Surname", "Given", "Age difference with father", "Age difference with mother"}),
          {30, 70, 200, 200, 200, 200, -1, -1, -1, -1, -1}, true};
}

const RunSpec& IsolatedSpec() {
  static const RunSpec s{Header({"Id", "Nom", "Prénom", "Né le", "Né à"}),
                         Header({"Id", "Surname", "Given", "Birth date", "Birth place"}),
                         {30, 40, 100, 100, 80, 145, -1, -1, -1, -1, -1}, true, true};
  return s;
}

const RunSpec& SurnameSpec() {
  static const RunSpec s{Header({"Id personne", "Nom", "Prénom"}), Header({"Person id", "Surname", "Given"}),
                         {30, 100, 100, 300, -1, -1, -1, -1, -1, -1, -1}, false};
  return s;
}

const RunSpec& PictureSpec() {
  static const RunSpec s{Header({"Id personne", "Nom", "Prénom", "Photo d'identité non trouvée"}),
                         Header({"Person id", "Surname", "Given", "Identity picture not found"}),
                         {30, 50, 150, 150, 550, -1, -1, -1, -1, -1, -1}, false};
  return s;
}

const RunSpec& MultimediaSpec() {
  static const RunSpec s{Header({"Id personne", "Type", "Libellé", "Fichier multimédia non trouvée"}),
                         Header({"Person id", "Form", "Title", "Multimedia file not found"}),
                         {30, 50, 150, 150, 550, -1, -1, -1, -1, -1, -1}, false};
  return s;
}

}  // namespace

// One run of a check: the start steps in the constructor, the end steps in the destructor, which
// runs whichever way the run ends (also after an error, which then reaches the error box).
class CheckRun {
 public:
  // Saves the window, the button that started the run and a copy of the spec, then sets the stage:
  // empty grid in grey, titles, widths and, where wanted, the means to cancel. The handler must
  // ask entered() before it scans.
  CheckRun(TForm12* window, QPushButton* own, const RunSpec& spec) : w_(window), own_(own), spec_(spec) {
    frame_.emplace();
    // A refused run leaves the window untouched. entered_ stays false, so the destructor skips the
    // end steps too and does not restore a cursor that was never set.
    if (!frame_->entered()) return;
    entered_ = true;
    w_->Label3->clear();
    // The old count goes together with the old rows, so that it does not stand under an empty grid
    // during the scan.
    w_->Label2->setText(QStringLiteral("0"));
    SetGridColour(w_->SG2, kRunningGrey);
    frame_->Pump(true);
    // Told before ReloadPersonList reopens the dataset. The counterpart, PersonListReloaded,
    // follows in the destructor when the list is open then.
    if (spec.reloadsPersonList && MainWindow()) MainWindow()->PersonListReloading();
    const QStringList& header = PS.French() ? spec.french : spec.english;
    // value() gives an empty text past the end of the list, which wipes the titles of a wider
    // check before. After a duplicate run, the surname check has titles up to column 3 and clears
    // columns 4 to 10.
    for (int c = 0; c < kColumns; ++c) w_->SG2->setCell(c, 0, header.value(c));
    w_->BlankResultRows();
    w_->SG2->setRowCount(2);
    for (int c = 0; c < kColumns; ++c)
      w_->SG2->setGridColumnWidth(c, FittedColumnWidth(w_->SG2, spec.widths[size_t(c)], header.value(c)));
    if (spec.cancellable) {
      w_->ProgressBar3->setValue(0);
      w_->ProgressBar3->show();
      w_->BitBtn4->show();
      frame_->KeepLive(w_->BitBtn4);
      // Qt stacks override cursors, so this one needs exactly one restore, which the destructor
      // makes under the same flag.
      QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    frame_->Pump(true);
  }

  ~CheckRun() {
    if (!entered_) return;
    if (spec_.cancellable) {
      QApplication::restoreOverrideCursor();
      w_->ProgressBar3->hide();
      w_->BitBtn4->hide();
    }
    // The person list keeps its new order but comes back to the pedigree page's person.
    if (spec_.reloadsPersonList && DM && DM->PersonList().Active()) {
      // Reopening and scanning have moved the current row, so the person is looked up again by id
      // before the main window hears that the list is ready.
      DM->PersonList().Locate(QStringLiteral("Person_id"), PS.pedigree.CurrentPersonId, false);
      if (MainWindow()) MainWindow()->PersonListReloaded();
    }
    SetGridColour(w_->SG2, w_->palette().color(QPalette::Base));
    // The frame ends first, so that the loop below has the last word on the buttons. The button of
    // the check just run stays off while its result is on show; a run of another check turns it on
    // again, as does a new criterion or bound where the check has one.
    frame_.reset();
    for (QPushButton* b : w_->RunButtons()) b->setEnabled(b != own_);
  }

  bool entered() const { return entered_; }

  // The user of a cancellable scan: its bar shows the progress, Cancel stops it.
  CommandUser* User() {
    // The bar is attached only when a scan asks for its user. The pointer returned refers to this
    // run's frame and must not outlive the run.
    frame_->SetProgressBar(w_->ProgressBar3);
    return &*frame_;
  }

  // The person list in the criterion's order, as the duplicate and isolated scans read it.
  db::Query& ReloadPersonList(int criterion) {
    db::Query& list = DM->PersonList();
    const QString order = DuplicateOrderClause(criterion);
    // Without an order clause the query is made of the select line alone, and the rows come in
    // whatever order the database gives.
    if (order.isEmpty())
      list.Reopen({QStringLiteral("select * from ") + DM->Persons().LogicalName()});
    else
      list.Reopen({QStringLiteral("select * from ") + DM->Persons().LogicalName(), order});
    // The scans read forward from the current row, so they are handed the list at its first one.
    list.First();
    return list;
  }

  void Show(const ResultRows& rows, bool blankRowBelow = false) { w_->ShowResult(rows, blankRowBelow); }

 private:
  TForm12* w_;
  QPushButton* own_;
  // A copy, because AgeSpec returns a temporary that is gone before the destructor needs the
  // flags.
  RunSpec spec_;
  // Optional, so that the destructor can end the frame at a chosen point, before the buttons are
  // enabled, and not only when the members go.
  std::optional<ToolRun> frame_;
  bool entered_ = false;
};

TForm12::TForm12(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form12", QStringLiteral("d"), 1014, 731, Qt::Tool);
  // A font a pixel smaller than the program's, so that the longest titles end before their buttons.
  QFont small = font();
  small.setPixelSize(10);
  setFont(small);

  // The title beside the criteria takes two lines when it needs them.
  Label1 = MakeLabel(this, "Label1", 12, 9, QString(), 156, 28);
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  RG1 = Place(new RadioGroup(this), "RG1", 172, 3, 301, 132);
  QStringList items;
  // One entry per criterion: the index of the chosen item is passed on as the criterion number, 0
  // to 7, so the items must keep the order of the criteria.
  for (int i = 0; i < kDuplicateCriteria; ++i) items << QStringLiteral("Same surname + given");
  RG1->setItems(items);
  RG1->setItemIndex(0);
  BitBtn1 = RunButton(this, "BitBtn1", 488, 11, 21, 21);

  Bevel1 = Place(new QFrame(this), "Bevel1", 532, 1, 2, 199);
  Bevel1->setFrameShape(QFrame::VLine);
  Bevel1->setFrameShadow(QFrame::Sunken);

  Label6 = MakeLabel(this, "Label6", 544, 16);
  BitBtn2 = RunButton(this, "BitBtn2", 713, 10, 21, 21);
  BitBtn2->setToolTip(QStringLiteral("Ex. Dates Format : \"ABT 25 JUL 1852\""));
  Bevel2 = Place(new QFrame(this), "Bevel2", 787, 5, 2, 55);
  Bevel2->setFrameShape(QFrame::VLine);
  Bevel2->setFrameShadow(QFrame::Sunken);
  Label15 = MakeLabel(this, "Label15", 802, 15);
  BitBtn10 = RunButton(this, "BitBtn10", 971, 10, 21, 21);
  Label16 = MakeLabel(this, "Label16", 542, 43);
  BitBtn11 = RunButton(this, "BitBtn11", 714, 38, 17, 21);
  Label17 = MakeLabel(this, "Label17", 803, 43);
  BitBtn12 = RunButton(this, "BitBtn12", 971, 37, 21, 21);

  // The four age rows: label, low bound, "&", high bound, run button.
  struct AgeRow {
    // The pointers lead to the window's own members, which the loop below fills with the widgets
    // it makes.
    QLabel** label;
    const char* labelName;
    QLineEdit** low;
    const char* lowName;
    const char* lowText;
    QLabel** amp;
    const char* ampName;
    QLineEdit** high;
    const char* highName;
    const char* highText;
    QPushButton** button;
    const char* buttonName;
    int top;
  };
  // The texts are the starting bounds, and a difference equal to a bound is not listed: with 0 and
  // 90, an age at death of 90 passes and 91 is listed. The spouse row starts at -20 because that
  // difference can have either sign.
  const AgeRow rows[] = {
      {&Label4, "Label4", &Edit1, "Edit1", "0", &Label5, "Label5", &Edit2, "Edit2", "90", &BitBtn3, "BitBtn3", 65},
      {&Label8, "Label8", &Edit3, "Edit3", "14", &Label9, "Label9", &Edit4, "Edit4", "50", &BitBtn5, "BitBtn5", 91},
      {&Label10, "Label10", &Edit5, "Edit5", "-20", &Label11, "Label11", &Edit6, "Edit6", "20", &BitBtn6, "BitBtn6",
       117},
      {&Label12, "Label12", &Edit7, "Edit7", "15", &Label13, "Label13", &Edit8, "Edit8", "60", &BitBtn7, "BitBtn7",
       143},
  };
  // The offsets line up controls of different heights on one row: for top 65 the label sits at 69,
  // the edits at 65, the "&" at 71 and the button at 63.
  for (const AgeRow& r : rows) {
    *r.label = MakeLabel(this, r.labelName, 544, r.top + 4);
    *r.low = BoundEdit(this, r.lowName, 848, r.top, r.lowText);
    *r.amp = MakeLabel(this, r.ampName, 892, r.top + 6, QStringLiteral("&"));
    *r.high = BoundEdit(this, r.highName, 912, r.top, r.highText);
    *r.button = RunButton(this, r.buttonName, 972, r.top - 2, 21, 21);
  }

  Label14 = MakeLabel(this, "Label14", 8, 154);
  BitBtn9 = RunButton(this, "BitBtn9", 192, 146, 17, 21);
  Label3 = MakeLabel(this, "Label3", 8, 176, QString(), 517, 17);
  Label3->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold; font-size: 13px;"));
  ProgressBar3 = Place(new QProgressBar(this), "ProgressBar3", 544, 176, 381, 17);
  // Matches the progress of a scan, which is counted in hundredths: 50 persons done of 200 show as
  // 25.
  ProgressBar3->setRange(0, 100);
  ProgressBar3->hide();
  BitBtn4 = MakeButton(this, "BitBtn4", 936, 176, 57, 19, QStringLiteral("Cancel"));
  BitBtn4->hide();

  SG2 = Place(new StringGrid(kColumns, 2, this), "SG2", 8, 200, 997, 493);
  SG2->setFixedColor(kMoneyGreen);
  SG2->setSelectionBehavior(QAbstractItemView::SelectRows);
  SG2->setSelectionMode(QAbstractItemView::SingleSelection);
  for (int c = 0; c < kColumns; ++c) SG2->setGridColumnWidth(c, 88);
  // Mouse events of an item view arrive at its viewport, so a filter on the grid itself would not
  // see the clicks on cells.
  SG2->viewport()->installEventFilter(this);

  Label7 = MakeLabel(this, "Label7", 809, 700);
  Label2 = MakeLabel(this, "Label2", 917, 700, QStringLiteral("0"), 60, 15);
  Label2->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-size: 13px;"));
  BitBtn8 = MakeButton(this, "BitBtn8", 977, 695, 25, 25);
  BitBtn8->setIcon(PrinterIcon());

  kf::Connect(BitBtn1, &QPushButton::clicked, this, &TForm12::BitBtn1Click);
  kf::Connect(BitBtn2, &QPushButton::clicked, this, &TForm12::BitBtn2Click);
  kf::Connect(BitBtn3, &QPushButton::clicked, this, &TForm12::BitBtn3Click);
  kf::Connect(BitBtn4, &QPushButton::clicked, this, &TForm12::BitBtn4Click);
  kf::Connect(BitBtn5, &QPushButton::clicked, this, &TForm12::BitBtn5Click);
  kf::Connect(BitBtn6, &QPushButton::clicked, this, &TForm12::BitBtn6Click);
  kf::Connect(BitBtn7, &QPushButton::clicked, this, &TForm12::BitBtn7Click);
  kf::Connect(BitBtn8, &QPushButton::clicked, this, &TForm12::BitBtn8Click);
  kf::Connect(BitBtn9, &QPushButton::clicked, this, &TForm12::BitBtn9Click);
  kf::Connect(BitBtn10, &QPushButton::clicked, this, &TForm12::BitBtn10Click);
  kf::Connect(BitBtn11, &QPushButton::clicked, this, &TForm12::BitBtn11Click);
  kf::Connect(BitBtn12, &QPushButton::clicked, this, &TForm12::BitBtn12Click);
  // A click on the criterion, or a change of a bound, makes its run available again.
  kf::Connect(RG1, &RadioGroup::clicked, this, [this] { BitBtn1->setEnabled(true); });
  const std::pair<QLineEdit*, QPushButton*> edits[] = {{Edit1, BitBtn3}, {Edit2, BitBtn3}, {Edit3, BitBtn5},
                                                       {Edit4, BitBtn5}, {Edit5, BitBtn6}, {Edit6, BitBtn6},
                                                       {Edit7, BitBtn7}, {Edit8, BitBtn7}};
  for (const auto& [edit, button] : edits) {
    // A plain copy for the lambda, since C++17 does not allow it to capture a structured binding.
    QPushButton* b = button;
    kf::Connect(edit, &QLineEdit::textChanged, this, [b] { b->setEnabled(true); });
  }

  // The controls to be off during a run. Cancel is left out because it has to work just then. The
  // list copies the pointers, so it can be made only after the widgets exist.
  QVector<QWidget*> off;
  for (QPushButton* b : RunButtons()) off << b;
  off << BitBtn8 << SG2 << RG1;
  RegisterRunControls(off);
}

// Enables all run buttons, also the one the last run left off: hiding the window has emptied its
// result, so the same check may be wanted again.
void TForm12::ShowReadyToRun() {
  show();
  for (QPushButton* b : RunButtons()) b->setEnabled(true);
}

// General widths in the pattern of a list of two persons; the next run replaces them with those of
// its own spec.
void TForm12::SizeResultColumns() {
  const int widths[11] = {30, 100, 100, 80, 145, 40, 100, 100, 80, 145, 40};
  for (int c = 0; c < 11; ++c) SG2->setGridColumnWidth(c, widths[c]);
}

// The buttons that start a check. Cancel (BitBtn4) and print (BitBtn8) are not among them, so the
// end of a run does not touch their state through this list.
std::array<QPushButton*, 10> TForm12::RunButtons() const {
  return {BitBtn1, BitBtn2, BitBtn3, BitBtn5, BitBtn6, BitBtn7, BitBtn9, BitBtn10, BitBtn11, BitBtn12};
}

void TForm12::BlankResultRows() {
  // Rows that go take their texts with them: what stays is the header and one empty row.
  SG2->setRowCount(1);
  SG2->setRowCount(2);
}

// Expects rows already blanked, as CheckRun's constructor leaves them: a finding with fewer cells
// than columns does not clear the rest of its row.
void TForm12::ShowResult(const ResultRows& rows, bool blankRowBelow) {
  const int count = int(rows.size());
  // Header plus findings, but at least one row below the header. No finding gives 2 rows, five
  // give 6, and 7 with the blank row. This comes before the signals are blocked, because the view
  // must still hear of the new rows.
  SG2->setRowCount(qMax(2, count + 1 + (blankRowBelow ? 1 : 0)));
  // The cells are set without a notice each; the grid is told once, at the end.
  SG2->setUpdatesEnabled(false);
  SG2->model()->blockSignals(true);
  // Also runs when filling the grid throws, which would otherwise leave it mute and frozen. The
  // repaint is asked for explicitly, as the view got no notice of the changed cells.
  const auto restore = qScopeGuard([this] {
    SG2->model()->blockSignals(false);
    SG2->setUpdatesEnabled(true);
    SG2->viewport()->update();
  });
  for (int i = 0; i < count; ++i) {
    const int r = i + 1;
    SG2->setCell(0, r, QString::number(r));
    const ResultCells& cells = rows[size_t(i)];
    // Cells are shifted by one for the running number; any beyond the tenth would have no column
    // and are dropped.
    for (int c = 0; c < cells.size() && c + 1 < kColumns; ++c) SG2->setCell(c + 1, r, cells.at(c));
  }
  WidenNarrowColumnsToTheirCells(SG2);
  // Counts the findings only, without the header or the blank row.
  Label2->setText(QString::number(count));
}

// ---- The runs ------------------------------------------------------------------------------------

void TForm12::BitBtn1Click() {
  CheckRun run(this, BitBtn1, DuplicateSpec());
  if (!run.entered()) return;
  const int criterion = RG1->itemIndex();
  if (criterion < 0 || criterion >= kDuplicateCriteria) QApplication::beep();
  // The same criterion orders the list and compares the persons. FindDuplicates looks at
  // neighbours only, so in another order equal persons could stand apart and be missed.
  run.Show(FindDuplicates(run.ReloadPersonList(criterion), criterion, run.User()));
}

void TForm12::BitBtn2Click() {
  CheckRun run(this, BitBtn2, EventDateSpec());
  if (!run.entered()) return;
  // The current year is the highest one accepted: an event of this year passes, one of next year
  // is listed. This check takes no user and so runs to its end.
  run.Show(FindInvalidEventDates(db::Session::Default(), QDate::currentDate().year()), true);
}

void TForm12::AgeRun(QPushButton* own, AgeCheck check, QLineEdit* low, QLineEdit* high) {
  // Read before the run starts, so that a text that is no number leaves the previous result and
  // the buttons as they are.
  const std::optional<AgeBounds> bounds = ReadBounds(low->text(), high->text());
  if (!bounds) {
    Dialogs().Error(Tr("Les bornes doivent être des nombres.", "The bounds must be numbers."));
    return;
  }
  CheckRun run(this, own, AgeSpec(check));
  if (!run.entered()) return;
  run.Show(FindAgeOutliers(db::Session::Default(), check, *bounds, run.User()));
}

void TForm12::BitBtn3Click() { AgeRun(BitBtn3, AgeCheck::Death, Edit1, Edit2); }
void TForm12::BitBtn5Click() { AgeRun(BitBtn5, AgeCheck::Marriage, Edit3, Edit4); }
void TForm12::BitBtn6Click() { AgeRun(BitBtn6, AgeCheck::Spouse, Edit5, Edit6); }
void TForm12::BitBtn7Click() { AgeRun(BitBtn7, AgeCheck::Parents, Edit7, Edit8); }

void TForm12::BitBtn9Click() {
  CheckRun run(this, BitBtn9, IsolatedSpec());
  if (!run.entered()) return;
  // Here the criterion decides only the order in which the isolated persons are listed, not which
  // ones are found.
  run.Show(FindIsolated(run.ReloadPersonList(RG1->itemIndex()), db::Session::Default(), run.User()));
}

void TForm12::BitBtn10Click() {
  CheckRun run(this, BitBtn10, SurnameSpec());
  if (!run.entered()) return;
  run.Show(FindMissingSurnames(db::Session::Default()));
}

void TForm12::BitBtn11Click() {
  CheckRun run(this, BitBtn11, PictureSpec());
  if (!run.entered()) return;
  run.Show(FindMissingPictures(db::Session::Default(), PS.settings.ProgramDir));
}

void TForm12::BitBtn12Click() {
  CheckRun run(this, BitBtn12, MultimediaSpec());
  if (!run.entered()) return;
  run.Show(FindMissingMultimedia(db::Session::Default(), PS.settings.ProgramDir));
}

// Only leaves a request. The scan notices it when it next polls its user, ends there, and the
// findings up to that point are shown as the result.
void TForm12::BitBtn4Click() { LongCommand::RequestAbort(); }

// ---- Row jump, print, hide -----------------------------------------------------------------------

void TForm12::SG2MouseUp(Qt::MouseButton, QPoint pos) {
  SG2->setEnabled(false);
  // Turns the grid on again on every way out, including the early returns below.
  const auto enableAgain = qScopeGuard([this] { SG2->setEnabled(true); });
  const QModelIndex cell = SG2->indexAt(pos);
  // Clicks beside the cells and on the header row, which is row 0 of the grid, are ignored.
  if (!cell.isValid() || cell.row() < 1) return;
  bool ok = false;
  // Column 1 holds the id in the results. For a pair of duplicates it is the earlier person's; the
  // later one's is in column 6 and is not used for the jump. The empty row gives no number and
  // ends here.
  const int id = SG2->cell(1, cell.row()).toInt(&ok);
  if (!ok || id <= 0 || !MainWindow() || !DM) return;
  MainWindow()->JumpToPerson(id, false, JumpLocate::NoOptions, kPersonNotFound, JumpForm::FoundOnly);
  db::Query& list = DM->PersonList();
  // The jump may not have found the person. The label is filled only when the list now stands on
  // the id clicked, as it would otherwise name somebody else.
  if (!list.Active() || list.IsEmpty() || list.FieldByName(QStringLiteral("Person_id")).AsInteger() != id) return;
  Label3->setText(Tr("Personne séléctionnée : %1 %2 (id %3)", "Selected person : %1 %2 (id %3)",
                     list.FieldByName(QStringLiteral("Surname")).AsString(),
                     list.FieldByName(QStringLiteral("Given")).AsString(), id));
  QApplication::beep();
}

// A PDF file of the result is named after the window's caption.
void TForm12::BitBtn8Click() {
  PrintResultGrid(*SG2, Tr("Outils d'analyse de cohérence", "Tools to analyse coherence"));
}

// Clears the titles as well as the rows, since they belong to the last check and the next one may
// have others.
void TForm12::FormHide() {
  Label2->setText(QStringLiteral("0"));
  BlankResultRows();
  SG2->setRowCount(2);
  for (int c = 0; c < kColumns; ++c) SG2->setCell(c, 0, QString());
  Label3->clear();
}

void TForm12::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // A spontaneous hide comes from the window system, as when the window is minimised, and keeps
  // the result; only a hide by the program itself clears it.
  if (!event->spontaneous()) FormHide();
}

bool TForm12::eventFilter(QObject* watched, QEvent* event) {
  if (watched == SG2->viewport() && event->type() == QEvent::MouseButtonRelease) {
    auto* e = static_cast<QMouseEvent*>(event);
    // The position is relative to the viewport, which is what indexAt expects. The jump is made
    // first, then the event goes on to the base class, so the filter does not swallow the release
    // itself.
    SG2MouseUp(e->button(), e->position().toPoint());
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace kf
