// A select of one table that the table's rows held in memory answer without SQL, side by side on
// a few threads: a search over hundreds of thousands of persons reads the packed rows (OrderedRows.h)
// instead of stepping SQLite through every record.
//
// The statement is "select * from T where" terms joined by "and", each one of
//   upper(F) like :p                    F a text field; like as SQLite's with case_sensitive_like on
//   F between :a and :b                 F a number field
//   coalesce(F, N) between :a and :b    the same, a null taken as the whole number N
// Compile gives none for any other statement, and Run gives none where a value or a cell is not of
// the kind its term expects: the select then runs through SQL, so both ways give the same rows.
#pragma once
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

#include "platform/db/TableFile.h"

namespace kf::db {

class RowStore;

class RowSearch {
 public:
  // The search of `sql`, a select of the table `table` of fields `schema`.
  static std::optional<RowSearch> Compile(const QString& sql, const QString& table, const TableSchema& schema);

  // The names of the parameters (without their colon), in the order Run takes their values.
  const std::vector<QString>& Parameters() const { return parameters_; }

  // The terms "F between :a and :b" of a field itself (no coalesce), which an index of F may serve:
  // the field, and the index in Parameters() of :a (:b follows).
  std::vector<std::pair<int, int>> Ranges() const;

  // The rows of `whole` (every row of the table, each of its `columns` fields) that match, with
  // `values` the values bound to Parameters(), in a new store in the order of their key (field 0, a
  // whole number): the order in which SQLite reads a keyed table. The new store reads the rows a
  // load gave `whole` where they lie (RowStore::CopyOf). When `whole` keeps an order of its rows by
  // `terms`, the new store keeps theirs by the same terms, taken from it. Null where SQL must answer
  // instead, and for a table of another key.
  std::shared_ptr<RowStore> Run(const std::shared_ptr<RowStore>& whole, const std::vector<QVariant>& values,
                                int columns, const std::vector<std::pair<int, bool>>& terms = {}) const;

  // A value a range term compares as SQL does: a whole number.
  static bool WholeNumber(const QVariant& v) {
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
  }

  // SQLite's "upper(text) like pattern" on UTF-8 bytes, case_sensitive_like on: % any run of
  // characters, _ one character, no escape; upper() changes the letters a to z only.
  static bool UpperLike(const char* text, int length, const char* pattern, int patternLength);
  static bool UpperLike(const char* text, int length, const QByteArray& pattern) {
    return UpperLike(text, length, pattern.constData(), int(pattern.size()));
  }

  // The searches answered from rows in memory since the program started (for the tests and the
  // benchmarks, which see that the rows, not SQL, answered).
  static quint64 Answered();

 private:
  struct Term {
    enum Kind { Like, Between } kind = Like;
    int field = 0;
    std::optional<qint64> nullAs;  // coalesce(F, N)
    int first = 0;                 // index of its first value in Parameters()
  };
  std::vector<Term> terms_;
  std::vector<QString> parameters_;
  bool keyed_ = false;  // a table keyed by a whole number in its first field, which Run needs
};

}  // namespace kf::db
