// The events tab's widgets: the constructor builds the events grid, its filters and the event editor.
// Its handlers are in EventsTabHandlers.cpp, its language rows in EventsTabTexts.cpp.
#include "kinfolio/records/EventsTab.h"

#include "kinfolio/records/RecordListTab.h"
#include "platform/dialogs/Connect.h"
#include "kinfolio/records/RecordsShared.h"
#include "platform/forms/FormBuilder.h"
#include "platform/forms/TypedCase.h"

#include <QEvent>

#include <functional>

namespace kf {

// Must stay outside the unnamed namespace below: declared in there, it would name a function local
// to this source file and the call in the constructor would not link.
void ConnectEventsHandlers(EventsTab* tab);

namespace {

// Runs `placed` after each resize of the watched widget (the count's caption, fitted to its text in
// each language).
class ResizeHook : public QObject {
 public:
  // The hook is a child of the widget it watches, so Qt deletes it with that widget and nobody has
  // to keep the pointer.
  ResizeHook(QWidget* widget, std::function<void()> placed) : QObject(widget), placed_(std::move(placed)) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The widget already has its new size when Qt delivers a Resize event, so the callback can
    // measure it. The event is then passed on, not swallowed.
    if (event->type() == QEvent::Resize) placed_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> placed_;
};

// The spouse picker: its list is rebuilt each time it drops down.
class SpouseComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  std::function<void()> onDropDown;
  void showPopup() override {
    // Runs before the base class opens the popup, so the list that appears is the rebuilt one.
    // With no callback set, the box drops down with the items it has.
    if (onDropDown) onDropDown();
    QComboBox::showPopup();
  }
};

}  // namespace

