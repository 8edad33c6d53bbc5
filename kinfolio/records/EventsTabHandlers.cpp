// The events tab's behaviour: the person and type filters of the event list, the details of the
// selected event with the spouse list, the editor's create, modify, delete and validation, and the
// warning for dates that break the GEDCOM forms. The widgets are built in EventsTabLayout.cpp.
#include <QAbstractScrollArea>
#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>

#include <algorithm>

#include "kinfolio/app/common/EventTypes.h"
#include "kinfolio/app/GedcomDateCheck.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/LargePictureWindow.h"
#include "kinfolio/app/LocalizedMessageBox.h"
#include "kinfolio/app/MainWindowPort.h"
#include "kinfolio/app/PersonJump.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/app/common/StorableText.h"
#include "kinfolio/records/EventsTab.h"

#include <algorithm>
#include "platform/dbaware/DataBinding.h"
#include "platform/dialogs/Connect.h"
#include "platform/dialogs/Dialogs.h"

namespace kf {

namespace {

const QString kPersonId = QStringLiteral("Person_id");
const QString kSpouse = QStringLiteral("Spouse");
const QString kEvent = QStringLiteral("Event");

// Gate of most handlers. The tests run from left to right, so DM is not touched before it is known
// to exist, nor the count read before the table is active.
bool PersonsPresent() { return PS.database.DatabaseOpen && DM && DM->Persons().Active() && DM->Persons().RecordCount() > 0; }

// A field is read only from an active set with rows; without one, Text gives an empty string and
// Number gives 0, so callers need no test of their own.
bool HasRow(db::DataSet& ds) { return ds.Active() && !ds.IsEmpty(); }
QString Text(db::DataSet& ds, const QString& field) { return HasRow(ds) ? ds.FieldByName(field).AsString() : QString(); }
int Number(db::DataSet& ds, const QString& field) { return HasRow(ds) ? ds.FieldByName(field).AsInteger() : 0; }

// The fixed cells of a grid in the colour of a person's sex.
QColor SexColour(const QString& sex) {
  // A sex other than F or M, an empty one included, gets the green.
  if (sex == QLatin1String("F")) return QColor(240, 156, 156);
  if (sex == QLatin1String("M")) return QColor(192, 255, 255);
  return QColor(160, 240, 160);
}

// The person look-up on one person; true when that person exists.
bool LookUpPerson(int personId) {
  // The query stays on the person found, and callers read the name and sex from it. It is one
  // shared query: the next look-up or a drop-down of the spouse list replaces that row, so take
  // what you need first.
  db::Query& q = DM->PersonLookup();
  q.Reopen({QStringLiteral("select * from ") + DM->Persons().LogicalName(), QStringLiteral("where Person_id=:param1")},
           personId);
  return HasRow(q) && !q.Fields(0).AsString().isEmpty();
}

QString MissingSpouseText(int id) {
  return Tr("Le conjoint N° %1 n'existe plus dans la base de données : l'événement garde ce numéro et aucune "
            "famille n'est créée.",
            "Spouse id %1 is not in the database anymore: the event keeps this id and no family is created.", id);
}

// Tab show and hide, key releases in the grid and mouse releases on its rows, and the leaving of the
// two date fields.
class EventsTabWatch : public QObject {
 public:
  // Being a child of the tab, the watch is deleted with it. The tab's grid and both date fields
  // must exist before this runs, as their pointers are taken and filtered here.
  explicit EventsTabWatch(EventsTab* tab)
      : QObject(tab), tab_(tab), tabObject_(tab), grid_(tab->DBGrid9), rows_(tab->DBGrid9->viewport()),
        dateEdit_(tab->DBEdit6), newDateEdit_(tab->Edit3) {
    tab->installEventFilter(this);
    tab->DBGrid9->installEventFilter(this);
    tab->DBGrid9->viewport()->installEventFilter(this);
    tab->DBEdit6->installEventFilter(this);
    tab->Edit3->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // While the tab is being destroyed its children still send events here; the tab is no longer an
    // EventsTab then, and nothing of it may be reached.
    if (!qobject_cast<EventsTab*>(tabObject_)) return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    // Spontaneous show and hide events come from the window system, such as minimising and
    // restoring; they must not rebuild the filter or end the type view.
    if (watched == tabObject_ && !event->spontaneous()) {
      if (type == QEvent::Show) tab_->_eventsShow();
      if (type == QEvent::Hide) tab_->_eventsHide();
    } else if (watched == grid_ && type == QEvent::KeyRelease) {
      // Acting on the release lets the grid move its row on the press first, so the details
      // describe the new row. Keys reach the grid itself, mouse events its viewport.
      tab_->DBGrid9KeyUp();
    } else if (watched == rows_ && type == QEvent::MouseButtonRelease) {
      tab_->DBGrid9MouseUp();
    } else if (type == QEvent::FocusOut && (watched == dateEdit_ || watched == newDateEdit_)) {
      // Leaving the field for another control; a menu or a switch of windows is no exit.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
        if (watched == dateEdit_) tab_->DBEdit6Exit();
        else tab_->Edit3Exit();
      }
    }
    // The event is passed on, so the watched widgets keep their own behaviour.
    return QObject::eventFilter(watched, event);
  }

