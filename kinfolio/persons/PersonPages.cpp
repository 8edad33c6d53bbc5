/*
 * Builds the line that names a person and, where space is short, cuts only the name part of it.
 */
#include "kinfolio/persons/PersonPages.h"

#include <algorithm>

#include "kinfolio/app/common/Texts.h"
#include "platform/system/AsciiCase.h"

namespace kf {

QString PersonPickerText(const QString& surname, const QString& given, int id, bool french) {
  return TrIn(french, "%1   %2       (Id personne = %3)", "%1   %2       (Person id = %3)",
              AsciiUpper(surname), AsciiLower(given), QString::number(id));
}

QString FittedPersonPickerText(const QFontMetrics& metrics, int width, const QString& surname, const QString& given,
                               int id, bool french) {
  const QString whole = PersonPickerText(surname, given, id, french);
  if (metrics.horizontalAdvance(whole) <= width) return whole;
  // Must match the tail of PersonPickerText character for character, because its length decides
  // where the name is split off below.
  const QString idPart = TrIn(french, "       (Id personne = %1)", "       (Person id = %1)", QString::number(id));
  const QString name = whole.left(whole.size() - idPart.size());
  // If the id part alone is too wide, the name gets 0 pixels, not a negative width.
  const int room = std::max(0, width - metrics.horizontalAdvance(idPart));
  return metrics.elidedText(name, Qt::ElideRight, room) + idPart;
}

}  // namespace kf