EventsTab::EventsTab(QWidget* parent) : TabSheet(parent) {
  setObjectName(QStringLiteral("_events"));
  DBGrid9 = Place(new DBGrid(this), "DBGrid9", 4, 4, 981, 290);
  DBGrid9->setDataSource(QStringLiteral("DataSource3"));
  // The column captions in EventsTabTexts.cpp are given by position, not by field name, so adding
  // or moving a column here needs the same change there.
  DBGrid9->setColumns({{QStringLiteral("Person_id"), {}, -1},
                       {QStringLiteral("Event"), {}, 69},
                       {QStringLiteral("Date_ev"), {}, 126},
                       {QStringLiteral("Place"), {}, 270},
                       {QStringLiteral("Note"), {}, -1},
                       {QStringLiteral("Source"), {}, 74},
                       {QStringLiteral("Spouse"), {}, -1},
                       {QStringLiteral("Libelle"), {}, 400}});
  DBGrid9->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid9->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Label156 = MakeLabel(this, "Label156", 850, 300);
  Label155 = MakeLabel(this, "Label155", 952, 300, QStringLiteral("0"), 33, 15);
  Label155->setAlignment(Qt::AlignRight);
  Label155->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  // Installed after Label155 exists, so that a resize of the caption during the rest of the
  // construction finds both labels in place.
  new ResizeHook(Label156, [this] { PlaceEventCount(); });
  RadioGroup1 = Place(new RadioGroup(this), "RadioGroup1", 4, 298, 330, 58);
  // The order fixes the indexes: 0 is the selected person, 1 is all events. The language rows
  // replace these texts by the same indexes.
  RadioGroup1->setItems({QStringLiteral("Show events for the selected person"), QStringLiteral("Show all events")});
  RadioGroup1->setItemIndex(0);
  CheckBox30 = MakeCheckBox(this, "CheckBox30", 350, 300, 220, QStringLiteral("Warning for dates format"));
  CheckBox30->setChecked(true);

  // The event-type boxes of the type filter, three columns of ten; shown only for that filter.
  QCheckBox** boxes[29] = {&CheckBox1,  &CheckBox2,  &CheckBox3,  &CheckBox4,  &CheckBox5,  &CheckBox6,
                           &CheckBox7,  &CheckBox8,  &CheckBox9,  &CheckBox10, &CheckBox11, &CheckBox12,
                           &CheckBox13, &CheckBox14, &CheckBox15, &CheckBox16, &CheckBox17, &CheckBox18,
                           &CheckBox19, &CheckBox20, &CheckBox21, &CheckBox22, &CheckBox23, &CheckBox24,
                           &CheckBox25, &CheckBox26, &CheckBox27, &CheckBox28, &CheckBox29};
  MakeSeries("CheckBox", 1, kEventTypeBoxCount, [&](int i, const char* name) {
    const EventTypeBox& type = EventTypeBoxes()[size_t(i)];
    *boxes[i] = MakeCheckBox(this, name, 600 + (i / 10) * 130, 364 + (i % 10) * 22, 125);
    (*boxes[i])->setToolTip(i == 26 ? QStringLiteral("SLGC, SLGS") : type.tags.join(QStringLiteral(", ")));
    (*boxes[i])->setStyleSheet(type.religious ? QStringLiteral("color: maroon;") : QStringLiteral("color: navy;"));
    (*boxes[i])->setChecked(true);
    (*boxes[i])->hide();
  });
  BitBtn40 = MakeButton(this, "BitBtn40", 860, 584, 120, 25, QStringLiteral("Check / Uncheck"));
  BitBtn40->hide();

  Label75 = MakeLabel(this, "Label75", 350, 326, QString(), 480, 16);
  Label75->setStyleSheet(QStringLiteral("font-weight: bold;"));

  // The detail panel: for each line a caption, the read-only view of the selected row, and the edits
  // of modify mode (bound) and of create mode (plain) in the same place.
  const int lx = 4, fx = 110, y0 = 366, dy = 26;
  // Top of panel line i: row(6) is 366 + 6 * 26 = 522. Captions and read-only texts add 3, which
  // centres their 15 pixels on the 21 pixel height of the combo boxes.
  auto row = [&](int i) { return y0 + i * dy; };
  Label86 = MakeLabel(this, "Label86", lx, row(0) + 3);
  Label95 = MakeLabel(this, "Label95", fx, row(0) + 3, QString(), 480, 15);
  Label81 = MakeLabel(this, "Label81", lx, row(1) + 3);
  Label153 = MakeLabel(this, "Label153", fx, row(1) + 3, QString(), 200, 15);
  Label153->setStyleSheet(QStringLiteral("font-weight: bold;"));
  DBText4 = Place(new DBText(this), "DBText4", fx, row(1) + 3, 100, 15);
  DBText4->setDataSource(QStringLiteral("DataSource3"));
  DBText4->setDataField(QStringLiteral("Event"));
  DBText4->hide();
  ComboBox1 = Place(new QComboBox(this), "ComboBox1", fx, row(1), 200, 21);
  ComboBox1->setMaxVisibleItems(25);
  Label154 = MakeLabel(this, "Label154", 320, row(1) + 3);
  ComboBox3 = Place(new QComboBox(this), "ComboBox3", 440, row(1), 150, 21);
  ComboBox3->setMaxVisibleItems(15);
  auto text = [this](const char* name, const char* field, int x, int y, int w) {
    auto* t = Place(new DBText(this), name, x, y + 3, w, 15);
    t->setDataSource(QStringLiteral("DataSource3"));
    t->setDataField(QLatin1String(field));
    return t;
  };
  // The plain edits of create mode have no bound field, so the length limit is set here by hand;
  // Edit3 gets the 40 that the tooltip of DBEdit6 announces.
  auto edit = [this](const char* name, int x, int y, int w, int maxLength) {
    QLineEdit* e = MakeEdit(this, name, x, y, w);
    e->setMaxLength(maxLength);
    return e;
  };
  Label82 = MakeLabel(this, "Label82", lx, row(2) + 3);
  DBText1 = text("DBText1", "Date_ev", fx, row(2), 300);
  DBEdit6 = MakeDBEdit(this, "DBEdit6", fx, row(2), 200, "DataSource3", "Date_ev");
  DBEdit6->setToolTip(QStringLiteral("40 max.  Format : 8 FEB 1825"));
  Edit3 = edit("Edit3", fx, row(2), 200, 40);
  // The cast gives both list elements the same type, without which the loop's list would not
  // compile.
  for (QLineEdit* date : {static_cast<QLineEdit*>(DBEdit6), Edit3}) SetUpperCase(date);
  Label83 = MakeLabel(this, "Label83", lx, row(3) + 3);
  DBText2 = text("DBText2", "Place", fx, row(3), 480);
  DBEdit7 = MakeDBEdit(this, "DBEdit7", fx, row(3), 480, "DataSource3", "Place");
  Edit4 = edit("Edit4", fx, row(3), 480, 70);
  Label84 = MakeLabel(this, "Label84", lx, row(4) + 3);
  DBText3 = text("DBText3", "Source", fx, row(4), 200);
  DBEdit8 = MakeDBEdit(this, "DBEdit8", fx, row(4), 200, "DataSource3", "Source");
  Edit5 = edit("Edit5", fx, row(4), 200, 30);
  Label113 = MakeLabel(this, "Label113", lx, row(5) + 3);
  DBText21 = text("DBText21", "Libelle", fx, row(5), 480);
  DBEdit19 = MakeDBEdit(this, "DBEdit19", fx, row(5), 480, "DataSource3", "Libelle");
  Edit1 = edit("Edit1", fx, row(5), 480, 80);
  Label85 = MakeLabel(this, "Label85", lx, row(6) + 3);
  Label94 = MakeLabel(this, "Label94", fx, row(6) + 3, QString(), 480, 15);
  auto* spouses = new SpouseComboBox(this);
  // ComboBox2 keeps this same object as a plain QComboBox; showPopup is virtual, so the callback
  // still runs through that pointer.
  spouses->onDropDown = [this] { ComboBox2DropDown(); };
  ComboBox2 = Place<QComboBox>(spouses, "ComboBox2", fx, row(6), 480, 21);
  ComboBox2->setEditable(true);
  ComboBox2->setMaxVisibleItems(50);
  // Text typed into the editable box never becomes an item of the list by itself.
  ComboBox2->setInsertPolicy(QComboBox::NoInsert);
  Label93 = MakeLabel(this, "Label93", lx, row(7) + 3);
  DBMemo4 = Place(new DBMemo(this), "DBMemo4", fx, row(7), 480, 48);
  DBMemo4->setDataSource(QStringLiteral("DataSource3"));
  DBMemo4->setDataField(QStringLiteral("Note"));
  DBMemo4->setReadOnly(true);
  DBMemo4->setStyleSheet(BackgroundStyle(255, 255, 192));
  Memo1 = Place(new QPlainTextEdit(this), "Memo1", fx, row(7), 480, 48);

  // Sets the five button members through their addresses, so it has to come before the lines that
  // style or disable them.
  MakeEditButtonRow(this, {{&BitBtn10, "BitBtn10"}, {&BitBtn12, "BitBtn12"}, {&BitBtn11, "BitBtn11"},
                           {&BitBtn25, "BitBtn25"}, {&BitBtn26, "BitBtn26"}});
  BitBtn25->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  // All boxes start ticked.
  std::array<bool, kEventTypeBoxCount> all;
  // A local std::array of bool starts with indeterminate values, so it has to be filled before it
  // is read. The filter's text and the filter itself are then derived from the same ticks and
  // agree from the start.
  all.fill(true);
  EventTypeFilter = EventTypeFilterText(TickedEventTags(all));
  typeFilter_ = EventTypeFilterFor(TickedEventTags(all));
  ApplyBrowseLayout();
  for (QWidget* w : std::initializer_list<QWidget*>{ComboBox2, Label94, Label85}) w->hide();
  // Connected after the starting ticks and choices are set, so that setting them does not set off
  // these handlers.
  ConnectEventsHandlers(this);
  // No database is open yet.
  for (QPushButton* b : {BitBtn10, BitBtn11, BitBtn12}) b->setEnabled(false);
}

