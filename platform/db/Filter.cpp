#include "platform/db/Filter.h"

#include <cmath>

#include "platform/db/TableFile.h"
#include "platform/db/TextOrder.h"

namespace kf::db {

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

Filter Filter::operator||(const Filter& other) const {
  if (!node_) return other;
  if (!other.node_) return *this;
  auto n = std::make_shared<Node>();
  n->kind = 2;
  n->left = node_;
  n->right = other.node_;
  return Filter(n);
}

static void CollectNames(const Filter::Node* n, QStringList& out) {
  if (!n) return;
  if (n->kind == 0) {
    if (!out.contains(n->field, Qt::CaseInsensitive)) out << n->field;
    return;
  }
  CollectNames(n->left.get(), out);
  CollectNames(n->right.get(), out);
}

QStringList Filter::FieldNames() const {
  QStringList names;
  CollectNames(node_.get(), names);
  return names;
}

BoundFilter::BoundFilter(const Filter& filter, const std::function<FieldRef(const QString&)>& resolve,
                         bool caseInsensitive)
    : caseInsensitive_(caseInsensitive) {
  if (filter.node_) root_ = Build(filter.node_.get(), resolve);
}

int BoundFilter::Build(const Filter::Node* node, const std::function<FieldRef(const QString&)>& resolve) {
  Bound b;
  b.kind = node->kind;
  if (node->kind == 0) {
    b.field = resolve(node->field);
    if (b.field.index < 0) throw DbError(QStringLiteral("Field '%1' not found").arg(node->field));
    b.op = node->op;
    b.value = node->value;
    b.prepared = PrepareValue(b.value);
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

bool BoundFilter::NumberEqualsAny(QVector<std::pair<int, qint64>>& terms) const {
  terms.clear();
  if (root_ < 0) return false;
  for (const Bound& b : nodes_) {
    if (b.kind == 1) return false;
    if (b.kind != 0) continue;
    const int type = b.value.typeId();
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
  if (numberField || IsNumeric(fieldValue)) {
    if (op == Compare::Prefix) {
      const QString text = fieldValue.isNull() ? QString() : fieldValue.toString();
      return text.startsWith(value.text);
    }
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
    default: return Ordered(CompareText(text, other), op);
  }
}

bool CompareValue(const QVariant& fieldValue, bool numberField, Compare op, const QVariant& value,
                  bool caseInsensitive) {
  return CompareValue(fieldValue, numberField, op, PrepareValue(value), caseInsensitive);
}

}  // namespace kf::db