 private:
  EventsTab* tab_;
  // The same object as tab_, held as a QObject so that the cast in eventFilter can ask what it
  // still is during destruction.
  QObject* tabObject_;
  const QObject *grid_, *rows_, *dateEdit_, *newDateEdit_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// List and type filters

void EventsTab::BindEventControls() {
  // The grid's source tells whether the binding was done, which makes repeated calls cheap. A
  // further data control must be added to the list below, since nothing else in these handlers
  // binds it. DM must exist.
  if (BoundSource(DBGrid9) == &DM->DataSource3) return;
  BindGrid(DBGrid9, &DM->DataSource3);
  for (QWidget* w : std::initializer_list<QWidget*>{DBText1, DBText2, DBText3, DBText4, DBText21, DBEdit6, DBEdit7,
                                                    DBEdit8, DBEdit19, DBMemo4})
    BindField(w, &DM->DataSource3);
}

// Rebuilds the whole tab from the person list and the ticked boxes. It runs when the tab appears,
// when a type box changes and when the check-all button is released.
void EventsTab::_eventsShow() {
  // While the check-all button sets the boxes, each changed box calls in here; the mute flag skips
  // the rebuild, which would otherwise run up to 29 times for one press.
  if (PersonsPresent() && !EventCheckAllMute) {
    BindEventControls();
    if (Form14) Form14->HideForEditorTab();
    db::Query& list = DM->PersonList();
    const QString sex = Text(list, QStringLiteral("Sex"));
    if (MainWindow()) MainWindow()->CurrentPersonSexRead(sex);
    const QString name = Text(list, QStringLiteral("Given")) + QStringLiteral("   ") + Text(list, QStringLiteral("Surname"));
    Label75->setText(name);
    Label95->setText(name);
    // Until the details name someone else, the person line is the list's person.
    OwnerId = Number(list, kPersonId);
    OwnerSex = sex;

    std::array<bool, kEventTypeBoxCount> ticked{};
    const auto boxes = TypeBoxes();
    for (int i = 0; i < kEventTypeBoxCount; ++i) ticked[size_t(i)] = boxes[size_t(i)]->isChecked();
    const QStringList tags = TickedEventTags(ticked);
    // Text and filter come from the same tags, so they stay in step. They are made in the person
    // view too, so that RadioGroup1Click finds typeFilter_ ready when the user switches.
    EventTypeFilter = EventTypeFilterText(tags);
    typeFilter_ = EventTypeFilterFor(tags);

    db::Table& events = DM->Events();
    // The new filter replaces the old one at once, without the whole table shown in between.
    events.SetFilter(RadioGroup1->itemIndex() == 0 ? EventsOfPersonFilter(PS.pedigree.CurrentPersonId) : typeFilter_);
    events.SetFiltered(true);
    // Stays without a value while the table is inactive, which is different from a count of 0; the
    // main window is told either way.
    std::optional<int> count;
    if (events.Active()) count = events.RecordCount();
    if (MainWindow()) MainWindow()->CurrentPersonEventsFiltered(EventsOfPersonFilterText(PS.pedigree.CurrentPersonId), count);
    if (count) {
      ShowEventCount(*count);
      // The details below describe the current row, so the list is put on its first event before
      // them.
      events.First();
    }
    DBGrid9->setTitleColors(SexColour(sex), Qt::black);
    ApplyBrowseLayout();
    // Must be cleared before ShowEventDetails, which uses it to choose between the spouse picker
    // and the plain spouse label.
    EventModifyActive = false;
    ComboBox1->setCurrentIndex(-1);
    ComboBox3->setCurrentIndex(-1);
    ShowEventDetails();
    for (QPushButton* b : {BitBtn10, BitBtn11, BitBtn12}) b->setEnabled(true);
  }
  // Outside the condition: the tab is marked and the grid usable even when there are no persons or
  // the boxes are muted.
  if (MainWindow()) MainWindow()->HighlightTab(this);
  DBGrid9->setEnabled(true);
}

// Leaving the tab ends the type view. The click handler is called so that filter, boxes, widths
// and count follow the changed item; in the person view there is nothing to undo.
void EventsTab::_eventsHide() {
  if (RadioGroup1->itemIndex() == 0) return;
  RadioGroup1->setItemIndex(0);
  RadioGroup1Click();
}

// Switches between the person's events and the typed ones. The type filter is the one _eventsShow
// last built; the boxes are not read again here.
void EventsTab::RadioGroup1Click() {
  const bool person = RadioGroup1->itemIndex() == 0;
  if (DM) {
    db::Table& events = DM->Events();
    events.SetFilter(person ? EventsOfPersonFilter(PS.pedigree.CurrentPersonId) : typeFilter_);
    events.SetFiltered(true);
    if (events.Active()) ShowEventCount(events.RecordCount());
  }
  Label75->setVisible(person);
  for (QCheckBox* b : TypeBoxes()) b->setVisible(!person);
  BitBtn40->setVisible(!person);
  // The grid's right edge goes from 985 to 879 in the type view, and the Libelle column gives up
  // 105 pixels for it.
  DBGrid9->resize(person ? 981 : 875, DBGrid9->height());
  DBGrid9->setGridColumnWidth(7, person ? 400 : 295);
  // Comes after the resize, because the count is placed from the grid's present edge.
  PlaceEventCount();
  // Another filter can leave another row current, or none, so the panel is read anew.
  ShowEventDetails();
}

void EventsTab::ShowEventCount(int count) {
  Label155->setText(QString::number(count));
  PlaceEventCount();
}

void EventsTab::PlaceEventCount() {
  // The caption stands 135 pixels left of the grid's edge (850 and 744 in the two views) unless the
  // count's text needs that room; it then ends 6 pixels before the count.
  const int right = DBGrid9->geometry().right() + 1;
  // Without it the bold font of the style sheet might not be in effect yet and the text would be
  // measured too narrow.
  Label155->ensurePolished();
  const int width = std::max(33, Label155->sizeHint().width());
  Label155->setGeometry(right - width, Label155->y(), width, Label155->height());
  const int textLeft = right - Label155->fontMetrics().horizontalAdvance(Label155->text());
  // With the edge at 985, a count text 20 wide starts at 965. A caption 90 wide could start at
  // 869, so it stays at 850; one 120 wide has to move to 839.
  const int captionLeft = std::min(right - 135, textLeft - 6 - Label156->width());
  Label156->move(captionLeft, Label156->y());
}

// A click shows the details and also moves the person list to the event's person. The details come
// first, since they set EventRowPersonId, which the search uses.
void EventsTab::DBGrid9MouseUp() {
  if (!PersonsPresent()) return;
  ShowEventDetails();
  if (EventRowPersonId > 0 && !DM->PersonList().Locate(kPersonId, EventRowPersonId, PS.navigation.LocateCaseInsensitive))
    Dialogs().Warning(NotFoundMessage(kPersonNotFound, EventRowPersonId, PS.French()));
}

// Keys update the details alone; unlike a click, they leave the person list where it is.
void EventsTab::DBGrid9KeyUp() { ShowEventDetails(); }

// Changes the boxes on the press with the rebuild muted; the release then runs _eventsShow once
// for the final state.
void EventsTab::BitBtn40MouseDown() {
  EventCheckAllMute = true;
  // The stored setting decides, not the boxes' present state: with the setting true, a press
  // unticks them even if the user had unticked some by hand.
  const bool tick = !PS.settings.EventTypeBoxesAllTicked;
  PS.settings.EventTypeBoxesAllTicked = tick;
  for (QCheckBox* b : TypeBoxes()) b->setChecked(tick);
  EventCheckAllMute = false;
}

void EventsTab::BitBtn40MouseUp() { _eventsShow(); }

// ---------------------------------------------------------------------------------------------
// Details of the selected event

void EventsTab::ShowEventDetails() {
  // Works out which of the row's two persons is the owner and which the partner, then fills the
  // spouse line, the person line and the ids that BitBtn25Click saves with.
  if (!PersonsPresent()) return;
  const bool french = PS.French();
  db::Table& events = DM->Events();
  const int rowPerson = Number(events, kPersonId);
  const int rowSpouse = Number(events, kSpouse);
  const QString tag = Text(events, kEvent);
  const bool male = PS.pedigree.CurrentPersonSex == QLatin1String("M");
  const bool couple = IsCoupleEventTag(tag);
  if (couple) {
    // A couple event keeps one partner in Person_id and the other in Spouse. For Person_id 12 and
    // Spouse 30, a male current person gets partner 30 and owner 12; otherwise the partner is 12
    // and the owner 30.
    const int other = male ? rowSpouse : rowPerson;
    // A partner id that names nobody (a deleted person) is kept: the row keeps it unless another
    // spouse is picked.
    ShownSpouseId = other;
    // Id 0 stands for an unknown spouse and needs no look-up; it gets the same text as an id that
    // is not found.
    if (other != 0 && LookUpPerson(other)) {
      db::Query& q = DM->PersonLookup();
      ShownSpouseText = PersonPickText(Text(q, QStringLiteral("Surname")), Text(q, QStringLiteral("Given")),
                                       other, french);
    } else {
      ShownSpouseText = UnknownSpouseText(french);
    }
    // The index is reset first because that can clear the edit text. With no item chosen,
    // PickedSpouse recognises the unchanged line by ShownSpouseText.
    ComboBox2->setCurrentIndex(-1);
    ComboBox2->setEditText(ShownSpouseText);
    Label94->setText(ShownSpouseText);
    ComboBox2->setVisible(EventModifyActive);
    Label94->setVisible(!EventModifyActive);
    Label85->show();
  } else {
    // Cleared so that PickedSpouse cannot match a later text with the spouse of an earlier event.
    ShownSpouseId = 0;
    ShownSpouseText.clear();
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox2, Label94, Label85}) w->hide();
  }

