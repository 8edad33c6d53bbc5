// The FIND Events tab's behaviour: the search with its criteria, the re-sort by a title of the result,
// the pick of an event and its person, the clearing and the preview of the events report. The widgets
// are built in SeekEventsTabLayout.cpp.
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>

#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/LargePictureWindow.h"
#include "kinfolio/app/MainWindowPort.h"
#include "kinfolio/app/PersonJump.h"
#include "kinfolio/app/Printouts.h"
#include "kinfolio/app/DatabaseStatusTexts.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/records/EventLogic.h"
#include "kinfolio/records/SeekEventsTab.h"
#include "platform/dbaware/DataBinding.h"
#include "platform/dialogs/Connect.h"
#include "platform/dialogs/Dialogs.h"

namespace kf {

namespace {

// Marks the title of the column the result is sorted by; the other titles take the button colour.
const QColor kLime(0, 255, 0);

// Active is asked first, so IsEmpty is put only to an open data set.
bool HasRow(db::DataSet& ds) { return ds.Active() && !ds.IsEmpty(); }
// Without a row the text is empty, so a label filled from it goes blank.
QString Text(db::DataSet& ds, const char* field) {
  return HasRow(ds) ? ds.FieldByName(QLatin1String(field)).AsString() : QString();
}

// Tab show, and mouse releases over the rows and the titles of the result grid.
class SeekEventsWatch : public QObject {
 public:
  // The tab is the parent, so the watcher is deleted with it. Mouse events of a grid and of its
  // header arrive at their viewports, so the filter sits there and not on the views themselves.
  // DBGrid6 must already exist.
  explicit SeekEventsWatch(SeekEventsTab* tab) : QObject(tab), tab_(tab) {
    tab->installEventFilter(this);
    tab->DBGrid6->viewport()->installEventFilter(this);
    tab->DBGrid6->horizontalHeader()->viewport()->installEventFilter(this);
  }

