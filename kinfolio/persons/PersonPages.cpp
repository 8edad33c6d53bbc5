#include "kinfolio/persons/PersonPages.h"

#include "kinfolio/app/common/Texts.h"
#include "platform/system/AsciiCase.h"

namespace kf {

QString PersonPickerText(const QString& surname, const QString& given, int id, bool french) {
  return TrIn(french, "%1   %2       (Id personne = %3)", "%1   %2       (Person id = %3)",
              AsciiUpper(surname), AsciiLower(given), QString::number(id));
}

}  // namespace kf
