/*
 * Turns typed search criteria into a select with named parameters. SearchWhereText writes a
 * parameter for each criterion in use and BindSearchParameters fills the same ones; both apply the
 * same tests, so a change to one must be made in the other.
 */
#include "kinfolio/persons/PersonSearch.h"

#include "platform/db/Query.h"
#include "platform/system/AsciiCase.h"

namespace kf {

namespace {

// The searched fields of criteria 1 to 22.
const char* const kFields[kSearchCriteria] = {
    "given",       "surname",  "prefix",      "suffix",      "nickname",   "sex",          "birth_date",
    "birth_place", "death_date", "death_place", "burial_date", "burial_place", "afn",        "ssn",
    "reference",   "change_date", "description", "residence",  "resid_date", "resid_place", "source",
    "file_objet"};

}  // namespace

// Text such as "12a" or a number too large for an int gives 0, while "-1" is kept and so switches
// its range off.
int SearchBound(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

QString SearchWhereText(const PersonSearchState& s) {
  QString where;
  auto add = [&where](const QString& condition) {
    where += (where.isEmpty() ? QStringLiteral("where ") : QStringLiteral("and ")) + condition;
  };
  auto criterion = [&](int n) {
    if (s.criteria.value(n - 1).isEmpty()) return;
    // Criterion 2 becomes "upper(surname) like :param2 ", whose closing blank separates it from a
    // following "and "; the last criterion has nothing after it.
    add(QStringLiteral("upper(%1) like :param%2").arg(QLatin1String(kFields[n - 1])).arg(n) +
        (n == kSearchCriteria ? QString() : QStringLiteral(" ")));
  };
  if (s.idRangeUsed()) add(QStringLiteral("Person_id between :param0_a and :param0_b "));
  for (int n = 1; n <= 15; ++n) criterion(n);
  // A person without a family (an empty Famc) counts as family 0.
  if (s.familyRangeUsed()) add(QStringLiteral("coalesce(famc, 0) between :param16_a and :param16_b "));
  // The family range stands between criteria 15 and 16. Its param16_a and param16_b are names
  // apart from the param16 of criterion 16.
  for (int n = 16; n <= kSearchCriteria; ++n) criterion(n);
  return where;
}

void BindSearchParameters(db::Query& query, const PersonSearchState& s) {
  if (s.idRangeUsed()) {
    query.ParamByName(QStringLiteral("param0_a")).SetAsInteger(s.idFrom);
    query.ParamByName(QStringLiteral("param0_b")).SetAsInteger(s.idTo);
  }
  if (s.familyRangeUsed()) {
    query.ParamByName(QStringLiteral("param16_a")).SetAsInteger(s.familyFrom);
    query.ParamByName(QStringLiteral("param16_b")).SetAsInteger(s.familyTo);
  }
  for (int n = 1; n <= kSearchCriteria; ++n) {
    const QString text = s.criteria.value(n - 1);
    if (!text.isEmpty()) query.ParamByName(QStringLiteral("param%1").arg(n)).SetAsString(AsciiUpper(text));
  }
}

QStringList SearchStatement(const QString& table, const PersonSearchState& state,
                            const std::optional<QString>& orderLine) {
  QStringList lines{QStringLiteral("select * from ") + table, SearchWhereText(state)};
  if (orderLine) lines << *orderLine;
  return lines;
}

}  // namespace kf
