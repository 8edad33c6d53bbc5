#include "kinfolio/persons/PersonPages.h"

#include <QPointer>

#include "kinfolio/app/common/Texts.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/persons/PersonsTab.h"
#include "kinfolio/persons/SeekTab.h"

namespace kf {

namespace {
QPointer<PedigreeTab> g_pedigree;
QPointer<PersonsTab> g_persons;
QPointer<SeekTab> g_seek;

QString AsciiCase(const QString& text, bool upper) {
  QString out = text;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    if (upper && u >= u'a' && u <= u'z') c = QChar(char16_t(u - 32));
    if (!upper && u >= u'A' && u <= u'Z') c = QChar(char16_t(u + 32));
  }
  return out;
}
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
              AsciiCase(surname, true), AsciiCase(given, false), QString::number(id));
}

}  // namespace kf
