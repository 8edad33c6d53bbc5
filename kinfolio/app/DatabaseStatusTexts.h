// What the open database's status labels say in a language: the status line once the database is
// loaded, with its count of persons, and the caption of the search tabs' record counts; and the
// captions of the search tabs' buttons.
#pragma once
#include <QString>

#include <optional>

namespace kf {

QString LoadedStatusText(bool french, int persons);
QString RecordsFoundText(bool french);
// The record counts' caption in `french`'s language when `shown` is that caption in the other one;
// nothing for any other text.
std::optional<QString> RecordsFoundRestated(const QString& shown, bool french);
// The find, clear and list buttons of the two search tabs, which the language table has no rows for.
struct SearchButtonTexts {
  QString find, clear, list;
};
SearchButtonTexts SearchButtonCaptions(bool french);
// The caption of the search tabs' record counts while no database is open, in the program's language.
QString NoDatabaseText();
// The count of persons of a loaded status line written in either language; nothing for any other
// text (a long command's status, an empty line).
std::optional<int> LoadedStatusCount(const QString& shown);

}  // namespace kf