void EventsTab::DatabaseOpened() {
  for (QPushButton* b : {BitBtn10, BitBtn11, BitBtn12}) b->setEnabled(true);
}

// Empties the labels and locks the edit buttons in both cases. The filter is switched off and the
// count set to 0 only when the reset is not one made for another database; in that other case both
// are left as they are here. DM may be null, and the filter step is then skipped.
void EventsTab::DatabaseClosed(DatabaseReset reset) {
  for (QLabel* l : {Label75, Label95}) l->clear();
  if (!ResetsForAnotherDatabase(reset)) {
    if (DM) DM->Events().SetFiltered(false);
    ShowEventCount(0);
  }
  for (QPushButton* b : {BitBtn10, BitBtn11, BitBtn12}) b->setEnabled(false);
}

// Element i is the box built with index i in the constructor, so ticks read in this order line up
// with the entries of EventTypeBoxes(). CheckBox30 is left out because it is the date warning, not
// an event type.
std::array<QCheckBox*, kEventTypeBoxCount> EventsTab::TypeBoxes() const {
  return {CheckBox1,  CheckBox2,  CheckBox3,  CheckBox4,  CheckBox5,  CheckBox6,  CheckBox7,  CheckBox8,
          CheckBox9,  CheckBox10, CheckBox11, CheckBox12, CheckBox13, CheckBox14, CheckBox15, CheckBox16,
          CheckBox17, CheckBox18, CheckBox19, CheckBox20, CheckBox21, CheckBox22, CheckBox23, CheckBox24,
          CheckBox25, CheckBox26, CheckBox27, CheckBox28, CheckBox29};
}

// Qt emits toggled for a change made by code too, so this also runs a callback registered below,
// but only if the state really changes.
void EventsTab::ShowDateFormatWarning(bool on) { CheckBox30->setChecked(on); }

void EventsTab::OnDateFormatWarningChanged(std::function<void(bool ticked)> changed) {
  kf::Connect(CheckBox30, &QCheckBox::toggled, this, std::move(changed));
}

// The two lists go to separate pickers: civil types to ComboBox1, religious ones to ComboBox3.
void EventsTab::FillEventTypePickers(const QStringList& civil, const QStringList& religious) {
  records::FillPicker(ComboBox1, civil);
  records::FillPicker(ComboBox3, religious);
}

}  // namespace kf
