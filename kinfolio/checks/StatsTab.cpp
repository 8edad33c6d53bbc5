/*
 * Fills one grid with either of two results: the persons with many children, or a timeline of
 * lives painted over the grid's cells. Each start button opens a ListRun, which shows progress and
 * restores the tab when it goes out of scope, then fills the rows. HoldsTimeline tells painting,
 * scrolling and the mouse handlers which result the grid holds, and TimelineFirstRow counts the
 * person rows scrolled past. Painting and mouse handling turn positions into rows with that count
 * and the fixed row height, so these must stay in step. Hiding the tab drops the result.
 */
#include "kinfolio/checks/StatsTab.h"

#include <QApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>

#include <optional>

#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/MainWindowPort.h"
#include "kinfolio/app/PersonJump.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/checks/CheckRules.h"
#include "kinfolio/checks/Timeline.h"
#include "kinfolio/app/LongCommand.h"
#include "kinfolio/checks/ToolRun.h"
#include "platform/db/Session.h"
#include "platform/dialogs/Connect.h"
#include "platform/forms/FormBuilder.h"
#include "platform/system/Threads.h"

namespace kf {

namespace {

// Column 0 is the row number and column 1 the person's id in both results. The timeline paints its
// lane over column 6 and reads its bars from columns 7 to 9.
constexpr int kColumns = 11;
const QColor kRunningGrey(0x80, 0x80, 0x80);

void SetGridColour(QWidget* grid, const QColor& colour) {
  QPalette p = grid->palette();
  p.setColor(QPalette::Base, colour);
  grid->setPalette(p);
}

// Gives seven titles; callers read them with value(), which yields an empty text for the columns
// beyond.
QStringList TimelineHeader(int period) {
  return {QString(), QStringLiteral("Id"), Tr("Prénom", "Given"), Tr("Nom", "Surname"), Tr("Né le", "Birth date"),
          Tr("Décédé le", "Death date"), PeriodScale(period)};
}

// Numbers the rows of a table of `width` texts a row, after its first row: 1, 2, ... in the first
// texts, made on threads.
void NumberRows(std::vector<QString>& table, size_t width) {
  const int count = int(table.size() / width) - 1;
  constexpr int kThreads = 4;
  // Rounded up so that four shares cover all rows: 10 rows give shares of 3, 3, 3 and 1. The
  // shares do not overlap, so each thread writes texts of its own and no lock is needed.
  const int share = (count + kThreads - 1) / kThreads;
  ForkJoin(kThreads, [&](int t) {
    for (int i = t * share; i < qMin(count, (t + 1) * share); ++i)
      table[size_t(i + 1) * width] = QString::number(i + 1);
  });
}

// One run of the tab's lists: the grid grey and the progress and abort shown while it goes, all put
// back at its end, whichever way it ends.
class ListRun {
 public:
  // When the frame is not entered, nothing on the tab is touched, and the destructor then restores
  // nothing. Callers must test entered() before going on.
  explicit ListRun(StatsTab* tab) : tab_(tab) {
    frame_.emplace();
    if (!frame_->entered()) return;
    entered_ = true;
    // The stop button has to stay usable while the run goes on.
    frame_->KeepLive(tab_->BitBtn78);
    tab_->Label164->clear();
    tab_->Label166->clear();
    tab_->Label163->setText(QStringLiteral("0"));
    SetGridColour(tab_->SG4, kRunningGrey);
    frame_->Pump(true);
  }
  ~ListRun() {
    if (!entered_) return;
    tab_->ProgressBar4->setValue(0);
    tab_->ProgressBar4->hide();
    tab_->BitBtn78->hide();
    SetGridColour(tab_->SG4, tab_->palette().color(QPalette::Base));
    // The reload moved the list's cursor, so it is put back on the current person before the main
    // window is told that the list is ready.
    if (reloaded_ && DM && DM->PersonList().Active()) {
      DM->PersonList().Locate(QStringLiteral("Person_id"), PS.pedigree.CurrentPersonId, false);
      if (MainWindow()) MainWindow()->PersonListReloaded();
    }
    // The frame ends last, after the grid and the person list are back in order.
    frame_.reset();
  }
  bool entered() const { return entered_; }
  void Pump() { frame_->Pump(true); }
  void ShowProgress() {
    tab_->ProgressBar4->setValue(0);
    tab_->ProgressBar4->show();
    tab_->BitBtn78->show();
  }
  // The user of the scan: its bar shows the progress, the stop button stops it.
  CommandUser* User() {
    frame_->SetProgressBar(tab_->ProgressBar4);
    return &*frame_;
  }
  // Reopens the shared person list with all persons, sorted by name, and returns it at its first
  // row. DM must be set, which the callers check first. The main window is told before the reload
  // here and after it in the destructor.
  db::Query& ReloadPersonList() {
    if (MainWindow()) MainWindow()->PersonListReloading();
    db::Query& list = DM->PersonList();
    list.Reopen({QStringLiteral("select * from ") + DM->Persons().LogicalName(), QStringLiteral("order by Surname, Given")});
    // Set only once Reopen has returned, so if it throws, the destructor does not touch the list.
    reloaded_ = true;
    list.First();
    return list;
  }