  // This takes the opposite place to the partner chosen above. A single person's event without a
  // Person_id, or an empty list, falls back to the person list's row.
  if (couple) EventRowPersonId = male ? rowPerson : rowSpouse;
  else EventRowPersonId = rowPerson != 0 ? rowPerson : Number(DM->PersonList(), kPersonId);
  if (EventRowPersonId > 0) {
    // Reopens the query that held the partner, whose text has been taken by now. The two look-ups
    // cannot be interleaved.
    if (LookUpPerson(EventRowPersonId)) {
      db::Query& q = DM->PersonLookup();
      const QString surname = Text(q, QStringLiteral("Surname"));
      const QString given = Text(q, QStringLiteral("Given"));
      OwnerId = q.FieldByName(kPersonId).AsInteger();
      OwnerSex = Text(q, QStringLiteral("Sex"));
      Label95->setText(PersonPickText(surname, given, OwnerId, french));
      Label75->setText(AsciiUpper(surname) + QStringLiteral("   ") + AsciiLower(given));
      DBGrid9->setTitleColors(SexColour(OwnerSex), Qt::black);
    } else {
      // The owner is gone from the table; with id 0 BitBtn25Click refuses to save.
      OwnerId = 0;
      OwnerSex.clear();
      Label95->clear();
      Label75->clear();
    }
  }
  Label153->setText(EventDisplayLabel(tag, french));
}

