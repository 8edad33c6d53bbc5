// What the subsystems may ask of the main window: the one way a subsystem, or a page of the main
// window, reaches another page of the main window. The main window implements it and installs itself
// at its creation; a subsystem never includes the main window, and tests install a fake.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

#include "kinfolio/app/PersonJump.h"

class QWidget;

namespace kf {

struct CommandPanel;
enum class PersonField : int;  // PersonGridColumns.h

class MainWindowPort {
 public:
  virtual ~MainWindowPort() = default;
  // The main window itself (a parent for boxes, enabled or disabled while a chart is shown).
  virtual QWidget* Window() = 0;

  // The pedigree page: redraw from the person list's current row, end a letter or fast-find filter,
  // move to another person (see PersonJump.h).
  virtual void ShowPedigree() = 0;
  virtual void LeaveFastFindMode() = 0;
  virtual void JumpToPerson(int personId, bool leaveFastFind, JumpLocate locate, const NotFoundTexts& notFound,
                            JumpForm form) = 0;
  // The count of persons under the pedigree page's list.
  virtual void ShowPersonCount(int count) { (void)count; }
  // The pedigree page's surname letter buttons: one shown for each letter that starts a surname; after
  // an edit that changed a surname from `before` to `after`, made again only when that changes them.
  virtual void RefreshLetterButtons() {}
  virtual void RefreshLetterButtonsAfterEdit(const QString& before, const QString& after) {
    (void)before;
    (void)after;
  }
  // What the other pages tell the pedigree page of the current person (the page owns PS.pedigree):
  // a search moved the person list to `personId`, the current person until the pages are drawn again;
  // a tab that shows the list's person read its sex there; the events tab filtered the events to the
  // current person's (`filter`), `count` of them when the table is open.
  virtual void PersonPicked(int personId) { (void)personId; }
  virtual void CurrentPersonSexRead(const QString& sex) { (void)sex; }
  virtual void CurrentPersonEventsFiltered(const QString& filter, std::optional<int> count) {
    (void)filter;
    (void)count;
  }
  // The persons tab's modify, create and delete buttons enabled or disabled.
  virtual void EnablePersonButtons(bool enabled) { (void)enabled; }

  // The events tab is the page the page control shows.
  virtual bool EventsTabShown() const = 0;
  // The count beside the events tab's grid.
  virtual void SetEventCount(int count) = 0;
  // The events tab's filter put back on the events table (the current person's events or the ticked
  // types), and its detail panel refilled from the selected event.
  virtual void ReapplyEventsFilter() {}
  virtual void RefreshEventDetails() {}
  // The multimedia tab's header follows the owner of its current row (or the current person).
  virtual void RefreshMultimediaOwner() {}
  // The count of families on the families tab.
  virtual void ShowFamilyCount(int count) { (void)count; }
  // The pedigree page's events grid as last drawn (for CurrentPersonId): its rows below the title
  // row, each with the grid's eight cells (label, partner, date, place, note, source, other id, tag).
  virtual QVector<QStringList> PedigreeEventRows() { return {}; }
  // After a redraw of the pedigree page: the other tabs' grids show their plain title colours.
  virtual void PedigreeRedrawn() = 0;
  // The tab sheet is marked as the one shown (its tab text red, the others plain).
  virtual void HighlightTab(QWidget* tab) = 0;
  // The person list was sorted from the pedigree page's list, by Given or Surname: the persons tab's
  // grids show it, that field's title lit.
  virtual void ShowPedigreeSortOnPersonsTab(PersonField sortedBy) = 0;
  // The person list was sorted from a persons tab title: the pedigree page's list titles show it, the
  // title of `sortedBy` lit where the list sorts by it (Given, Surname), none for another field.
  virtual void ShowPersonsTabSortOnPedigree(PersonField sortedBy) { (void)sortedBy; }
  // A run re-sorts the person list in surname order: its Surname title shows red while it does, then
  // the titles show the surname order and the count the list's rows.
  virtual void PersonListReloading() {}
  virtual void PersonListReloaded() {}

  // Back to the state without an open database, as an import does it before it creates one.
  virtual void ResetBeforeImport() = 0;
  // The page control shows the pedigree page.
  virtual void ShowPedigreePage() = 0;
  // The widgets a long command shows its progress in and disables (see LongCommand.h).
  virtual CommandPanel Panel() = 0;
  // Puts the program's skin on or takes it off (the charts take it off while they are shown).
  virtual void SetSkinActive(bool on) { (void)on; }
  // The bookmark slots of the pedigree page, shared by the chart windows: store the current person in
  // slot 1 to 3, or empty it; the buttons of every window follow.
  virtual void BookmarkStore(int slot) { (void)slot; }
  virtual void BookmarkClear(int slot) { (void)slot; }
};

// The installed main window; null while there is none.
MainWindowPort* MainWindow();
void SetMainWindow(MainWindowPort* window);

}  // namespace kf
