#include "kinfolio/persons/PersonPages.h"

#include "kinfolio/app/common/Texts.h"

namespace kf {

namespace {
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

QString PersonPickerText(const QString& surname, const QString& given, int id, bool french) {
  return TrIn(french, "%1   %2       (Id personne = %3)", "%1   %2       (Person id = %3)",
              AsciiCase(surname, true), AsciiCase(given, false), QString::number(id));
}

}  // namespace kf
