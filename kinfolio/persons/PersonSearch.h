// The person search of the FIND Persons tab without its widgets: the WHERE text built from the
// criteria, the binding of their values and the whole statement. The orders the result grid's titles
// choose are read from its column list (SeekTabColumns.h).
#pragma once
#include <QString>
#include <QStringList>

#include <optional>

namespace kf {

namespace db {
class Query;
}

inline constexpr int kSearchCriteria = 22;

// What a search was made with: the two id ranges and the 22 criterion texts as typed (an empty
// text is not used). A range with a negative bound is not used.
struct PersonSearchState {
  int idFrom = 0, idTo = 999999;
  int familyFrom = 0, familyTo = 999999;
  QStringList criteria = QStringList(QVector<QString>(kSearchCriteria));

  bool idRangeUsed() const { return idFrom >= 0 && idTo >= 0; }
  bool familyRangeUsed() const { return familyFrom >= 0 && familyTo >= 0; }
};

// A bound as typed: a whole number, or 0 for any other text.
int SearchBound(const QString& text);

// The WHERE text: the clauses of the used criteria in their fixed order, each with its first form
// when nothing stands before it; empty when nothing is used. Every value is a parameter.
QString SearchWhereText(const PersonSearchState& state);

// Binds the parameters of the text: the bounds of each used range as whole numbers, each used
// criterion upper-cased (the letters a to z only), as typed otherwise: the user's own % and _ stay
// patterns.
void BindSearchParameters(db::Query& query, const PersonSearchState& state);

// The whole statement: the select, the WHERE text (an empty line when empty), and the order line.
QStringList SearchStatement(const QString& table, const PersonSearchState& state,
                            const std::optional<QString>& orderLine);

}  // namespace kf