// Fills the list each time it opens, so it follows the owner's sex and the present persons.
void EventsTab::ComboBox2DropDown() {
  if (!PS.database.DatabaseOpen || !DM) return;
  // The partners offered are of the other sex than the person the event is stored for.
  const QString where = OwnerSex == QLatin1String("F")   ? QStringLiteral("where Sex = 'M'")
                        : OwnerSex == QLatin1String("M") ? QStringLiteral("where Sex = 'F'")
                                                         : QStringLiteral("where Sex = 'z'");
  db::Query& q = DM->PersonLookup();
  // The numbers are positions in the select: Surname, then Given, then Birth_date, which puts
  // namesakes in order of birth. The reopening discards the row of an earlier look-up.
  q.Reopen({QStringLiteral("select Person_id, Surname, Given, Birth_date from ") + DM->Persons().LogicalName(), where,
            QStringLiteral("order by 2, 3, 4")});
  // Saved before clear(), which also empties the edit line.
  const QString typed = ComboBox2->currentText();
  const bool french = PS.French();
  ComboBox2->clear();
  for (q.First(); !q.Eof(); q.Next()) {
    if (q.Fields(0).AsString().isEmpty()) continue;
    const int id = q.Fields(0).AsInteger();
    // The id travels as item data, so PickedSpouse never has to parse it out of the text.
    ComboBox2->addItem(PersonPickText(q.Fields(1).AsString(), q.Fields(2).AsString(), id, french), id);
  }
  ComboBox2->addItem(UnknownSpouseItem(french), 0);
  // What the line showed stays until the user picks a row.
  ComboBox2->setCurrentIndex(-1);
  ComboBox2->setEditText(typed);
}