 private:
  StatsTab* tab_;
  // Optional so that the destructor can choose the moment at which the frame ends.
  std::optional<ToolRun> frame_;
  bool entered_ = false;
  bool reloaded_ = false;
};

}  // namespace

ToolsGrid::ToolsGrid(StatsTab* tab, QWidget* parent) : StringGrid(kColumns, 2, parent), tab_(tab) {}

void ToolsGrid::paintEvent(QPaintEvent* event) {
  // The cells are painted first, because the timeline is drawn over them.
  StringGrid::paintEvent(event);
  if (!tab_->HoldsTimeline) return;
  QPainter p(viewport());
  tab_->PaintTimeline(p, viewport()->width());
}

// Places the controls in their idle state: progress, stop, period and scroll controls are hidden
// until a run or a finished timeline needs them.
StatsTab::StatsTab(QWidget* parent) : TabSheet(parent) {
  setObjectName(QStringLiteral("_stats"));
  Label161 = MakeLabel(this, "Label161", 12, 9);
  Edit14 = MakeEdit(this, "Edit14", 204, 6, 43);
  Edit14->setText(QStringLiteral("10"));
  Edit14->setStyleSheet(QStringLiteral("QLineEdit { background-color: black; color: white; font-weight: bold; }"));
  BitBtn77 = MakeButton(this, "BitBtn77", 264, 6, 28, 25);
  BitBtn77->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  ProgressBar4 = Place(new QProgressBar(this), "ProgressBar4", 474, 9, 445, 17);
  ProgressBar4->setRange(0, 100);
  ProgressBar4->hide();
  BitBtn78 = MakeButton(this, "BitBtn78", 924, 6, 72, 25, QStringLiteral("Cancel"));
  BitBtn78->hide();

  Label165 = MakeLabel(this, "Label165", 12, 42);
  Label165->setStyleSheet(QStringLiteral("font-weight: bold;"));
  BitBtn88 = MakeButton(this, "BitBtn88", 264, 33, 28, 25);
  BitBtn88->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));

  Label164 = MakeLabel(this, "Label164", 15, 90, QString(), 439, 16);
  Label164->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold; font-size: 13px;"));
  RadioGroup3 = Place(new RadioGroup(this), "RadioGroup3", 456, 81, 265, 34);
  RadioGroup3->setItems({QStringLiteral("0-800"), QStringLiteral("700-1500"), QStringLiteral("1400-2200")});
  RadioGroup3->setColumns(3);
  RadioGroup3->layout()->setContentsMargins(6, 0, 4, 0);
  RadioGroup3->setItemIndex(2);
  RadioGroup3->hide();
  Label166 = MakeLabel(this, "Label166", 726, 93);
  Label166->setStyleSheet(QStringLiteral("color: red; font-size: 11px;"));

  SG4 = Place(new ToolsGrid(this, this), "SG4", 12, 117, 982, 499);
  SG4->setFixedColor(QColor(Qt::yellow));
  // The painting and the mouse handlers divide y by this height to find a row, so all rows must
  // keep it.
  SG4->verticalHeader()->setDefaultSectionSize(kTimelineRowHeight);
  // Rows are scrolled by hiding them in ScrollTimeline. A scroll by the view itself would move
  // them away from the positions that TimelineFirstRow stands for.
  SG4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SG4->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SG4->setAutoScroll(false);
  SG4->setSelectionBehavior(QAbstractItemView::SelectRows);
  SG4->setSelectionMode(QAbstractItemView::SingleSelection);
  // Without tracking, moves would arrive only while a button is pressed, and the text with the
  // birth and death dates would not follow the pointer.
  SG4->setMouseTracking(true);
  // Mouse events of an item view go to its viewport, so the filter sits there and not on the grid.
  SG4->viewport()->installEventFilter(this);
  for (int c = 0; c < kColumns; ++c) SG4->setGridColumnWidth(c, 50);

  Label167 = MakeLabel(this, "Label167", 459, 619);
  Label167->setStyleSheet(QStringLiteral("color: #800000; font-size: 9px;"));
  Label167->hide();
  Label162 = MakeLabel(this, "Label162", 831, 624);
  Label163 = MakeLabel(this, "Label163", 945, 624, QStringLiteral("0"), 50, 15);
  Label163->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));

  struct Scroll {
    QPushButton** button;
    const char* name;
    int x;
    const char* caption;
    int rows;
    QStyle::StandardPixmap arrow;
  };
  // Negative row counts scroll up; the captions show the amount without its sign.
  const Scroll scrolls[] = {
      {&BitBtn89, "BitBtn89", 258, "25", 25, QStyle::SP_ArrowDown},
      {&BitBtn91, "BitBtn91", 315, "100", 100, QStyle::SP_ArrowDown},
      {&BitBtn92, "BitBtn92", 372, "1000", 1000, QStyle::SP_ArrowDown},
      {&BitBtn90, "BitBtn90", 522, "25", -25, QStyle::SP_ArrowUp},
      {&BitBtn93, "BitBtn93", 579, "100", -100, QStyle::SP_ArrowUp},
      {&BitBtn94, "BitBtn94", 636, "1000", -1000, QStyle::SP_ArrowUp},
  };
  for (const Scroll& s : scrolls) {
    *s.button = MakeButton(this, s.name, s.x, 621, 55, 25, QLatin1String(s.caption));
    (*s.button)->setIcon(style()->standardIcon(s.arrow));
    (*s.button)->hide();
    // Copied so that the handler does not refer to the loop's entry, which is gone when the button
    // is clicked.
    const int rows = s.rows;
    kf::Connect(*s.button, &QPushButton::clicked, this, [this, rows] { ScrollTimeline(rows); });
  }

  kf::Connect(BitBtn77, &QPushButton::clicked, this, &StatsTab::BitBtn77Click);
  kf::Connect(BitBtn78, &QPushButton::clicked, this, &StatsTab::BitBtn78Click);
  kf::Connect(BitBtn88, &QPushButton::clicked, this, &StatsTab::BitBtn88Click);
  kf::Connect(RadioGroup3, &RadioGroup::clicked, this, &StatsTab::RadioGroup3Click);
  // The tab filters its own events to learn when it is shown and hidden.
  installEventFilter(this);

  // The stop button is not in this list, since it must work during a run.
  RegisterRunControls({BitBtn77, BitBtn88, RadioGroup3, BitBtn89, BitBtn90, BitBtn91, BitBtn92, BitBtn93, BitBtn94,
                       SG4});
}

