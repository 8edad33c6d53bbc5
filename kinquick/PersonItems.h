// The texts of the father, mother and spouse pickers: one item per person of the base, and the
// no-person item last.
#pragma once
#include <QString>

namespace kf::kinquick {

enum class Picker { Father, Mother, Spouse };

// "DUPONT   jean       (Person id = 12)": the surname upper-cased and the given names lower-cased
// (letters A to Z only; accented letters keep their case), then the id part of the language.
QString PersonItemText(const QString& surname, const QString& given, qint64 id, bool french);
QString NoPersonItemText(Picker picker, bool french);
// The filter line of a picker's query: the father list leaves out women, the mother list men, the
// spouse list the sex of the current row (nothing for "?" or an empty sex).
QString PickerFilter(Picker picker, const QString& currentSex);

}  // namespace kf::kinquick
