/*
 * Turns a grid title into an ORDER BY line: the grid selects one of two rule tables and the column
 * number selects the rule. Sort keys are field positions, so the line fits only a select that
 * returns the fields in the order of the person record.
 */
#include "kinfolio/persons/PersonListOrder.h"

namespace kf {

namespace {

struct OrderRule {
  int column;
  int field;             // position of the field in the person record, Person_id being 1
  const char* tieBreak;  // keys after the first
};

const OrderRule kUpper[] = {{1, 3, ", 2"},     {2, 2, ", 3"},     {6, 7, ", 2, 3"},  {7, 8, ", 2, 3"},
                            {8, 9, ", 2, 3"},  {9, 10, ", 2, 3"}, {10, 11, ", 2, 3"}, {11, 12, ", 2, 3"},
                            {12, 13, ", 2, 3"}};
const OrderRule kLower[] = {{0, 14, ""},       {1, 15, ""},       {2, 16, ", 2, 3"},  {3, 18, ", 2, 3"},
                            {4, 19, ", 2, 3"}, {5, 20, ", 2, 3"}, {6, 21, ", 2, 3"},  {7, 22, ", 2, 3"},
                            {8, 24, ", 2, 3"}, {9, 25, ", 2, 3"}, {10, 26, ", 2, 3"}, {11, 27, ", 2, 3"}};

}  // namespace

std::optional<QString> PersonsTabOrderLine(PersonsTabGrid grid, int column, bool leftButton) {
  const auto find = [&](const auto& rules) -> std::optional<QString> {
    // In the upper grid, column 6 with the right button gives "order by 7 DESC, 2, 3".
    for (const OrderRule& r : rules)
      if (r.column == column)
        return QStringLiteral("order by %1%2%3")
            .arg(r.field)
            .arg(leftButton ? QString() : QStringLiteral(" DESC"), QLatin1String(r.tieBreak));
    return std::nullopt;
  };
  return grid == PersonsTabGrid::Upper ? find(kUpper) : find(kLower);
}

}  // namespace kf
