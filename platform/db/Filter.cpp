/*
 * Builds filter trees, ties them to a dataset's fields and tests rows against them. Joining
 * filters makes immutable nodes that share their subtrees; BoundFilter then flattens the tree into
 * an array, resolving field names and preparing each leaf's value once. Matches walks that array
 * over QVariant cells and ends in CompareValue, while MatchesRaw reads stored cells and ends in
 * Utf8Prefix::Test or LeafRaw. Both routes must agree on a row, so a rule changed in CompareValue
 * has to change in LeafRaw and, for prefixes, in Utf8Prefix too.
 */
#include "platform/db/Filter.h"

#include <cmath>
#include <cstring>

#include "platform/db/TableFile.h"
#include "platform/db/TextOrder.h"

namespace kf::db {

// A leaf uses field, op and value, a join only left and right. Nodes are held as pointers to
// const, so one subtree can sit in several filters without being copied.
struct Filter::Node {
  int kind = 0;  // 0 leaf, 1 and, 2 or
  QString field;
  Compare op = Compare::Equal;
  QVariant value;
  std::shared_ptr<const Node> left, right;
};

Filter Filter::Field(const QString& field, Compare op, const QVariant& value) {
  auto n = std::make_shared<Node>();
  n->field = field;
  n->op = op;
  n->value = value;
  return Filter(n);
}

Filter Filter::operator&&(const Filter& other) const {
  if (!node_) return other;
  if (!other.node_) return *this;
  auto n = std::make_shared<Node>();
  n->kind = 1;
  n->left = node_;
  n->right = other.node_;
  return Filter(n);
}

// An empty operand is dropped here as in "and", so Filter() || f is f, although an empty filter
// alone lets every row through. A caller can thus start from Filter() and add alternatives one by
// one.
Filter Filter::operator||(const Filter& other) const {
  if (!node_) return other;
  if (!other.node_) return *this;
  auto n = std::make_shared<Node>();
  n->kind = 2;
  n->left = node_;
  n->right = other.node_;
  return Filter(n);
}

BoundFilter::BoundFilter(const Filter& filter, const std::function<FieldRef(const QString&)>& resolve,
                         bool caseInsensitive)
    : caseInsensitive_(caseInsensitive) {
  if (filter.node_) root_ = Build(filter.node_.get(), resolve);
}

// Appends children before their parent and returns the node's index: for a && b the leaves become
// 0 and 1, the join 2, and root_ is 2. Links are indexes, not pointers, because the array may move
// as it grows.
int BoundFilter::Build(const Filter::Node* node, const std::function<FieldRef(const QString&)>& resolve) {
  Bound b;
  b.kind = node->kind;
  if (node->kind == 0) {
    b.field = resolve(node->field);
    if (b.field.index < 0) throw DbError(QStringLiteral("Field '%1' not found").arg(node->field));
    b.op = node->op;
    b.value = node->value;
    b.prepared = PrepareValue(b.value);
    // A prefix on a number field gets no byte test; CompareValue matches it against the number's
    // text instead.
    if (b.op == Compare::Prefix && !b.field.number) b.prefix = Utf8Prefix(b.prepared.text, caseInsensitive_);
  } else {
    b.left = Build(node->left.get(), resolve);
    b.right = Build(node->right.get(), resolve);
  }
  nodes_.push_back(b);
  return int(nodes_.size()) - 1;
}

QVector<int> BoundFilter::FieldIndexes() const {
  QVector<int> out;
  for (const Bound& b : nodes_)
    if (b.kind == 0 && !out.contains(b.field.index)) out << b.field.index;
  return out;
}

bool BoundFilter::Matches(const std::function<QVariant(int)>& value) const {
  return root_ < 0 || Eval(root_, value);
}

// Scans the flat array, not the tree, since a single "and" anywhere rules the filter out. When the
// result is false, terms may hold a partial list and must be ignored.
bool BoundFilter::NumberEqualsAny(QVector<std::pair<int, qint64>>& terms) const {
  terms.clear();
  if (root_ < 0) return false;
  for (const Bound& b : nodes_) {
    if (b.kind == 1) return false;
    if (b.kind != 0) continue;
    const int type = b.value.typeId();
    // The text "7" or the real 7.0 is refused here, though either would match a stored 7 when rows
    // are tested.
    const bool whole = type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::UInt ||
                       type == QMetaType::Short;
    if (!b.field.number || b.op != Compare::Equal || !whole) return false;
    terms.push_back({b.field.index, b.value.toLongLong()});
  }
  return true;
}

bool BoundFilter::Eval(int at, const std::function<QVariant(int)>& value) const {
  const Bound& b = nodes_[at];
  if (b.kind == 1) return Eval(b.left, value) && Eval(b.right, value);
  if (b.kind == 2) return Eval(b.left, value) || Eval(b.right, value);
  return CompareValue(value(b.field.index), b.field.number, b.op, b.prepared, caseInsensitive_);
}

QVariant RawValue::ToVariant() const {
  switch (kind) {
    case Null: return QVariant();
    case Integer: return QVariant(integer);
    case Real: return QVariant(real);
    case Text: return QVariant(QString::fromUtf8(text, length));
  }
  return QVariant();
}

Utf8Prefix::Utf8Prefix(const QString& prefix, bool caseInsensitive)
    : null_(prefix.isNull()), caseInsensitive_(caseInsensitive) {
  // A prefix with a lone surrogate or a replacement character could match bytes that are no valid
  // UTF-8 once decoded: such a prefix is left to the comparison of texts.
  if (!prefix.isValidUtf16() || prefix.contains(QChar(QChar::ReplacementCharacter))) return;
  usable_ = true;
  bytes_ = prefix.toUtf8();
  // The high surrogate is taken from the code point before folding, because Test compares it with
  // the text's unfolded one.
  if (caseInsensitive_)
    for (const char32_t c : prefix.toUcs4())
      points_.push_back({QChar::toCaseFolded(c), c > 0xFFFF ? QChar::highSurrogate(c) : char16_t(0)});
}

namespace {

// One strictly valid UTF-8 sequence at p: its length (0 when invalid) and its code point.
int DecodeUtf8(const unsigned char* p, const unsigned char* end, char32_t& c) {
  // Needs p < end. Lead bytes 80 to C1 and F5 to FF reach the final return 0: they are
  // continuation bytes, overlong forms or values past U+10FFFF.
  const unsigned char b0 = p[0];
  auto cont = [&](int i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (!cont(1)) return 0;
    c = char32_t(b0 & 0x1F) << 6 | (p[1] & 0x3F);
    return 2;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    if (b0 == 0xE0 && p[1] < 0xA0) return 0;  // overlong
    if (b0 == 0xED && p[1] > 0x9F) return 0;  // a surrogate
    // For example E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
    c = char32_t(b0 & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if (b0 == 0xF0 && p[1] < 0x90) return 0;
    if (b0 == 0xF4 && p[1] > 0x8F) return 0;
    c = char32_t(b0 & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
    return 4;
  }
  return 0;
}

}  // namespace

// Call only when Usable() is true: an unusable prefix holds no bytes or points and would match any
// text that is not null. Ignoring case, only as many code points are decoded as the prefix has, so
// invalid bytes further on do not give -1.
int Utf8Prefix::Test(const char* text, int length) const {
  // QString::startsWith: a null text starts only with a null prefix, any other text with "".
  if (length < 0) return null_ ? 1 : 0;
  if (!caseInsensitive_) {
    // The prefix's bytes are whole sequences: they begin the text exactly when its code points do.
    return bytes_.size() <= length && std::memcmp(text, bytes_.constData(), size_t(bytes_.size())) == 0 ? 1 : 0;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const auto* end = p + length;
  for (const Point& want : points_) {
    if (p == end) return 0;
    char32_t c = *p;
    if (c < 0x80) {
      ++p;
      if (c >= 'A' && c <= 'Z') c += 32;
    } else {
      const int n = DecodeUtf8(p, end, c);
      if (n == 0) return -1;
      p += n;
      // Outside the first plane the high surrogates are compared as they are, as QString does.
      if ((c > 0xFFFF || want.high) && (c <= 0xFFFF || QChar::highSurrogate(c) != want.high)) return 0;
      c = QChar::toCaseFolded(c);
    }
    if (c != want.folded) return 0;
  }
  return 1;
}

// Types not listed, such as bool or ULongLong, are handled through their text.
static bool IsNumeric(const QVariant& v) {
  const int t = v.typeId();
  return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Double || t == QMetaType::UInt ||
         t == QMetaType::Float || t == QMetaType::Short;
}

static bool Ordered(int c, Compare op) {
  switch (op) {
    case Compare::Equal: return c == 0;
    case Compare::NotEqual: return c != 0;
    case Compare::Less: return c < 0;
    case Compare::LessOrEqual: return c <= 0;
    case Compare::Greater: return c > 0;
    case Compare::GreaterOrEqual: return c >= 0;
    case Compare::Prefix: return false;
  }
  return false;
}

// Answers number comparisons directly; prefixes, texts and nulls of text fields go to
// CompareValue.
bool BoundFilter::LeafRaw(const Bound& b, const RawValue& v) const {
  const bool numeric = v.kind == RawValue::Integer || v.kind == RawValue::Real;
  if ((b.field.number || numeric) && b.op != Compare::Prefix && v.kind != RawValue::Text) {
    // As CompareValue compares a number field, without the value made first.
    if (v.kind == RawValue::Null || b.prepared.empty) {
      const bool both = v.kind == RawValue::Null && b.prepared.empty;
      return b.op == Compare::Equal ? both : b.op == Compare::NotEqual ? !both : false;
    }
    if (!b.prepared.isNumber) return b.op == Compare::NotEqual;
    // Goes through double as CompareValue does, so whole numbers beyond 2^53 round alike on both
    // routes.
    const double f = v.kind == RawValue::Integer ? double(v.integer) : v.real;
    const double w = b.prepared.number;
    return Ordered(f < w ? -1 : (f > w ? 1 : 0), b.op);
  }
  return CompareValue(v.ToVariant(), b.field.number, b.op, b.prepared, caseInsensitive_);
}

// " 12 " reads as 12; "abc" leaves isNumber false and number 0, so check isNumber before using
// number.
ComparedValue PrepareValue(const QVariant& value) {
  ComparedValue p;
  p.value = value;
  p.numeric = IsNumeric(value);
  p.text = value.toString();
  p.empty = value.isNull() || (!p.numeric && p.text.trimmed().isEmpty());
  p.number = p.numeric ? value.toDouble() : p.text.trimmed().toDouble(&p.isNumber);
  if (p.numeric) p.isNumber = true;
  return p;
}

bool CompareValue(const QVariant& fieldValue, bool numberField, Compare op, const ComparedValue& value,
                  bool caseInsensitive) {
  // A number found in a text field is compared as a number too: a stored 27 equals the text
  // "27.0".
  if (numberField || IsNumeric(fieldValue)) {
    if (op == Compare::Prefix) {
      const QString text = fieldValue.isNull() ? QString() : fieldValue.toString();
      return text.startsWith(value.text);
    }
    // With a null or blank side, Equal needs both to be so, NotEqual exactly one, and the ordering
    // operators are false.
    if (fieldValue.isNull() || value.empty) {
      const bool both = fieldValue.isNull() && value.empty;
      return op == Compare::Equal ? both : op == Compare::NotEqual ? !both : false;
    }
    if (!value.isNumber) return op == Compare::NotEqual;  // a text that is no number equals no number
    const double f = fieldValue.toDouble();
    const double v = value.number;
    return Ordered(f < v ? -1 : (f > v ? 1 : 0), op);
  }
  const QString text = fieldValue.isNull() ? QString() : fieldValue.toString();
  const QString& other = value.text;
  const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  switch (op) {
    case Compare::Prefix: return text.startsWith(other, cs);
    case Compare::Equal: return text.compare(other, cs) == 0;
    case Compare::NotEqual: return text.compare(other, cs) != 0;
    // The ordering operators use the text order whatever caseInsensitive says.
    default: return Ordered(CompareText(text, other), op);
  }
}

}  // namespace kf::db