// Holds the index within the known periods; no choice, -1, counts as period 0.
int StatsTab::Period() const { return qBound(0, RadioGroup3->itemIndex(), kTimelinePeriods - 1); }

// Rows hidden by ScrollTimeline are shown again first. The scroll position is not reset here, so
// callers that drop a timeline set TimelineFirstRow to 0 themselves.
void StatsTab::BlankGrid() {
  // Rows that go take their texts with them: what stays is the header and one empty row.
  for (int r = 1; r < SG4->rowCount(); ++r) SG4->setRowHidden(r, false);
  SG4->setRowCount(1);
  SG4->setRowCount(2);
}

void StatsTab::FillRows(const ResultRows& rows) {
  const int count = int(rows.size());
  // Done before the model's signals are blocked, because the view must hear of new and removed
  // rows. The minimum of 2 keeps an empty row under the header when nothing was found.
  SG4->setRowCount(qMax(2, count + 1));
  // The cells are set without a notice each; the grid is told once, at the end.
  SG4->setUpdatesEnabled(false);
  SG4->model()->blockSignals(true);
  // The guard lifts the block however the method is left; a model left silent would no longer
  // refresh its view.
  const auto restore = qScopeGuard([this] {
    SG4->model()->blockSignals(false);
    SG4->setUpdatesEnabled(true);
    SG4->viewport()->update();
  });
  for (int i = 0; i < count; ++i) {
    SG4->setCell(0, i + 1, QString::number(i + 1));
    const ResultCells& cells = rows[size_t(i)];
    // Column 0 holds the number, so a finding's texts start in column 1 and at most ten of them
    // fit.
    for (int c = 0; c < cells.size() && c + 1 < kColumns; ++c) SG4->setCell(c + 1, i + 1, cells.at(c));
  }
  WidenNarrowColumnsToTheirCells(SG4);
  Label163->setText(QString::number(count));
}

