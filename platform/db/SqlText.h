// What the database layer reads in an SQL text before handing it to SQLite: the names of its
// parameters and, for a select, whether it orders its rows and which single table it reads.
// Quoted texts, quoted names and comments are skipped, so nothing inside them counts.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <vector>

namespace kf::db {

struct SqlShape {
  bool isSelect = false;
  bool hasOrderBy = false;
  bool canAppendOrder = false;  // a plain select of one table: an "order by" may be added at its end
  QString singleTable;          // the table after "from" when it is the only one, in lower case
  bool plainSingle = false;     // one table, no join, grouping, distinct, limit or compound
  bool hasWhere = false;
  QStringList words;            // every name in the text, in lower case
  // The names from the first "where" on that an index could serve: none inside the parentheses of a
  // function call ("coalesce(Famc, 0)"), whose value no index on the field holds.
  QStringList lookupWords;
};

// One term of an "order by": a result column by its number (1-based) or its name, and the direction.
struct OrderTerm {
  int number = 0;  // 0 when named
  QString name;    // lower case
  bool descending = false;
};

// A plain select of one table whose "order by" names result columns only: the text before the clause
// and its terms. Nothing when the order has any other form (expressions, collations, nulls first...).
struct OrderClause {
  QString base;
  QVector<OrderTerm> terms;
};
std::optional<OrderClause> SplitOrderBy(const QString& sql);

// The parameter names (":param1" gives "param1"), each once, in order of first use.
QStringList SqlParameterNames(const QString& sql);
SqlShape AnalyzeSql(const QString& sql);
// The text with each term "upper(F) like :p" that stands alone in a condition (after where, and, or
// or a parenthesis, before and, or, order, group, limit, a parenthesis or the end) written
// "kf_upper_like(F, :p)": the same value (Session registers it) without a copy of the text for every
// row.
QString FuseUpperLike(const QString& sql);
// A name as an SQL identifier: in double quotes, a double quote inside doubled.
QString QuoteIdentifier(const QString& name);
// "where rowid in (...)" for these row ids (none: a clause that selects no row).
QString RowIdsWhere(const std::vector<qint64>& rowIds);

}  // namespace kf::db
