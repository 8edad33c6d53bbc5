/*
 * Gives the editor tabs their common helpers: a test for persons, a lookup by id, name texts, a
 * rate limit for repainting and a watch on tabs being shown. LookUpPerson leaves its row open in
 * the data module's one PersonLookup query, and LookedUpGivenSurname reads it from there. Another
 * lookup between the two calls would therefore change the name returned.
 */
#include "kinfolio/records/RecordsShared.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QStringList>

#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/LargePictureWindow.h"
#include "kinfolio/app/MainWindowPort.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "platform/dbaware/TabSheet.h"
#include "platform/system/AsciiCase.h"

namespace kf::records {

bool PersonsPresent() { return PS.database.DatabaseOpen && DM && DM->Persons().Active() && DM->Persons().RecordCount() > 0; }

bool LookUpPerson(int personId) {
  db::Query& q = DM->PersonLookup();
  const QStringList lines{QStringLiteral("select * from ") + DM->Persons().LogicalName(),
                          QStringLiteral("where Person_id=:param1")};
  // A run of look-ups keeps the prepared statement and only binds the next id.
  if (q.SQL().Lines() != lines || !q.Prepared()) q.SetSql({lines[0], lines[1]});
  // The query may still be open from the previous lookup, so it is closed before the new id is
  // bound and then opened to run with it.
  q.Close();
  q.ParamByName(QStringLiteral("param1")).SetAsInteger(personId);
  q.Open();
  // A row whose first field is null also counts as not found.
  return !q.IsEmpty() && !q.Fields(0).IsNull();
}

QString LookedUpGivenSurname() {
  db::Query& q = DM->PersonLookup();
  const bool found = q.Active() && !q.IsEmpty();
  const QString given = found ? q.FieldByName(QStringLiteral("Given")).AsString() : QString();
  const QString surname = found ? q.FieldByName(QStringLiteral("Surname")).AsString() : QString();
  return given + QStringLiteral("   ") + surname;
}

QString SurnameGivenText(const QString& surname, const QString& given) {
  // "Dupré" and "Jean" give "DUPRé   jean": the accented letter keeps its case.
  return AsciiUpper(surname) + QStringLiteral("   ") + AsciiLower(given);
}

QString PersonPickText(const QString& surname, const QString& given, int personId, bool french) {
  return TrIn(french, "%1       (Id personne = %2)", "%1       (Person id = %2)", SurnameGivenText(surname, given),
              personId);
}

// The clock is shared by all instances, while last_ belongs to each one. After a poll at 100 ms, a
// call at 119 is dropped and one at 120 goes through. last_ is set before poll_ runs, so a nested
// call within those 20 ms returns at once instead of polling again.
void ThrottledPoll::operator()() {
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  const qint64 now = clock.elapsed();
  if (last_ >= 0 && now - last_ < 20) return;
  last_ = now;
  if (poll_) poll_();
}

namespace {

class TabShowWatch : public QObject {
 public:
  // The tab is the parent, so the watch lives exactly as long as the tab and nobody else has to
  // delete it.
  TabShowWatch(TabSheet* tab, std::function<void()> shown) : QObject(tab), tab_(tab), shown_(std::move(shown)) {
    tab->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // An event filter runs ahead of the watched object, so `shown_` is called before the tab
    // handles the event itself.
    if (watched == tab_ && event->type() == QEvent::Show && !event->spontaneous()) shown_();
    return QObject::eventFilter(watched, event);
  }

 private:
  TabSheet* tab_;
  std::function<void()> shown_;
};

}  // namespace

void OnTabShown(TabSheet* tab, std::function<void()> shown) { new TabShowWatch(tab, std::move(shown)); }

void EditorTabShown(QWidget* tab) {
  if (Form14) Form14->HideForEditorTab();
  if (MainWindow()) MainWindow()->HighlightTab(tab);
}

void FillPicker(QComboBox* picker, const QStringList& items) {
  picker->clear();
  picker->addItems(items);
  // Has to follow addItems, because Qt selects the first item when an empty combo box is filled.
  picker->setCurrentIndex(-1);
}

}  // namespace kf::records
