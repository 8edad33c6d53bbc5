// What the subsystems may ask of the main window: the one way a subsystem, or a page of the main
// window, reaches another page of the main window. The main window implements it and installs itself
// at its creation; a subsystem never includes the main window, and tests install a fake.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

#include "kinfolio/app/PersonJump.h"

class QWidget;

namespace kf {

struct CommandPanel;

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
  // The person list was sorted from the pedigree page's list: the persons tab's grids show it,
  // `titleColumn` (1 Given, 2 Surname) lit.
  virtual void ShowPedigreeSortOnPersonsTab(int titleColumn) = 0;
  // The person list was sorted from a persons tab title: the pedigree page's list titles show it,
  // `column` (1 Given, 2 Surname) lit, none lit for 0 (another column or the lower grid).
  virtual void ShowPersonsTabSortOnPedigree(int column) { (void)column; }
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
