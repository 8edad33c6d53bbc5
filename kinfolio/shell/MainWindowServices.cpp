// The main window's side of the interfaces the subsystems use: one-line delegations of its operations
// to the pedigree page, and what the subsystems may ask of its tabs.
// TForm1 is defined in four files: MainWindowLayout.cpp (widgets, start-up, language),
// MainWindowCommands.cpp (toolbar commands), MainWindowDatabase.cpp (open, reset, close) and
// MainWindowServices.cpp (what the subsystems ask of the main window).
#include <QTabBar>

#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/LongCommand.h"
#include "platform/dialogs/Connect.h"
#include "platform/dialogs/ErrorBoundary.h"
#include "kinfolio/checks/StatsTab.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/persons/PersonsTab.h"
#include "kinfolio/persons/SeekTab.h"
#include "kinfolio/records/EventsTab.h"
#include "kinfolio/records/FamiliesTab.h"
#include "kinfolio/records/MultimediaTab.h"
#include "kinfolio/records/RepositoriesTab.h"
#include "kinfolio/records/SeekEventsTab.h"
#include "kinfolio/records/SourcesTab.h"
#include "kinfolio/shell/MainWindow.h"
#include "kinfolio/shell/OpenDatabase.h"

namespace kf {

namespace {
const QColor kRed(255, 0, 0);
}  // namespace

TForm1::~TForm1() {
  // The constructor registers the window through SetMainWindow. The registration is cleared here
  // only while it still names this window, so destroying an old window does not unregister another
  // one that has taken its place.
  if (MainWindow() == this) SetMainWindow(nullptr);
}

void TForm1::ShowPedigree() { _pedigree->ShowPedigree(); }
void TForm1::LeaveFastFindMode() { _pedigree->LeaveFastFindMode(); }
void TForm1::JumpToPerson(int personId, bool leaveFastFind, JumpLocate locate, const NotFoundTexts& notFound,
                          JumpForm form) {
  _pedigree->JumpToPerson(personId, leaveFastFind, locate, notFound, form);
}
void TForm1::RefreshLetterButtons() { _pedigree->RefreshLetterButtons(); }
void TForm1::PersonPicked(int personId) { _pedigree->PersonPicked(personId); }
void TForm1::CurrentPersonSexRead(const QString& sex) { _pedigree->CurrentPersonSexRead(sex); }
void TForm1::CurrentPersonEventsFiltered(const QString& filter, std::optional<int> count) {
  _pedigree->CurrentPersonEventsFiltered(filter, count);
}
void TForm1::RefreshLetterButtonsAfterEdit(const QString& before, const QString& after) {
  _pedigree->RefreshLetterButtonsAfterEdit(before, after);
}
void TForm1::ShowPersonCount(int count) { _pedigree->ShowPersonCount(count); }
void TForm1::EnablePersonButtons(bool enabled) { _persons->EnablePersonButtons(enabled); }
QVector<QPushButton*> TForm1::LetterButtons() const { return _pedigree->LetterButtons(); }

// Compares widgets rather than page numbers, so the answer does not depend on the order in which
// the tabs were attached.
bool TForm1::EventsTabShown() const { return PageControl1->currentWidget() == _events; }

void TForm1::SetEventCount(int count) { _events->ShowEventCount(count); }
// Calls the radio group's click handler directly, so the same code runs as when the user clicks
// the group.
void TForm1::ReapplyEventsFilter() { _events->RadioGroup1Click(); }
void TForm1::RefreshEventDetails() { _events->ShowEventDetails(); }
void TForm1::RefreshMultimediaOwner() { _multimedia->FilterMultimediaList(); }
void TForm1::ShowFamilyCount(int count) { _families->ShowFamilyCount(count); }
QVector<QStringList> TForm1::PedigreeEventRows() { return _pedigree->EventRows(); }

void TForm1::PedigreeRedrawn() {
  _families->ShowGridTitleColors();
  _sources->ShowGridTitleColors();
  _repositories->ShowGridTitleColors();
}

// Marks one tab title in red without changing the current page. Each call goes through the whole
// list, so the earlier highlight is cleared without having to be remembered. The _stats tab is not
// in the list: passing it, or null, leaves no title red.
void TForm1::HighlightTab(QWidget* shown) {
  for (QWidget* tab : std::initializer_list<QWidget*>{_pedigree, _persons, _events, _seek, _seek_events, _families,
                                                      _multimedia, _sources, _repositories}) {
    const bool on = tab == shown;
    tab->setProperty("highlighted", on);
    // A tab that is not in the page control has index -1. Its "highlighted" property is still
    // updated, but there is no title to colour.
    const int i = PageControl1->indexOf(tab);
    if (i >= 0)
      PageControl1->tabBar()->setTabTextColor(i, on ? kRed : PageControl1->palette().color(QPalette::WindowText));
  }
}

void TForm1::ShowPedigreeSortOnPersonsTab(PersonField sortedBy) { _persons->ShowListSortedBy(sortedBy); }

// Runs before the person list is loaded again; PersonListReloaded completes the pair afterwards.
// Both use Surname, so any other sort shown before the reload is replaced.
void TForm1::PersonListReloading() { _pedigree->ShowListSorting(PersonField::Surname); }

void TForm1::PersonListReloaded() {
  // The count is shown only from an active list. The sort marks below are set in either case, on
  // the pedigree page and on the persons page, so that the two agree.
  if (DM && DM->PersonList().Active()) _pedigree->ShowPersonCount(DM->PersonList().RecordCount());
  _pedigree->ShowListSortedBy(PersonField::Surname);
  ShowPedigreeSortOnPersonsTab(PersonField::Surname);
}

void TForm1::ShowPersonsTabSortOnPedigree(PersonField sortedBy) { _pedigree->ShowListSortedBy(sortedBy); }

// Page 0 is the pedigree because the constructor attaches it first; FormShow relies on the same
// order. PageLeaveGuard watches mouse, wheel and key events, so this switch made in code does not
// ask it.
void TForm1::ShowPedigreePage() { PageControl1->setCurrentIndex(0); }
void TForm1::BookmarkStore(int slot) { _pedigree->BookmarkStore(slot); }
void TForm1::BookmarkClear(int slot) { _pedigree->BookmarkClear(slot); }

// Holds the tabs other than the pedigree. A position here is not a page index: _stats is item 6 in
// this list, but the constructor attaches it last, as page 9.
QVector<TabSheet*> TForm1::OtherTabs() const {
  return {_persons, _events, _multimedia, _seek, _seek_events, _stats, _families, _sources, _repositories};
}

// Built afresh on each call. The toolbar and the tabs come from the window, then the pedigree page
// adds its own part.
CommandPanel TForm1::Panel() {
  CommandPanel p;
  p.toolbar = ToolBar1;
  p.tabBar = PageControl1->tabBar();
  p.otherTabs = OtherTabs();
  _pedigree->FillCommandPanel(p);
  return p;
}

}  // namespace kf