// Marriage and divorce need a partner, so those labels, in either language, bring up the spouse
// line. The date and place typed so far are dropped with each change of type.
void EventsTab::ComboBox1Select() {
  const QString t = ComboBox1->currentText();
  const bool couple = t == QLatin1String("Marriage") || t == QLatin1String("Mariage") || t == QLatin1String("Divorce");
  ComboBox2->setVisible(couple);
  Label85->setVisible(couple);
  for (QLineEdit* e : {Edit3, Edit4}) {
    e->clear();
    e->setEnabled(true);
  }
  // One picker at a time holds a type: BitBtn25Click reads ComboBox3 only if ComboBox1 is empty.
  // This call does not come back as a selection, since activated is sent for the user's choices
  // alone.
  ComboBox3->setCurrentIndex(-1);
}

// Counterpart of ComboBox1Select for the other picker; its types have no partner here, so the
// spouse line is hidden.
void EventsTab::ComboBox3Select() {
  ComboBox2->hide();
  Label85->hide();
  for (QLineEdit* e : {Edit3, Edit4}) {
    e->clear();
    e->setEnabled(true);
  }
  ComboBox1->setCurrentIndex(-1);
}

// ---------------------------------------------------------------------------------------------
// Layouts of the detail panel

void EventsTab::ApplyBrowseLayout() {
  // Leaves the spouse line, the buttons' enabled state and the grid alone: these depend on the
  // event and on what has just ended, so each caller sets them.
  for (QWidget* w : std::initializer_list<QWidget*>{DBText1, DBText2, DBText3, Label153, DBText21, DBMemo4}) w->show();
  DBMemo4->setReadOnly(true);
  for (QWidget* w : std::initializer_list<QWidget*>{Label154, DBEdit6, DBEdit7, DBEdit8, DBEdit19, BitBtn25, BitBtn26,
                                                    ComboBox1, ComboBox3, Edit1, Edit3, Edit4, Edit5, Memo1})
    w->hide();
}

// Swaps in the data-bound fields, so typing here works on the row of the events table itself,
// unlike the create layout.
void EventsTab::ApplyModifyLayout() {
  for (QWidget* w : std::initializer_list<QWidget*>{DBText1, DBText2, DBText3, DBText21, Label154, ComboBox1,
                                                    ComboBox3, Edit1, Edit3, Edit4, Edit5, Memo1, Label94, BitBtn26})
    w->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{Label153, DBEdit6, DBEdit7, DBEdit8, DBEdit19, DBMemo4, BitBtn25})
    w->show();
  DBEdit6->setEnabled(true);
  DBEdit7->setEnabled(true);
  DBMemo4->setReadOnly(false);
  // Read from the row, because the type pickers are hidden in this mode and the type stays as it
  // is.
  const bool couple = IsCoupleEventTag(Text(DM->Events(), kEvent));
  ComboBox2->setVisible(couple);
  Label85->setVisible(couple);
  // With the grid disabled the user cannot move to another row, and no second action can start,
  // until the editor is closed.
  for (QWidget* w : std::initializer_list<QWidget*>{BitBtn10, BitBtn11, BitBtn12, DBGrid9}) w->setEnabled(false);
}

// Shows plain fields that are not bound to the table, so cancelling needs no undo: nothing is
// appended before BitBtn25Click. The spouse line stays hidden until a couple type is picked.
void EventsTab::ApplyCreateLayout() {
  for (QWidget* w : std::initializer_list<QWidget*>{DBText1, DBText2, DBText3, DBText21, Label153, DBEdit6, DBEdit7,
                                                    DBEdit8, DBEdit19, DBMemo4, Label94, ComboBox2, Label85})
    w->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{Label154, ComboBox1, ComboBox3, Edit1, Edit3, Edit4, Edit5, Memo1,
                                                    BitBtn25, BitBtn26})
    w->show();
  ComboBox1->setCurrentIndex(-1);
  ComboBox3->setCurrentIndex(-1);
  for (QLineEdit* e : {Edit1, Edit3, Edit4, Edit5}) e->clear();
  Memo1->clear();
  // An empty line without an item means id 0 to PickedSpouse, so a new couple event starts with an
  // unknown spouse rather than the one shown before.
  ComboBox2->setCurrentIndex(-1);
  ComboBox2->setEditText(QString());
  for (QWidget* w : std::initializer_list<QWidget*>{BitBtn10, BitBtn11, BitBtn12, DBGrid9}) w->setEnabled(false);
}