// Takes the table by value so that its texts can be moved into the grid rather than copied. The
// numbers go in before the move, since the table must not be used after it.
void StatsTab::FillTimeline(std::vector<QString> cells) {
  // The table is laid out as the grid's rows, the header's place first: the grid takes it whole.
  const int count = int(cells.size() / kColumns) - 1;
  NumberRows(cells, kColumns);
  if (count < 1) cells.resize(2 * kColumns);  // the grid keeps one empty row under its header
  SG4->setRows(std::move(cells), 1);
  Label163->setText(QString::number(count));
}

// Lists the persons selected by the number of children typed in Edit14. An early return is enough
// to clean up, because the ListRun restores the tab when it goes out of scope.
void StatsTab::BitBtn77Click() {
  ListRun run(this);
  if (!run.entered() || !DM) return;
  // Cleared before the grid is refilled, so that a repaint during the run does not draw a timeline
  // over the list.
  HoldsTimeline = false;
  TimelineFirstRow = 0;
  RadioGroup3->hide();
  for (QPushButton* b : {BitBtn89, BitBtn90, BitBtn91, BitBtn92, BitBtn93, BitBtn94}) b->hide();
  const QStringList header{QString(),           QStringLiteral("Id"),         Tr("Nom", "Surname"),
                           Tr("Prénom", "Given"), Tr("Né le", "Birth date"), Tr("Né à", "Birth place"),
                           Tr("Enfants", "Children")};
  for (int c = 0; c < kColumns; ++c) SG4->setCell(c, 0, header.value(c));
  BlankGrid();
  // Lets the emptied grid appear before the search starts.
  run.Pump();
  const int widths[kColumns] = {30, 40, 100, 100, 80, 145, 50, -1, -1, -1, -1};
  for (int c = 0; c < kColumns; ++c) SG4->setGridColumnWidth(c, FittedColumnWidth(SG4, widths[c], header.value(c)));
  run.ShowProgress();
  // The search walks the freshly reloaded person list, which is why the run puts the list's cursor
  // back at its end.
  const ResultRows rows =
      FindManyChildren(run.ReloadPersonList(), db::Session::Default(), ReadThreshold(Edit14->text()), run.User());
  FillRows(rows);
}

void StatsTab::BitBtn78Click() {
  // Only asks for the stop; the running scan ends by itself and its ListRun then restores the tab.
  // The button is hidden at once, so the request is made a single time.
  LongCommand::RequestAbort();
  BitBtn78->hide();
}

// Builds the timeline inside an inner block, so that the ListRun has ended before the period
// choice and the scroll buttons are shown. If the run is not entered, the return leaves the whole
// method and those controls stay as they are.
void StatsTab::BitBtn88Click() {
  {
    ListRun run(this);
    if (!run.entered() || !DM) return;
    HoldsTimeline = false;
    TimelineFirstRow = 0;
    // Year 0 means that no marker is set.
    TimelineMarkerYear = 0;
    const QStringList header = TimelineHeader(2);
    for (int c = 0; c < kColumns; ++c) SG4->setCell(c, 0, header.value(c));
      BlankGrid();
    run.Pump();
    // Columns 2 and 3 take their grid line inside their width, so that the lane starts at x 172.
    const int widths[kColumns] = {-1, -1, 71, 101, -1, -1, 4000, -1, -1, -1, -1};
    // The columns given -1 add no width, so the lane begins at 71 + 101 = 172. SG4MouseMove tests
    // for the same 172, so the two must change together.
    for (int c = 0; c < kColumns; ++c) SG4->setGridColumnWidth(c, widths[c]);
    run.ShowProgress();
    FillTimeline(TimelineTable(db::Session::Default(), run.User(), {kColumns, 1, 1}));
    // Set only when the table is complete, so repaints during the run do not read unfinished rows.
    HoldsTimeline = true;
  }
  // Once the run has put its controls back: the period choice and the scroll buttons.
  RadioGroup3->show();
  // Called directly to bring the scale, the scroll buttons and the painting in line with the
  // chosen period; the header above was filled for period 2.
  RadioGroup3Click();
}

void StatsTab::RadioGroup3Click() {
  if (!HoldsTimeline) return;
  SG4->setCell(6, 0, PeriodScale(Period()));
  UpdateScrollButtons();
  SG4->viewport()->update();
}

