#include "kinfolio/persons/PersonPages.h"

#include <QPointer>

#include "kinfolio/app/common/Texts.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/persons/PersonsTab.h"
#include "kinfolio/persons/SeekTab.h"
#include "platform/system/AsciiCase.h"

namespace kf {

namespace {
QPointer<PedigreeTab> g_pedigree;
QPointer<PersonsTab> g_persons;
QPointer<SeekTab> g_seek;
}  // namespace

PedigreeTab* PedigreePage() { return g_pedigree; }
PersonsTab* PersonsPage() { return g_persons; }
SeekTab* SeekPage() { return g_seek; }
void RegisterPersonPage(PedigreeTab* page) { g_pedigree = page; }
void RegisterPersonPage(PersonsTab* page) { g_persons = page; }
void RegisterPersonPage(SeekTab* page) { g_seek = page; }

RecordTabHooks& RecordTabs() {
  static RecordTabHooks hooks;
  return hooks;
}

void RunHook(const std::function<void()>& hook) {
  if (hook) hook();
}

QString PersonPickerText(const QString& surname, const QString& given, int id, bool french) {
  return TrIn(french, "%1   %2       (Id personne = %3)", "%1   %2       (Person id = %3)",
              AsciiUpper(surname), AsciiLower(given), QString::number(id));
}

}  // namespace kf
