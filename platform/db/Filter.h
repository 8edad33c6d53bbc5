// Structured filters of the datasets: comparisons of a field with a value, prefix matches, joined by
// and/or. Values are data, never filter syntax: a typed "*" or "'" is just a character.
//
//   Filter::Equals("Person_id", id) || Filter::Equals("Spouse", id)
//   Filter::StartsWith("Given", g) && Filter::StartsWith("Surname", s)
//   Filter()                                            // empty: every row
//
// A number field compares as a number (a quoted decimal text works; a text that is no number matches
// nothing); a text field compares as text (an empty value means null), "<" and ">" in the text order
// of TextOrder.h. The case-insensitive option of a dataset applies to "=" and prefix matches.
#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

namespace kf::db {

enum class Compare { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Prefix };

// The value a field is compared with, with what every comparison needs of it worked out once.
struct ComparedValue {
  QVariant value;
  bool numeric = false;   // a number, not a text
  QString text;           // its text
  bool empty = true;      // null, or a text of blanks only
  bool isNumber = false;  // a number, or a text that reads as one
  double number = 0;
};
ComparedValue PrepareValue(const QVariant& value);

class Filter {
 public:
  Filter() = default;
  static Filter Field(const QString& field, Compare op, const QVariant& value);
  static Filter Equals(const QString& field, const QVariant& value) { return Field(field, Compare::Equal, value); }
  static Filter StartsWith(const QString& field, const QString& prefix) { return Field(field, Compare::Prefix, prefix); }
  Filter operator&&(const Filter& other) const;
  Filter operator||(const Filter& other) const;
  bool IsEmpty() const { return !node_; }

  struct Node;

 private:
  explicit Filter(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
  std::shared_ptr<const Node> node_;
  friend class BoundFilter;
};

// A field value as a dataset stores it: null, a whole number, a real, or UTF-8 text (not terminated).
struct RawValue {
  enum Kind : quint8 { Null, Integer, Real, Text } kind = Null;
  qint64 integer = 0;
  double real = 0;
  const char* text = nullptr;
  int length = 0;
  QVariant ToVariant() const;
};

// A prefix of a text field tested on UTF-8 bytes, with the result QString::startsWith gives for the
// text of those bytes (case folded code point by code point when case is ignored).
class Utf8Prefix {
 public:
  Utf8Prefix() = default;
  Utf8Prefix(const QString& prefix, bool caseInsensitive);
  bool Usable() const { return usable_; }  // false for a prefix that is no valid UTF-16
  // 1 match, 0 no match, -1 the bytes are no valid UTF-8 (the caller decides the slow way).
  int Test(const char* text, int length) const;

 private:
  struct Point {
    char32_t folded;    // the code point, case folded when case is ignored
    char16_t high = 0;  // its high surrogate when outside the first plane
  };
  bool usable_ = false;
  bool null_ = true;
  bool caseInsensitive_ = false;
  QByteArray bytes_;           // the prefix in UTF-8, compared as it is when case counts
  std::vector<Point> points_;  // when case is ignored
};

// A filter tied to the fields of one dataset, ready to test rows.
class BoundFilter {
 public:
  struct FieldRef {
    int index = -1;
    bool number = false;
  };
  BoundFilter() = default;
  // `resolve` gives a field's index and kind by name (index -1 when absent: an error is thrown).
  BoundFilter(const Filter& filter, const std::function<FieldRef(const QString&)>& resolve, bool caseInsensitive);
  bool IsEmpty() const { return nodes_.isEmpty(); }
  QVector<int> FieldIndexes() const;  // every field the filter reads
  // `value(i)` gives field i of the row.
  bool Matches(const std::function<QVariant(int)>& value) const;
  // The same test on the stored values: `raw(i)` gives field i of the row. Text prefixes and number
  // comparisons are answered from the bytes, without making a value of each cell.
  template <class GetRaw>
  bool MatchesRaw(const GetRaw& raw) const {
    return root_ < 0 || EvalRaw(root_, raw);
  }
  // The (field, value) pairs when the filter is comparisons "number field = whole number" joined by
  // "or" only, which an index can answer; false for any other filter.
  bool NumberEqualsAny(QVector<std::pair<int, qint64>>& terms) const;

 private:
  struct Bound {
    int kind = 0;  // 0 leaf, 1 and, 2 or
    FieldRef field;
    Compare op = Compare::Equal;
    QVariant value;
    ComparedValue prepared;
    int left = -1, right = -1;
    Utf8Prefix prefix;  // for a prefix of a text field
  };
  template <class GetRaw>
  bool EvalRaw(int at, const GetRaw& raw) const {
    const Bound& b = nodes_[at];
    if (b.kind == 1) return EvalRaw(b.left, raw) && EvalRaw(b.right, raw);
    if (b.kind == 2) return EvalRaw(b.left, raw) || EvalRaw(b.right, raw);
    const RawValue v = raw(b.field.index);
    if (b.prefix.Usable() && (v.kind == RawValue::Text || v.kind == RawValue::Null)) {
      const int r = b.prefix.Test(v.kind == RawValue::Text ? v.text : nullptr, v.kind == RawValue::Text ? v.length : -1);
      if (r >= 0) return r == 1;
    }
    return LeafRaw(b, v);
  }
  bool LeafRaw(const Bound& b, const RawValue& v) const;
  int Build(const Filter::Node* node, const std::function<FieldRef(const QString&)>& resolve);
  bool Eval(int at, const std::function<QVariant(int)>& value) const;
  QVector<Bound> nodes_;
  int root_ = -1;
  bool caseInsensitive_ = false;
};

// One comparison of a field value with a value, with the rules above.
bool CompareValue(const QVariant& fieldValue, bool numberField, Compare op, const ComparedValue& value,
                  bool caseInsensitive);

}  // namespace kf::db