 protected:
  // Nothing is swallowed: the base result lets each event go on to its widget, so the grid still
  // does its own selecting.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == tab_) {
      // A spontaneous show comes from the window system, for instance when a minimised window is
      // restored. Reacting to it would throw away the result the user is still reading.
      if (event->type() == QEvent::Show && !event->spontaneous()) tab_->_seek_eventsShow();
    } else if (event->type() == QEvent::MouseButtonRelease) {
      auto* me = static_cast<QMouseEvent*>(event);
      // The position is relative to the viewport that got the event, which is what both column
      // lookups below expect. Either lookup gives -1 when the pointer is beyond the last column.
      const QPoint pos = me->position().toPoint();
      QHeaderView* header = tab_->DBGrid6->horizontalHeader();
      const bool title = watched == header->viewport();
      const int column = title ? header->logicalIndexAt(pos) : tab_->DBGrid6->columnAt(pos.x());
      tab_->DBGrid6MouseUp(me->button(), title, column);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  SeekEventsTab* tab_;
};

}  // namespace

void SeekEventsTab::ClearDetails() {
  for (QLabel* l : {Label138, Label139, Label140, Label141, Label143, Label144, Label145, Label142, Label149, Label159})
    l->clear();
}

// The query itself stays open here: only the grid is detached. The "0" in Label147 is what makes
// ResultShown false and so stops DBGrid6MouseUp from working on rows that are no longer displayed.
void SeekEventsTab::HideResult() {
  Label147->setText(QStringLiteral("0"));
  BitBtn42->setEnabled(false);
  BindGrid(DBGrid6, nullptr);
  ClearDetails();
}

// Label147 doubles as the state of the tab: its text is the count of the last search. "12" gives
// true; "0" and text that is no number give false.
bool SeekEventsTab::ResultShown() const {
  bool ok = false;
  const int found = Label147->text().toInt(&ok);
  return ok && found > 0;
}

// Each showing starts without a result, while the typed criteria are left as they were.
void SeekEventsTab::_seek_eventsShow() {
  if (Form14) Form14->HideForEditorTab();
  HideResult();
  if (MainWindow()) MainWindow()->HighlightTab(this);
}

void SeekEventsTab::BitBtn41Click() {
  if (!PS.database.DatabaseOpen || !DM) return;
  ClearDetails();
  // Kept in the member because a later re-sort runs from these criteria and not from the edits,
  // which may have been changed since.
  EventSearchCriteria = ReadEventSearchCriteria({Edit7->text(), Edit8->text(), ComboBox4->currentText(),
                                                 ComboBox5->currentText(), Edit15->text(), Edit16->text(),
                                                 Edit17->text(), Edit18->text(), Edit19->text(), Edit20->text()});
  // DBGrid6MouseUp takes the id range back from here, so both values must be stored with every new
  // search.
  PS.navigation.SearchIdFrom = EventSearchCriteria.idFrom;
  PS.navigation.SearchIdTo = EventSearchCriteria.idTo;
  const int found = RunEventSearch(DM->EventSearch(), DM->Events().LogicalName(), BuildEventSearchWhere(EventSearchCriteria),
                                   EventSortKey::PersonId);
  // The count has to be written before the next line, because ResultShown reads it back from this
  // label.
  Label147->setText(QString::number(found));
  BitBtn42->setEnabled(ResultShown());
  BindGrid(DBGrid6, &DM->DataSource6);
  const QColor face = palette().color(QPalette::Button);
  // A new search is sorted by person id, which is column 0, so that title gets the mark.
  for (int c = 0; c < DBGrid6->columnCount(); ++c) DBGrid6->setColumnTitleColor(c, c == 0 ? kLime : face);
  // The same eight widths, in the same order, as in the setColumns call of the constructor; a
  // change to the columns there must be repeated here.
  const int widths[8] = {64, 64, 108, 239, -1, 52, 52, 360};
  for (int c = 0; c < 8; ++c) DBGrid6->setGridColumnWidth(c, widths[c]);
}

// A right click on a title sorts the result again. Any other release, a left click on a title
// included, shows the current row of the query, and the column then plays no part.
void SeekEventsTab::DBGrid6MouseUp(Qt::MouseButton button, bool titleRow, int column) {
  // HasRow alone is not enough: after HideResult the query may still hold rows, and ResultShown is
  // what tells that they are hidden.
  if (!PS.database.DatabaseOpen || !DM || !HasRow(DM->EventSearch()) || !ResultShown()) return;
  if (button == Qt::RightButton && titleRow) {
    // The click was beyond the last title.
    if (column < 0) return;
    // The key is found from the title as displayed, so the titles of the language table must be
    // ones that EventSortKeyOfTitle knows. For an unknown one the message appears and the search
    // below falls back to person id order.
    const std::optional<EventSortKey> key = EventSortKeyOfTitle(DBGrid6->columnTitle(column));
    if (!key) Dialogs().Plain(QStringLiteral("Error 28c : Label not found !!!"));
    // The same search as the last one, with the id range it used.
    kf::EventSearchCriteria again = EventSearchCriteria;
    again.idFrom = PS.navigation.SearchIdFrom;
    again.idTo = PS.navigation.SearchIdTo;
    const int found = RunEventSearch(DM->EventSearch(), DM->Events().LogicalName(), BuildEventSearchWhere(again),
                                     key.value_or(EventSortKey::PersonId));
    // The search ran against the table anew, so the count may differ from the earlier one.
    Label147->setText(QString::number(found));
    BindGrid(DBGrid6, &DM->DataSource6);
    const QColor face = palette().color(QPalette::Button);
    // All titles are reset first, then the clicked one is marked; the other way round the mark
    // would be wiped out.
    for (int c = 0; c < DBGrid6->columnCount(); ++c) DBGrid6->setColumnTitleColor(c, face);
    DBGrid6->setColumnTitleColor(column, kLime);
    return;
  }

  db::Query& result = DM->EventSearch();
  Label138->setText(Text(result, "Person_id"));
  Label139->setText(Text(result, "Event"));
  Label140->setText(Text(result, "Date_ev"));
  Label141->setText(Text(result, "Place"));
  Label142->setText(Text(result, "Note"));
  Label143->setText(Text(result, "Source"));
  const int spouse = result.FieldByName(QStringLiteral("Spouse")).AsInteger();
  // Zero or less stands for no spouse, and both spouse labels are emptied so that nothing remains
  // from the event picked before.
  if (spouse > 0) {
    Label144->setText(QString::number(spouse));
    db::Query& q = DM->PersonLookup();
    q.Reopen({QStringLiteral("select * from ") + DM->Persons().LogicalName(), QStringLiteral("where Person_id=:param1")},
             spouse);
    // A spouse number without a matching person keeps its number in Label144 but shows no name.
    Label159->setText(HasRow(q) ? AsciiUpper(Text(q, "Surname")) + QStringLiteral("   ") + AsciiLower(Text(q, "Given"))
                                : QString());
  } else {
    Label144->clear();
    Label159->clear();
  }
  Label145->setText(Text(result, "Libelle"));
  PS.navigation.SearchPickedPersonId = result.FieldByName(QStringLiteral("Person_id")).AsInteger();
  // Without a valid person id there is nobody to look up, and the current person stays.
  if (PS.navigation.SearchPickedPersonId <= 0) return;
  // When Locate succeeds, the list stands on the picked person, and the name in Label149 is read
  // from that row.
  db::Query& list = DM->PersonList();
  // The current person changes only to a person that exists.
  if (!list.Locate(QStringLiteral("Person_id"), PS.navigation.SearchPickedPersonId, PS.navigation.LocateCaseInsensitive))
    Dialogs().Warning(NotFoundMessage(kPersonNotFound, PS.navigation.SearchPickedPersonId, PS.French()));
  else if (MainWindow())
    MainWindow()->PersonPicked(PS.navigation.SearchPickedPersonId);
  Label149->setText(AsciiUpper(Text(list, "Surname")) + QStringLiteral("  ") + AsciiLower(Text(list, "Given")));
}

// Puts back the same starting values as the constructor. Edit19 is not in the loop because its
// neutral value is "0" and not an empty text. Setting the combo texts from code does not emit
// activated, so the two Select handlers stay out of it.
void SeekEventsTab::BitBtn43Click() {
  for (QComboBox* c : {ComboBox4, ComboBox5}) c->setEditText(QString());
  for (QLineEdit* e : {Edit15, Edit16, Edit17, Edit18, Edit20}) e->clear();
  Edit7->setText(QStringLiteral("0"));
  Edit8->setText(QStringLiteral("999999"));
  Edit19->setText(QStringLiteral("0"));
  HideResult();
}

void SeekEventsTab::BitBtn42Click() {
  if (Reports()) Reports()->PreviewEventsList();
}

// The two pickers exclude each other: a choice in one empties the other. The activated signal
// comes from the user's choice only, so this change does not call the other handler in return.
void SeekEventsTab::ComboBox4Select() { ComboBox5->setEditText(QString()); }
void SeekEventsTab::ComboBox5Select() { ComboBox4->setEditText(QString()); }

// Called at the end of the constructor, since the watcher and the connections need the finished
// widgets. The tab is the context of each connection, which therefore ends with it.
void ConnectSeekEventsHandlers(SeekEventsTab* t) {
  new SeekEventsWatch(t);
  kf::Connect(t->BitBtn41, &QPushButton::clicked, t, [t] { t->BitBtn41Click(); });
  kf::Connect(t->BitBtn42, &QPushButton::clicked, t, [t] { t->BitBtn42Click(); });
  kf::Connect(t->BitBtn43, &QPushButton::clicked, t, [t] { t->BitBtn43Click(); });
  kf::Connect(t->ComboBox4, &QComboBox::activated, t, [t] { t->ComboBox4Select(); });
  kf::Connect(t->ComboBox5, &QComboBox::activated, t, [t] { t->ComboBox5Select(); });
}

void SeekEventsTab::DatabaseOpened() { Label146->setText(RecordsFoundText(PS.French())); }

// The new caption is worked out from the one now in the label; when no value comes back, the label
// keeps its text.
void SeekEventsTab::RestateRecordsFound(bool french) {
  if (const auto caption = RecordsFoundRestated(Label146->text(), french)) Label146->setText(*caption);
}

void SeekEventsTab::DatabaseClosed(DatabaseReset) {
  Label146->setText(NoDatabaseText());
  // Also makes ResultShown false, so clicks in the grid do nothing once the database is closed.
  Label147->setText(QStringLiteral("0"));
}

}  // namespace kf
