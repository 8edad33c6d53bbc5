// What the editor tabs of the main window share: the guards, the one-row person lookup, the person
// name forms, and the steps every editor tab takes when it is shown.
#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class QComboBox;
class QWidget;

namespace kf {
class TabSheet;
}

namespace kf::records {

// A database is open and PERSONS holds at least one row.
bool PersonsPresent();

// Runs "select * from PERSONS" / "where Person_id=:param1" on the data module's PersonLookup(); true when a
// person was found.
bool LookUpPerson(int personId);
// The found person as Given, three blanks, Surname; three blanks alone when none was found.
QString LookedUpGivenSurname();

// Only the letters A to Z and a to z change case; accented letters stay as they are.
QString AsciiCase(const QString& text, bool upper);
// SURNAME in capitals, three blanks, given name in small letters.
QString SurnameGivenText(const QString& surname, const QString& given);
// The owner header with the id: SURNAME   given       (Person id = 7).
QString PersonPickText(const QString& surname, const QString& given, int personId, bool french);

// Lets the window repaint and take clicks while a command works through many records: the first call
// always, later ones when 20 ms have passed since the last, so that repainting does not cost more
// than the work itself.
class ThrottledPoll {
 public:
  explicit ThrottledPoll(std::function<void()> poll) : poll_(std::move(poll)) {}
  void operator()();

 private:
  std::function<void()> poll_;
  qint64 last_ = -1;
};

// Calls `shown` each time the page control shows the tab (not when the window comes back from being
// minimised).
void OnTabShown(TabSheet* tab, std::function<void()> shown);
// What every editor tab does when it is shown: the large picture window loses its caption and is
// hidden, and the tab is the highlighted one.
void EditorTabShown(QWidget* tab);

// Puts `items` in an event-type picker, none of them chosen until the user picks one.
void FillPicker(QComboBox* picker, const QStringList& items);

}  // namespace kf::records