// ---------------------------------------------------------------------------------------------
// Editor

void EventsTab::BitBtn10Click() {
  // Without a row, or with a row that has no type, there is nothing to modify and the panel stays
  // in browse mode.
  if (!DM || Text(DM->Events(), kEvent).isEmpty()) return;
  EventModifyActive = true;
  editMode_ = EditMode::Modify;
  ApplyModifyLayout();
}

void EventsTab::BitBtn12Click() {
  // A new event needs an owner from the person tables, so without persons the editor does not
  // open.
  if (!PersonsPresent()) return;
  ApplyCreateLayout();
  EventModifyActive = false;
  editMode_ = EditMode::Create;
}

// Returns to browsing by undoing the disabling that ApplyCreateLayout did. The spouse line stays
// hidden until ShowEventDetails fills it for a row again.
void EventsTab::BitBtn26Click() {
  ApplyBrowseLayout();
  for (QWidget* w : std::initializer_list<QWidget*>{ComboBox2, Label94, Label85}) w->hide();
  EventModifyActive = false;
  for (QWidget* w : std::initializer_list<QWidget*>{BitBtn10, BitBtn11, BitBtn12, DBGrid9}) w->setEnabled(true);
  // Any mode but Create makes BitBtn25Click treat its work as a modify, so Create must not be left
  // standing.
  editMode_ = EditMode::Modify;
}

// Deletes the current row after a confirmation; a refusal changes nothing. The count and the
// details are refreshed afterwards, as another row or none may be current.
void EventsTab::BitBtn11Click() {
  if (!PS.database.DatabaseOpen || !DM || !HasRow(DM->Events())) return;
  if (!ConfirmDeletion(Tr("L'événement selectionné va etre supprimé\nLes données correspondantes seront definitivement "
                          "perdues\n\nContinuer ?",
                          "The currently selected event will be deleted\nALL DATA WILL DEFINITELY BE LOST.\n\nProceed ?")))
    return;
  db::Table& events = DM->Events();
  events.Delete();
  editMode_ = EditMode::Delete;
  ShowEventCount(events.RecordCount());
  ShowEventDetails();
}

// Tries four sources in order, and the order decides when one text fits several. On false, id
// keeps the caller's value.
bool EventsTab::PickedSpouse(int& id) const {
  const QString text = ComboBox2->currentText();
  // A person picked from the list, then the spouse the panel showed, then a text typed as an item reads.
  const int picked = ComboBox2->currentIndex();
  // The index alone is not enough: after picking a row the user can type over it, and the text
  // then no longer belongs to that item.
  if (picked >= 0 && ComboBox2->itemText(picked) == text) {
    id = ComboBox2->itemData(picked).toInt();
    return true;
  }
  // Keeps the id of a partner who was deleted: with Spouse 30 gone, the line shows the unknown
  // text, and leaving it untouched still gives 30, not 0.
  if (!ShownSpouseText.isEmpty() && text == ShownSpouseText) {
    id = ShownSpouseId;
    return true;
  }
  if (text.isEmpty()) {
    id = 0;
    return true;
  }
  // Accepts a typed text only if it equals a whole item; part of a name is refused instead of
  // guessed.
  const int item = ComboBox2->findText(text, Qt::MatchExactly);
  if (item < 0) return false;
  id = ComboBox2->itemData(item).toInt();
  return true;
}

