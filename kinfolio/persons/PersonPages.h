// What the person windows reach of the main window's person pages, and of the record tabs of the
// main window, which belong to another subsystem: the pages register themselves when they are made;
// the record tabs' operations are hooks the main window fills.
#pragma once
#include <QString>

#include <functional>

namespace kf {

class PedigreeTab;
class PersonsTab;
class SeekTab;

// The pages of the main window; null while there is none.
PedigreeTab* PedigreePage();
PersonsTab* PersonsPage();
SeekTab* SeekPage();
void RegisterPersonPage(PedigreeTab* page);
void RegisterPersonPage(PersonsTab* page);
void RegisterPersonPage(SeekTab* page);

// Operations of the events and multimedia tabs that the person windows run after a change of the
// current person, and the persons list report. An empty hook does nothing.
struct RecordTabHooks {
  std::function<void()> ShowEventDetails;      // refill the event fields from the current event row
  std::function<void()> FilterMultimediaList;  // the multimedia tab follows the current person
  std::function<void()> RadioGroup1Click;      // the events tab re-applies its filter
  std::function<void()> PreviewPersonsList;    // the persons list report over the search result
};
RecordTabHooks& RecordTabs();
// Runs a hook when it is set.
void RunHook(const std::function<void()>& hook);

// The text by which the person pickers and headers show a person: surname in capitals, three blanks,
// given name in small letters, seven blanks and "(Person id = N)" (ASCII letters change case only).
QString PersonPickerText(const QString& surname, const QString& given, int id, bool french);

}  // namespace kf