void StatsTab::UpdateScrollButtons() {
  // The row count includes the header, and top is the grid row shown first under it. With 100
  // persons, unscrolled, rows - top is 101 - 1 = 100: the 25 button down shows, the 100 button
  // does not.
  const int rows = SG4->rowCount(), top = TimelineFirstRow + 1;
  const bool on = HoldsTimeline;
  BitBtn89->setVisible(on && rows - top > 25);
  BitBtn91->setVisible(on && rows - top > 100);
  BitBtn92->setVisible(on && rows - top > 1000);
  // A top above 25 means at least 25 rows were scrolled past, the same condition under which
  // ScrollTimeline accepts a step up.
  BitBtn90->setVisible(on && top > 25);
  BitBtn93->setVisible(on && top > 100);
  BitBtn94->setVisible(on && top > 1000);
}

void StatsTab::ScrollTimeline(int rows) {
  if (!HoldsTimeline) return;
  // A step up larger than the rows scrolled past is refused, not shortened.
  if (rows < 0 && TimelineFirstRow < -rows) return;
  // A step down is shortened so that the last person stays in view: with 101 grid rows the count
  // stops at 99 and row 100 remains.
  const int first = qMin(TimelineFirstRow + rows, qMax(0, SG4->rowCount() - 2));
  SG4->setUpdatesEnabled(false);
  // The rows scrolled past are hidden, so that the header row stays in place.
  for (int r = 1; r < SG4->rowCount(); ++r) SG4->setRowHidden(r, r <= first);
  SG4->setUpdatesEnabled(true);
  TimelineFirstRow = first;
  UpdateScrollButtons();
  SG4->viewport()->update();
}