// Saves a creation or a modify: checks first, then the event with its couple's family, then the
// person's fields, and the commit last. The refusals return before the browse layout is restored,
// so the editor stays open with its values.
void EventsTab::BitBtn25Click() {
  if (!PersonsPresent()) return;
  db::Table& events = DM->Events();
  const bool creating = editMode_ == EditMode::Create;
  // The person and the partner are the ids the panel shows, never read back from its texts.
  const int owner = OwnerId;
  const QString ownerSex = OwnerSex;
  if (owner <= 0) {
    Dialogs().Error(Tr("Aucune personne n'est choisie pour cet événement.", "No person is chosen for this event."));
    return;
  }
  // A typed text the tables cannot store: nothing is written, the editor keeps the typed values.
  const bool storable =
      creating ? CheckStorableText(nullptr, PS.French(),
                                   {{QStringLiteral("Date_ev"), Edit3->text()}, {QStringLiteral("Place"), Edit4->text()},
                                    {QStringLiteral("Source"), Edit5->text()}, {QStringLiteral("Libelle"), Edit1->text()},
                                    {QStringLiteral("Note"), Memo1->toPlainText()}})
               : CheckStorableText(&events, PS.French());
  if (!storable) return;
  // The event, its couple's family and the owner's date fields are written together: a failure of
  // any of them leaves none.
  db::Session::BatchScope batch(events.GetSession());
  // The batch covers the tables but not this counter in memory, so its value is kept for the case
  // that the batch is dropped. The returns below leave without a commit too.
  const int lastFamilyBefore = PS.ids.LastFamilyId;
  QString copyTag, copyDate, copyPlace;
  if (creating) {
    // The select handlers empty the other picker, so at most one text is a choice; with neither
    // chosen, the code comes out empty and is refused.
    const QString picked = ComboBox1->currentText().isEmpty() ? ComboBox3->currentText() : ComboBox1->currentText();
    const QString code = EventTagFromLabel(picked);
    if (code.isEmpty()) {
      Dialogs().Error(Tr("Choisissez le type de l'événement.", "Choose the type of the event."));
      return;
    }
    const bool couple = IsCoupleEventTag(code);
    int spouse = 0;
    if (couple && !PickedSpouse(spouse)) {
      Dialogs().Error(Tr("Choisissez le conjoint dans la liste.", "Choose the spouse from the list."));
      return;
    }
    const Couple pair = CoupleOf(owner, ownerSex, spouse);
    // Checked before Append, so a refusal leaves no half-filled row. Id 0, the unknown spouse, is
    // accepted without a look-up.
    const bool spouseExists = spouse == 0 || LookUpPerson(spouse);
    if (!spouseExists) {
      Dialogs().Error(MissingSpouseText(spouse));
      return;
    }
    events.Append();
    // The husband goes to Person_id and the wife to Spouse whoever the owner is; ShowEventDetails
    // relies on this to tell the two apart by sex.
    events.FieldByName(kPersonId).SetAsInteger(couple ? pair.husband : owner);
    events.FieldByName(kEvent).SetAsString(code);
    events.FieldByName(QStringLiteral("Date_ev")).SetAsString(Edit3->text());
    events.FieldByName(QStringLiteral("Place")).SetAsString(Edit4->text());
    events.FieldByName(QStringLiteral("Note")).SetAsString(Memo1->toPlainText());
    events.FieldByName(QStringLiteral("Source")).SetAsString(Edit5->text());
    events.FieldByName(kSpouse).SetAsInteger(couple ? pair.wife : 0);
    events.FieldByName(QStringLiteral("Libelle")).SetAsString(Edit1->text());
    events.Post();
    // Counted after the post and under the filter in force, so the number matches what the grid
    // lists.
    ShowEventCount(events.RecordCount());
    ShowEventDetails();
    if (couple) EnsureCoupleFamily(DM->CoupleFamilies(), DM->Families(), pair, PS.ids.LastFamilyId);
    // Kept outside the branch so that both paths can hand the same three values to
    // CopyEventToPerson.
    copyTag = code;
    copyDate = Edit3->text();
    copyPlace = Edit4->text();
  } else {
    if (!HasRow(events)) return;
    const QString tag = events.FieldByName(kEvent).AsString();
    if (IsCoupleEventTag(tag)) {
      int spouse = 0;
      if (!PickedSpouse(spouse)) {
        Dialogs().Error(Tr("Choisissez le conjoint dans la liste.", "Choose the spouse from the list."));
        return;
      }
      // The row can already be in edit state when validation starts; Edit is called only if it is
      // not.
      if (events.State() != db::DataSetState::Edit) events.Edit();
      // The partner takes the other place of the row than the person's.
      const bool ownerIsSpouse = events.FieldByName(kSpouse).AsInteger() == owner &&
                                 events.FieldByName(kPersonId).AsInteger() != owner;
      if (spouse != 0 && !LookUpPerson(spouse)) {
        // The partner was deleted: the row keeps its id, and no family is made for a person that is gone.
        Dialogs().Warning(MissingSpouseText(spouse));
      } else {
        events.FieldByName(ownerIsSpouse ? kPersonId : kSpouse).SetAsInteger(spouse);
        EnsureCoupleFamily(DM->CoupleFamilies(), DM->Families(), CoupleOf(owner, ownerSex, spouse), PS.ids.LastFamilyId);
      }
      // EventModifyActive is still true, so this can show the spouse picker again; the lines after
      // the person update hide it.
      ShowEventDetails();
    }
    copyTag = tag;
    // Read from the row, not from the edit fields, while its changes may still be unposted; the
    // post follows further down.
    copyDate = events.FieldByName(QStringLiteral("Date_ev")).AsString();
    copyPlace = events.FieldByName(QStringLiteral("Place")).AsString();
  }

  bool personWritten = true;
  // A database error here is caught so that the layout is still restored; personWritten then
  // withholds the commit, and the event is not kept without its person.
  try {
    // A new event fills the person's fields with what it holds; the modify of an event is the
    // user's word on it, so the person takes its values, empty ones too.
    CopyEventToPerson(*DM, owner, copyTag, copyDate, copyPlace, creating ? CopyValues::NonEmpty : CopyValues::All);
  } catch (const db::DbError&) {
    personWritten = false;
    Dialogs().Plain(QStringLiteral("Post Error 2, update person"));
  }

  ApplyBrowseLayout();
  ComboBox2->hide();
  // The spouse label returns only if both places are filled. An event of a single person, stored
  // with Spouse 0, shows no spouse line.
  if (Number(events, kPersonId) > 0 && Number(events, kSpouse) > 0) {
    Label94->show();
    Label85->show();
  }
  EventModifyActive = false;
  for (QPushButton* b : {BitBtn10, BitBtn11, BitBtn12}) b->setEnabled(true);
  // A created row was posted above, so this concerns a modify. It must precede the commit for the
  // row's changes to be part of the batch.
  if (events.State() == db::DataSetState::Edit) events.Post();
  if (personWritten) {
    batch.Commit();
  } else {
    PS.ids.LastFamilyId = lastFamilyBefore;  // the family goes with the batch
  }
  DBGrid9->setEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Date check

void EventsTab::CheckDateField(const QString& text) {
  // Only warns: the text stays in the field and nothing stops the user from saving it. Unticking
  // CheckBox30 silences the message, not the check.
  if (CheckDateWithInstalled(text).valid || !CheckBox30->isChecked()) return;
  Dialogs().Warning(
      Tr("La date \n%1\nest invalide.\n\nVous pouvez la conserver si vous le souhaitez, ou la corriger.\n\nQuelques "
         "exemples de dates correctement formatées : \n- 1945\n- AUG 2005\n- 3 MAY 1923\n- AFT 22 JAN 1658",
         "The date \n%1\nis not valid.\n\nYou can keep it if you like, or correct it.\n\nSom exemples of dates with the "
         "right format : \n- 1945\n- AUG 2005\n- 3 MAY 1923\n- AFT 22 JAN 1658",
         text));
}

// DBEdit6 is the date field of the modify layout, Edit3 that of the create layout; EventsTabWatch
// calls these when the focus leaves them.
void EventsTab::DBEdit6Exit() { CheckDateField(DBEdit6->text()); }
void EventsTab::Edit3Exit() { CheckDateField(Edit3->text()); }

// ---------------------------------------------------------------------------------------------

void ConnectEventsHandlers(EventsTab* t) {
  // Call once, after the tab's widgets are built; a second call would add a second watch and run
  // the handlers twice.
  new EventsTabWatch(t);
  // toggled is also sent when code changes a box, which is why BitBtn40MouseDown needs the mute
  // flag.
  for (QCheckBox* b : t->TypeBoxes()) kf::Connect(b, &QCheckBox::toggled, t, [t] { t->_eventsShow(); });
  // Press and release are connected apart, as the first changes the boxes and the second applies
  // the filter; a single clicked would not give the two steps.
  kf::Connect(t->BitBtn40, &QPushButton::pressed, t, [t] { t->BitBtn40MouseDown(); });
  kf::Connect(t->BitBtn40, &QPushButton::released, t, [t] { t->BitBtn40MouseUp(); });
  kf::Connect(t->RadioGroup1, &RadioGroup::clicked, t, [t] { t->RadioGroup1Click(); });
  kf::Connect(t->ComboBox1, &QComboBox::activated, t, [t] { t->ComboBox1Select(); });
  kf::Connect(t->ComboBox3, &QComboBox::activated, t, [t] { t->ComboBox3Select(); });
  kf::Connect(t->BitBtn10, &QPushButton::clicked, t, [t] { t->BitBtn10Click(); });
  kf::Connect(t->BitBtn11, &QPushButton::clicked, t, [t] { t->BitBtn11Click(); });
  kf::Connect(t->BitBtn12, &QPushButton::clicked, t, [t] { t->BitBtn12Click(); });
  kf::Connect(t->BitBtn25, &QPushButton::clicked, t, [t] { t->BitBtn25Click(); });
  kf::Connect(t->BitBtn26, &QPushButton::clicked, t, [t] { t->BitBtn26Click(); });
}

}  // namespace kf