// Paints in layers: white lanes over the cells' texts, then the bars, then the scale and the
// marker. Position 0 here is the first person row under the header, whereas in SG4MouseMove 0 is
// the header itself.
void StatsTab::PaintTimeline(QPainter& p, int width) {
  const int rows = SG4->rowCount();
  const int period = Period();
  // Only the positions the grid shows are painted.
  const int shown = qMin(rows, SG4->viewport()->height() / kTimelineRowHeight + 1);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  for (int v = 0; v < shown; ++v) p.drawRect(LaneOf(v, width));
  for (int v = 0; v < shown && v < rows - 1; ++v) {
    const int r = TimelineFirstRow + v + 1;
    if (r >= rows) break;
    const TimelineBar bar = BarOf(SG4->cell(7, r), SG4->cell(8, r), SG4->cell(9, r), period, v);
    if (bar.line) {
      // The flat cap ends the line at its end points; other caps would lengthen a life by half the
      // pen's width on each side.
      p.setPen(QPen(bar.colour, 3, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(bar.x1, bar.y, bar.x2, bar.y);
    }
    // Painted after the line, so an impossible life shows as a filled lane.
    if (bar.impossible) {
      p.setPen(Qt::NoPen);
      p.setBrush(kTimelineOlive);
      p.drawRect(LaneOf(v, width).adjusted(1, 0, 0, 0));
    }
  }
  // The scale: the period's centuries at the x of their years, over the header cell's text.
  const int headerBottom = kTimelineRowHeight - 2;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(Qt::yellow));
  p.drawRect(QRect(QPoint(kTimelineLaneLeft + 1, 0), QPoint(width, headerBottom)));
  p.setPen(Qt::black);
  const QFontMetrics fm(SG4->font());
  for (int k = 0; k <= 8; ++k) {
    // One pixel stands for one year: the mark for k = 3 is 300 pixels right of the first and is
    // labelled with the period's start plus 300.
    const int x = kTimelineYearLeft + 100 * k;
    p.drawLine(x, headerBottom - 4, x, headerBottom);
    // This baseline centres the text in the header's height, as ascent and descent share the space
    // left.
    p.drawText(x + 2, (headerBottom + fm.ascent() - fm.descent()) / 2, QString::number(PeriodStart(period) + 100 * k));
  }
  if (MarkerShown(TimelineMarkerYear, period)) {
    const int x = MarkerX(TimelineMarkerYear, period);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(x, kTimelineRowHeight, x, 494);
  }
}

void StatsTab::SG4MouseMove(QPoint pos) {
  const int v = pos.y() / kTimelineRowHeight, r = v + TimelineFirstRow;
  // Position 0 is the header, so persons start at 1, and adding the rows scrolled past gives the
  // grid row. Outside the lane or below the last row the text is cleared.
  if (HoldsTimeline && v >= 1 && r < SG4->rowCount() && pos.x() >= 172 && pos.x() < 900)
    Label166->setText(Tr("Né : %1         Décédé : %2", "Born : %1         Dead : %2", SG4->cell(4, r),
                         SG4->cell(5, r)));
  else
    Label166->clear();
  // The label must be fitted before the move below, which reads its width. 726 is the label's
  // place from the constructor, used again for short texts.
  FitLabel(Label166);
  // A long text moves left rather than run past the tab's edge.
  Label166->move(qMax(0, qMin(726, width() - Label166->width() - 4)), Label166->y());
}

// Jumps to the clicked person for both results, and for the timeline also handles the year marker.
// The grid stays disabled during the jump, so a second click cannot start another one, and the
// guard enables it on each way out.
void StatsTab::SG4MouseUp(Qt::MouseButton button, QPoint pos) {
  SG4->setEnabled(false);
  const auto enableAgain = qScopeGuard([this] { SG4->setEnabled(true); });
  const QModelIndex cell = SG4->indexAt(pos);
  const int row = cell.isValid() ? cell.row() : -1;
  bool ok = false;
  // A click on the header, beside the rows or on the empty row gives no valid number, so no jump
  // follows.
  const int id = row >= 1 ? SG4->cell(1, row).toInt(&ok) : 0;
  if (ok && id > 0 && MainWindow() && DM) {
    MainWindow()->JumpToPerson(id, false, JumpLocate::NoOptions, kPersonNotFound, JumpForm::FoundOnly);
    db::Query& list = DM->PersonList();
    // The jump may not find the person, so the label names one only if the list really stands on
    // the clicked id.
    if (list.Active() && !list.IsEmpty() && list.FieldByName(QStringLiteral("Person_id")).AsInteger() == id) {
      Label164->setText(Tr("Personne séléctionnée : %1 %2 (id %3)", "Selected person : %1 %2 (id %3)",
                           list.FieldByName(QStringLiteral("Surname")).AsString(),
                           list.FieldByName(QStringLiteral("Given")).AsString(), id));
      QApplication::beep();
    }
  }
  if (!HoldsTimeline) return;
  // The marker: a left click on the scale sets its year, a right click takes it away.
  if (row == 0 && cell.column() == 6) {
    if (button == Qt::LeftButton) TimelineMarkerYear = MarkerYearAt(pos.x(), Period());
    if (button == Qt::RightButton) TimelineMarkerYear = 0;
  }
  // The label follows the marker after each click and is hidden while the year is 0.
  Label167->setText(QString::number(TimelineMarkerYear));
  FitLabel(Label167);
  Label167->setVisible(TimelineMarkerYear > 0);
  SG4->viewport()->update();
}

// The period choice and the scroll buttons belong to a timeline, and the hide handler has dropped
// any earlier one.
void StatsTab::_statsShow() {
  SG4->setFixedColor(QColor(Qt::yellow));
  RadioGroup3->hide();
  for (QPushButton* b : {BitBtn89, BitBtn90, BitBtn91, BitBtn92, BitBtn93, BitBtn94}) b->hide();
}

void StatsTab::_statsHide() {
  Label164->clear();
  Label166->clear();
  Label163->setText(QStringLiteral("0"));
  // Cleared before the grid is emptied, so that no repaint looks for bars in blank rows.
  HoldsTimeline = false;
  TimelineFirstRow = 0;
  BlankGrid();
  for (int c = 0; c < kColumns; ++c) SG4->setCell(c, 0, QString());
}

// Both filters are installed after SG4 was created, which this method needs because it reads the
// grid's viewport.
bool StatsTab::eventFilter(QObject* watched, QEvent* event) {
  // Spontaneous events come from the window system, for example when the window is minimised. They
  // are passed over so that the result survives; a change of tab clears it.
  if (watched == this && !event->spontaneous()) {
    if (event->type() == QEvent::Show) _statsShow();
    if (event->type() == QEvent::Hide) _statsHide();
  } else if (watched == SG4->viewport()) {
    if (event->type() == QEvent::MouseMove)
      SG4MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
    else if (event->type() == QEvent::MouseButtonRelease) {
      auto* e = static_cast<QMouseEvent*>(event);
      SG4MouseUp(e->button(), e->position().toPoint());
    }
  }
  // Passed on in all cases, so the grid still does its own selection on the same mouse events.
  return TabSheet::eventFilter(watched, event);
}

}  // namespace kf
