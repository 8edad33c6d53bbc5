#include "platform/db/Query.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "platform/db/RowArena.h"
#include "platform/db/SqlText.h"
#include "platform/db/TextOrder.h"
#include "platform/system/Threads.h"

namespace kf::db {

// ---------------------------------------------------------------------------------------------
// Result rows, packed into one buffer: per cell a tag byte (0 null, 1 integer, 2 real, 3 text) and
// its value (8 bytes; or a 4-byte length and the UTF-8 bytes). A changed row is packed again at the end.

class Query::RowStore {
 public:
  int Size() const { return int(slots_.size()); }
  quint32 Serial(int slot) const { return slots_.at(size_t(slot)).serial; }
  quint32 NewSerial() { return nextSerial_++; }

  void AppendFromStatement(sqlite3_stmt* s, int columns) {
    const size_t offset = arena_.size();
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(s, c)) {
        case SQLITE_INTEGER: arena_.PutInt(sqlite3_column_int64(s, c)); break;
        case SQLITE_FLOAT: arena_.PutReal(sqlite3_column_double(s, c)); break;
        case SQLITE_NULL: arena_.PutNull(); break;
        default: {
          const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
          arena_.PutText(text, sqlite3_column_bytes(s, c));
        }
      }
    }
    slots_.push_back({NewSerial(), offset});
  }

  // The rows of a whole table as its load read them, each under the serial of its place.
  static std::shared_ptr<RowStore> FromTable(TableRows&& rows) {
    auto store = std::make_shared<RowStore>();
    store->arena_ = std::move(rows.arena);
    store->slots_.reserve(rows.offsets.size());
    for (size_t offset : rows.offsets) store->slots_.push_back({store->NewSerial(), offset});
    return store;
  }

  // Room for `rows` rows like those read so far, so that a large result is not moved while it grows.
  void ReserveLike(size_t rows) {
    if (slots_.empty() || rows <= slots_.size()) return;
    slots_.reserve(rows);
    arena_.reserve(arena_.size() / slots_.size() * rows * 9 / 8);
  }

  // The cell of a field: its tag byte, then its value.
  const char* Cell(int slot, int field) const {
    const char* p = arena_.data() + slots_[size_t(slot)].offset;
    for (int i = 0; i < field; ++i) p = Skip(p);
    return p;
  }
  static QVariant CellValue(const char* cell) { return Decode(cell); }
  static RawValue CellRaw(const char* p) { return RowArena::Value(p); }


  // Orders the rows by the terms; rows that tie keep the order in which they were read. Only for rows
  // as read (serials 0..n-1 in reading order): the keys of the text columns are kept for the next sort.
  void Sort(const std::vector<std::pair<int, bool>>& terms);
  // Puts the rows in this order of their serials.
  void Arrange(const std::vector<quint32>& order);

  bool AsRead() const { return nextSerial_ == slots_.size(); }
  QVariant Value(int slot, int field) const {
    const char* p = arena_.data() + slots_.at(size_t(slot)).offset;
    for (int i = 0; i < field; ++i) p = Skip(p);
    return Decode(p);
  }

  Row GetRow(int slot, int columns) const {
    Row row;
    row.reserve(columns);
    const char* p = arena_.data() + slots_.at(size_t(slot)).offset;
    for (int i = 0; i < columns; ++i) {
      row.push_back(Decode(p));
      p = Skip(p);
    }
    return row;
  }

  void Insert(int slot, const Row& row, quint32 serial) {
    slot = std::clamp(slot, 0, Size());
    slots_.insert(slots_.begin() + slot, Slot{serial, Pack(row)});
    for (auto& [field, column] : columns_)
      column->cellAt.insert(column->cellAt.begin() + slot, KeepCell(*column, slot, field));
  }
  void Replace(int slot, const Row& row) {
    slots_.at(size_t(slot)).offset = Pack(row);
    for (auto& [field, column] : columns_) column->cellAt[size_t(slot)] = KeepCell(*column, slot, field);
  }
  void Erase(int slot) {
    slots_.erase(slots_.begin() + slot);
    for (auto& [field, column] : columns_) column->cellAt.erase(column->cellAt.begin() + slot);
  }

  // The cells of one field side by side in the order of the rows: a filter or a locate reads a few
  // megabytes from start to end instead of visiting every row of the arena. Kept until the rows
  // change or are sorted again.
  struct Column {
    std::vector<const char*> cellAt;  // by slot
    std::vector<std::string> chunks;  // the cell bytes
    std::vector<std::unique_ptr<std::string>> changed;  // cells of rows changed since
  };
  // A copy of the cell of a row just packed, kept by the column; a changed row costs no new column.
  const char* KeepCell(Column& column, int slot, int field) {
    const char* p = arena_.data() + slots_[size_t(slot)].offset;
    for (int i = 0; i < field; ++i) p = Skip(p);
    column.changed.push_back(std::make_unique<std::string>(p, size_t(Skip(p) - p)));
    return column.changed.back()->data();
  }
  const Column& ColumnOf(int field);
  // The cells of a field for the slots [begin, end), into out[0 ..]. The rows are walked a batch at
  // a time, field by field across the batch, so that the memory reads of several rows overlap
  // instead of waiting one after the other.
  void CellsOf(size_t begin, size_t end, int field, const char** out) const {
    constexpr size_t kBatch = 16;
    for (size_t at = begin; at < end; at += kBatch) {
      const size_t m = std::min(kBatch, end - at);
      const char* p[kBatch];
      for (size_t j = 0; j < m; ++j) p[j] = arena_.data() + slots_[at + j].offset;
      for (int f = 0; f < field; ++f)
        for (size_t j = 0; j < m; ++j) p[j] = Skip(p[j]);
      for (size_t j = 0; j < m; ++j) out[at - begin + j] = p[j];
    }
  }
  static const char* ColumnCell(const Column& column, int slot) { return column.cellAt[size_t(slot)]; }

  int IndexOfSerial(quint32 serial) const {
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].serial == serial) return int(i);
    return -1;
  }

 private:
  struct Slot {
    quint32 serial;
    size_t offset;
  };

  size_t Pack(const Row& row) {
    const size_t offset = arena_.size();
    for (const QVariant& v : row) {
      if (v.isNull()) {
        arena_.PutNull();
      } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
        arena_.PutInt(v.toLongLong());
      } else if (v.typeId() == QMetaType::Double) {
        arena_.PutReal(v.toDouble());
      } else {
        const QByteArray u = v.toString().toUtf8();
        arena_.PutText(u.constData(), int(u.size()));
      }
    }
    return offset;
  }
  static const char* Skip(const char* p) { return RowArena::Skip(p); }
  static QVariant Decode(const char* p) { return RowArena::Value(p).ToVariant(); }


  // Sort keys of one column, by serial: the class of the value (0 null, 1 number, 2 text), the
  // number, the text's key (TextOrder.h) and its first 8 bytes as a number for the quick test.
  struct Keys {
    std::vector<quint8> kind;
    std::vector<double> number;
    std::vector<quint64> prefix;
    std::vector<const char*> key;
    std::vector<quint32> length;
    std::vector<std::string> chunks;  // the key bytes
    // The place of each value among the column's distinct values, in the order (0 for null), and
    // the number of places; worked out at the first sort that needs them.
    std::vector<quint32> rank;
    quint32 ranks = 0;
  };
  const Keys& KeysOf(int field);
  static void RankValues(Keys& keys);
  // The first order of two serials by the terms' keys, value by value (0 when they tie).
  static int CompareKeys(const Keys& k, quint32 a, quint32 b);

  RowArena arena_;
  std::vector<Slot> slots_;
  quint32 nextSerial_ = 0;
  std::map<int, std::unique_ptr<Keys>> keys_;
  std::map<int, std::unique_ptr<Column>> columns_;
  // Room the sort works in, kept for the next sort.
  struct SortItem {
    quint64 key;
    quint32 serial;
  };
  std::vector<SortItem> sortItems_, sortOther_;
  std::vector<Slot> sortSlots_;
  // The last orders of the serials worked out, by their terms: a sort back to one of them (a click
  // back on a title) takes it as it was. They hold as long as the keys do.
  static constexpr size_t kKeptOrders = 6;
  std::vector<std::pair<std::vector<std::pair<int, bool>>, std::vector<quint32>>> orders_;
};

namespace {

int Workers(size_t rows) {
  if (rows < 20000) return 1;
  return int(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1u, 4u));
}

// Runs work(begin, end) over [0, n) split among the workers; what a worker throws comes back here.
void InParallel(size_t n, const std::function<void(size_t, size_t, int)>& work) {
  const int workers = Workers(n);
  if (workers == 1) {
    work(0, n, 0);
    return;
  }
  ForkJoin(workers, [&](int w) { work(n * size_t(w) / size_t(workers), n * size_t(w + 1) / size_t(workers), w); });
}

}  // namespace

const Query::RowStore::Column& Query::RowStore::ColumnOf(int field) {
  auto& slot = columns_[field];
  if (slot) return *slot;
  // Rows are packed in the order of their serials (but for changed rows, packed again at the end):
  // the cells are first taken in that order, which reads the arena from start to end, then laid
  // out in the order of the rows.
  const size_t serials = nextSerial_;
  std::vector<const char*> rowOf(serials, nullptr);
  for (const Slot& s : slots_) rowOf[s.serial] = arena_.data() + s.offset;
  std::vector<const char*> cellOf(serials, nullptr);
  {
    std::vector<std::string> chunks(static_cast<size_t>(Workers(serials)));
    InParallel(serials, [&](size_t begin, size_t end, int w) {
      std::string& bytes = chunks[size_t(w)];
      std::vector<size_t> offsets;
      offsets.reserve(end - begin);
      for (size_t serial = begin; serial < end; ++serial) {
        offsets.push_back(bytes.size());
        const char* p = rowOf[serial];
        if (!p) continue;  // deleted
        for (int i = 0; i < field; ++i) p = Skip(p);
        bytes.append(p, size_t(Skip(p) - p));
      }
      for (size_t k = 0; k < offsets.size(); ++k)
        if (rowOf[begin + k]) cellOf[begin + k] = bytes.data() + offsets[k];
    });
    auto column = std::make_unique<Column>();
    const size_t n = slots_.size();
    column->cellAt.resize(n);
    column->chunks.resize(static_cast<size_t>(Workers(n)));
    InParallel(n, [&](size_t begin, size_t end, int w) {
      std::string& bytes = column->chunks[size_t(w)];
      std::vector<size_t> offsets;
      offsets.reserve(end - begin);
      for (size_t i = begin; i < end; ++i) {
        offsets.push_back(bytes.size());
        const char* p = cellOf[slots_[i].serial];
        bytes.append(p, size_t(Skip(p) - p));
      }
      for (size_t k = 0; k < offsets.size(); ++k) column->cellAt[begin + k] = bytes.data() + offsets[k];
    });
    slot = std::move(column);
  }
  return *slot;
}

const Query::RowStore::Keys& Query::RowStore::KeysOf(int field) {
  auto& slot = keys_[field];
  if (slot) return *slot;
  auto keys = std::make_unique<Keys>();
  const size_t n = slots_.size();
  keys->kind.resize(n);
  keys->number.resize(n);
  keys->prefix.resize(n);
  keys->key.resize(n);
  keys->length.resize(n);
  const int workers = Workers(n);
  keys->chunks.resize(size_t(workers));
  std::vector<std::vector<size_t>> offsets(static_cast<size_t>(workers));
  InParallel(n, [&](size_t begin, size_t end, int w) {
    std::string& bytes = keys->chunks[size_t(w)];
    std::vector<size_t>& at = offsets[size_t(w)];
    at.reserve(end - begin);
    std::vector<const char*> cells(end - begin);
    CellsOf(begin, end, field, cells.data());
    for (size_t i = begin; i < end; ++i) {
      const quint32 serial = slots_[i].serial;
      const char* cell = cells[i - begin];
      at.push_back(bytes.size());
      const RawValue v = RowArena::Value(cell);
      switch (v.kind) {
        case RawValue::Null: keys->kind[serial] = 0; break;
        case RawValue::Integer:
          keys->kind[serial] = 1;
          keys->number[serial] = double(v.integer);
          break;
        case RawValue::Real:
          keys->kind[serial] = 1;
          keys->number[serial] = v.real;
          break;
        case RawValue::Text:
          keys->kind[serial] = 2;
          AppendSortKey(v.text, v.length, bytes);
      }
    }
  });
  // The chunks are complete: their bytes no longer move.
  for (int w = 0; w < workers; ++w) {
    const size_t begin = n * size_t(w) / size_t(workers), end = n * size_t(w + 1) / size_t(workers);
    const std::string& bytes = keys->chunks[size_t(w)];
    const std::vector<size_t>& at = offsets[size_t(w)];
    for (size_t i = begin; i < end; ++i) {
      const quint32 serial = slots_[i].serial;
      if (keys->kind[serial] != 2) continue;
      const size_t k = i - begin;
      const size_t len = (k + 1 < at.size() ? at[k + 1] : bytes.size()) - at[k];
      const char* key = bytes.data() + at[k];
      keys->key[serial] = key;
      keys->length[serial] = quint32(len);
      quint64 prefix = 0;
      for (size_t b = 0; b < 8; ++b) prefix = (prefix << 8) | (b < len ? quint8(key[b]) : 0);
      keys->prefix[serial] = prefix;
    }
  }
  slot = std::move(keys);
  return *slot;
}

int Query::RowStore::CompareKeys(const Keys& k, quint32 a, quint32 b) {
  if (k.kind[a] != k.kind[b]) return k.kind[a] < k.kind[b] ? -1 : 1;
  if (k.kind[a] == 0) return 0;
  if (k.kind[a] == 1) return k.number[a] < k.number[b] ? -1 : (k.number[a] > k.number[b] ? 1 : 0);
  if (k.prefix[a] != k.prefix[b]) return k.prefix[a] < k.prefix[b] ? -1 : 1;
  return CompareSortKeys(k.key[a], k.length[a], k.key[b], k.length[b]);
}

void Query::RowStore::RankValues(Keys& k) {
  const size_t n = k.kind.size();
  // The serials in the order of their values, sorted in parts side by side and then merged: equal
  // values (equal keys are the same text, equal numbers the same number, and all nulls) end up
  // together and share a place.
  std::vector<quint32> sorted(n);
  for (quint32 s = 0; s < n; ++s) sorted[s] = s;
  const auto less = [&k](quint32 a, quint32 b) { return CompareKeys(k, a, b) < 0; };
  const int parts = Workers(n);
  InParallel(n, [&](size_t begin, size_t end, int) {
    std::sort(sorted.begin() + long(begin), sorted.begin() + long(end), less);
  });
  const auto bound = [n, parts](int part) { return long(n * size_t(std::min(part, parts)) / size_t(parts)); };
  for (int width = 1; width < parts; width *= 2)
    for (int part = 0; part + width < parts; part += 2 * width)
      std::inplace_merge(sorted.begin() + bound(part), sorted.begin() + bound(part + width),
                         sorted.begin() + bound(part + 2 * width), less);
  k.rank.resize(n);
  quint32 place = 0;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && CompareKeys(k, sorted[i - 1], sorted[i]) != 0) ++place;
    k.rank[sorted[i]] = place;
  }
  k.ranks = n == 0 ? 0 : place + 1;
}

void Query::RowStore::Sort(const std::vector<std::pair<int, bool>>& terms) {
  columns_.clear();
  const size_t n = slots_.size();
  const auto kept = std::find_if(orders_.begin(), orders_.end(), [&terms](const auto& o) { return o.first == terms; });
  if (kept != orders_.end() && kept->second.size() == n) {
    Arrange(kept->second);
    return;
  }
  std::vector<Keys*> keys;
  for (const auto& [field, descending] : terms) {
    KeysOf(field);
    keys.push_back(keys_[field].get());
  }
  // The order of the serials; rows that tie keep their reading order.
  std::vector<quint32> order(n);
  int bits = 0;
  std::vector<int> widths;
  for (Keys* k : keys) {
    if (k->rank.size() != n) RankValues(*k);
    int w = 0;
    while (w < 32 && (quint64(1) << w) < k->ranks) ++w;
    widths.push_back(w);
    bits += w;
  }
  if (bits <= 64) {
    // The places of the terms' values packed into one number per row, most significant term first,
    // then a stable radix sort over the rows in reading order.
    std::vector<SortItem>& items = sortItems_;
    std::vector<SortItem>& other = sortOther_;
    items.resize(n);
    other.resize(n);
    for (quint32 s = 0; s < n; ++s) {
      quint64 key = 0;
      for (size_t t = 0; t < keys.size(); ++t) {
        quint64 r = keys[t]->rank[s];
        if (terms[t].second) r = keys[t]->ranks - 1 - r;
        key = widths[t] == 0 ? key : (key << widths[t]) | r;
      }
      items[s] = {key, s};
    }
    constexpr int kDigit = 11;
    std::vector<size_t> count(size_t(1) << kDigit);
    for (int shift = 0; shift < bits; shift += kDigit) {
      std::fill(count.begin(), count.end(), 0);
      const quint64 mask = (quint64(1) << kDigit) - 1;
      for (const SortItem& it : items) ++count[(it.key >> shift) & mask];
      size_t sum = 0;
      for (size_t& c : count) {
        const size_t here = c;
        c = sum;
        sum += here;
      }
      for (const SortItem& it : items) other[count[(it.key >> shift) & mask]++] = it;
      items.swap(other);
    }
    for (size_t i = 0; i < n; ++i) order[i] = items[i].serial;
  } else {
    auto less = [&](quint32 a, quint32 b) {
      for (size_t t = 0; t < keys.size(); ++t)
        if (const int c = CompareKeys(*keys[t], a, b); c != 0) return terms[t].second ? c > 0 : c < 0;
      return a < b;
    };
    for (size_t i = 0; i < n; ++i) order[i] = quint32(i);
    std::sort(order.begin(), order.end(), less);
  }
  Arrange(order);
  if (kept != orders_.end()) orders_.erase(kept);
  if (orders_.size() >= kKeptOrders) orders_.erase(orders_.begin());
  orders_.emplace_back(terms, std::move(order));
}

void Query::RowStore::Arrange(const std::vector<quint32>& order) {
  const size_t n = slots_.size();
  std::vector<Slot>& bySerial = sortSlots_;  // kept: a re-sort writes into memory already in use
  bySerial.resize(n);
  for (const Slot& slot : slots_) bySerial[slot.serial] = slot;
  for (size_t i = 0; i < n; ++i) slots_[i] = bySerial[order[i]];
}

// ---------------------------------------------------------------------------------------------
// SQL lines

void SqlLines::Clear() {
  lines_.clear();
  if (changed_) changed_();
}

void SqlLines::Add(const QString& line) {
  lines_ << line;
  if (changed_) changed_();
}

void SqlLines::SetText(const QString& text) {
  lines_ = text.isEmpty() ? QStringList() : text.split(u'\n');
  if (changed_) changed_();
}

SqlLines& SqlLines::operator=(const QStringList& lines) {
  lines_ = lines;
  if (changed_) changed_();
  return *this;
}

// ---------------------------------------------------------------------------------------------
// Update object

UpdateSql::UpdateSql(QObject* parent) : QObject(parent) {}

SqlLines& UpdateSql::SQL(UpdateKind kind) {
  switch (kind) {
    case UpdateKind::Modify: return modify_;
    case UpdateKind::Insert: return insert_;
    default: return delete_;
  }
}

void UpdateSql::Run(UpdateKind kind, const Row& row, const Row& old) {
  if (!query_) throw DbError(QStringLiteral("%1: No dataset").arg(objectName()));
  const QString text = SQL(kind).Text();
  if (text.trimmed().isEmpty()) throw DbError(QStringLiteral("%1: No SQL statement for this update").arg(objectName()));
  Session& session = query_->GetSession();
  Statement stmt = session.Prepare(text);
  const int n = sqlite3_bind_parameter_count(stmt.get());
  for (int i = 1; i <= n; ++i) {
    const char* raw = sqlite3_bind_parameter_name(stmt.get(), i);
    if (!raw) throw DbError(QStringLiteral("%1: Unnamed parameter in the statement").arg(objectName()));
    QString name = QString::fromUtf8(raw + 1);
    const bool isOld = name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
    const QString field = isOld ? name.mid(4) : name;
    const int index = query_->FieldIndex(field);
    if (index < 0) throw DbError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), field));
    BindValue(stmt.get(), i, (isOld ? old : row).value(index));
  }
  session.ExecuteChange(stmt.get());
}

void UpdateSql::Apply(UpdateKind kind) {
  if (!query_) throw DbError(QStringLiteral("%1: No dataset").arg(objectName()));
  const Row row = query_->CurrentRowValues();
  const quint32 serial = query_->CurrentRow() >= 0 ? quint32(query_->DoKey(query_->CurrentRow())) : 0;
  // The statement writes the row the query holds: the rows stay in step with the table when they were.
  const bool inStep = kind != UpdateKind::Delete && query_->HoldsWholeTableBeforeCommit();
  query_->wholeVersion_ = 0;
  Run(kind, row, query_->CurrentRow() >= 0 ? query_->OldValuesOf(serial) : row);
  query_->AppliedCurrent(kind);
  if (inStep) query_->wholeVersion_ = query_->session_->Version(query_->wholeTable_);
}

// ---------------------------------------------------------------------------------------------
// Query

Query::Query(QObject* parent, Session* session)
    : DataSet(parent), session_(session ? session : &Session::Default()), sql_([this] { SqlChanged(); }) {}

Query::~Query() {
  if (updateObject_ && updateObject_->GetDataSet() == this) updateObject_->SetDataSet(nullptr);
}

void Query::SetUpdateObject(UpdateSql* updateObject) {
  if (updateObject_) QObject::disconnect(updateObject_, nullptr, this, nullptr);
  updateObject_ = updateObject;
  if (!updateObject_) return;
  updateObject_->SetDataSet(this);
  // An update object destroyed before its query leaves no dangling pointer for the query's end.
  connect(updateObject_, &QObject::destroyed, this, [this] { updateObject_ = nullptr; });
}

void Query::SqlChanged() {
  if (Active()) Close();
  stmt_ = Statement();
  std::vector<Param> params;
  for (const QString& name : SqlParameterNames(sql_.Text())) {
    Param p(name);
    for (const Param& old : params_)
      if (old.Name().compare(name, Qt::CaseInsensitive) == 0) p = old;
    params.push_back(p);
  }
  params_ = std::move(params);
}

void Query::SetSql(std::initializer_list<QString> lines) {
  Close();
  sql_.Clear();
  for (const QString& line : lines) sql_.Add(line);
  Prepare();
}

void Query::Reopen(std::initializer_list<QString> lines, std::optional<qint64> param1) {
  SetSql(lines);
  if (param1) ParamByName(QStringLiteral("param1")).SetAsInteger(*param1);
  Open();
}

void Query::Prepare() {
  if (stmt_) return;
  const QString text = sql_.Text();
  if (text.trimmed().isEmpty()) throw DbError(QStringLiteral("%1: No SQL statement available").arg(objectName()));
  {
    const SqlShape shape = AnalyzeSql(text);
    const QStringList& w = shape.words;
    // "select * from T" and at most an order: every row of the table.
    const bool star = text.simplified().startsWith(QLatin1String("select * from "), Qt::CaseInsensitive);
    wholeTable_ = shape.plainSingle && !shape.hasWhere && star && !w.contains(QLatin1String("having")) ? shape.singleTable
                                                                                                       : QString();
  }
  sortTerms_.clear();
  sortBase_.clear();
  // An order by result columns is done here, with keys computed once per row, instead of by SQLite
  // calling the text order for every comparison; the rows come from SQLite in the table's own order.
  if (const std::optional<OrderClause> clause = SplitOrderBy(text)) {
    Statement base = session_->Prepare(clause->base);
    if (ResolveOrder(base.get(), *clause)) {
      stmt_ = std::move(base);
      sortBase_ = clause->base;
      sortTable_ = AnalyzeSql(text).singleTable;
      return;
    }
    sortTerms_.clear();
  }
  stmt_ = session_->Prepare(text);
}

bool Query::ResolveOrder(sqlite3_stmt* stmt, const OrderClause& clause) {
  const int columns = sqlite3_column_count(stmt);
  for (const OrderTerm& term : clause.terms) {
    int column = -1;
    if (term.number > 0) {
      if (term.number > columns) return false;
      column = term.number - 1;
    } else {
      for (int c = 0; c < columns; ++c)
        if (QString::fromUtf8(sqlite3_column_name(stmt, c)).compare(term.name, Qt::CaseInsensitive) == 0) {
          if (column >= 0) return false;  // the name is not one column
          column = c;
        }
      if (column < 0) return false;
    }
    // Only columns of the table itself: their text order is the table's.
    if (!sqlite3_column_decltype(stmt, column)) return false;
    sortTerms_.push_back({column, term.descending});
  }
  return !sortTerms_.empty();
}

QString Query::SnapshotKey() const {
  QString key = sortBase_;
  for (const Param& p : params_)
    key += QChar(0x1E) + p.Name() + QChar(0x1F) + QString::number(p.Value().typeId()) + QChar(0x1F) +
           p.Value().toString();
  return key;
}

void Query::UnPrepare() {
  if (Active()) Close();
  stmt_ = Statement();
}

Param& Query::ParamByName(const QString& name) {
  for (Param& p : params_)
    if (p.Name().compare(name, Qt::CaseInsensitive) == 0) return p;
  throw DbError(QStringLiteral("%1: Parameter '%2' not found").arg(objectName(), name));
}

void Query::Bind(sqlite3_stmt* stmt) {
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  const int n = sqlite3_bind_parameter_count(stmt);
  for (int i = 1; i <= n; ++i) {
    const char* raw = sqlite3_bind_parameter_name(stmt, i);
    if (!raw) throw DbError(QStringLiteral("%1: Unnamed parameter in the statement").arg(objectName()));
    const QString name = QString::fromUtf8(raw + 1);
    const Param& p = ParamByName(name);
    if (!p.Bound()) throw DbError(QStringLiteral("%1: No value for parameter '%2'").arg(objectName(), name));
    BindValue(stmt, i, p.Value());
  }
}

void Query::ExecSQL() {
  if (Active()) Close();
  Prepare();
  Bind(stmt_.get());
  if (sqlite3_stmt_readonly(stmt_.get())) {
    int rc;
    while ((rc = sqlite3_step(stmt_.get())) == SQLITE_ROW) {
    }
    sqlite3_reset(stmt_.get());
    if (rc != SQLITE_DONE)
      throw DbError(QStringLiteral("SQL error: ") + QString::fromUtf8(sqlite3_errmsg(session_->Handle())));
    rowsAffected_ = 0;
  } else {
    rowsAffected_ = session_->ExecuteChange(stmt_.get());
  }
}

void Query::DoOpen(QVector<FieldInfo>& fields) {
  Prepare();
  sqlite3_stmt* s = stmt_.get();
  Bind(s);
  const int columns = sqlite3_column_count(s);
  if (columns == 0) throw DbError(QStringLiteral("%1: The statement returns no result set").arg(objectName()));
  for (int c = 0; c < columns; ++c) {
    const char* decl = sqlite3_column_decltype(s, c);
    fields.push_back(FieldInfo{QString::fromUtf8(sqlite3_column_name(s, c)),
                               decl && QByteArray(decl).compare("INTEGER", Qt::CaseInsensitive) == 0, 0});
  }
  pending_.clear();
  useView_ = false;
  view_.clear();
  if (!sortTerms_.empty()) {
    // The same rows as the last time, in another order: sorted again, not read again.
    const bool same = snapshot_ && snapshot_->AsRead() && snapshotKey_ == SnapshotKey() &&
                      session_->IsAttached(sortTable_) && session_->Version(sortTable_) == snapshotVersion_;
    if (same) {
      sqlite3_reset(s);
      rows_ = snapshot_;
      rows_->Sort(sortTerms_);
      wholeVersion_ = wholeTable_.isEmpty() ? 0 : snapshotVersion_;
      return;
    }
  }
  snapshot_.reset();
  std::shared_ptr<RowStore> rows;
  // Every row of a table just loaded, in its key order: the rows its load kept, if it kept them.
  if (!wholeTable_.isEmpty() && session_->IsAttached(wholeTable_) &&
      columns == int(session_->Schema(wholeTable_).fields.size()))
    if (std::unique_ptr<TableRows> whole = session_->TakeWholeRows(wholeTable_)) rows = RowStore::FromTable(std::move(*whole));
  if (rows) {
    sqlite3_reset(s);
  } else {
    rows = std::make_shared<RowStore>();
    int rc;
    // A select of one table returns at most its rows: room for them is made once a few are read.
    const size_t most = !sortTerms_.empty() && session_->IsAttached(sortTable_) ? session_->RowIds(sortTable_).size() : 0;
    size_t read = 0;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      rows->AppendFromStatement(s, columns);
      if (++read == 512 && most > 4096) rows->ReserveLike(most);
    }
    if (rc != SQLITE_DONE) {
      const QString message = QString::fromUtf8(sqlite3_errmsg(session_->Handle()));
      sqlite3_reset(s);
      throw DbError(QStringLiteral("SQL error: ") + message);
    }
    sqlite3_reset(s);
  }
  if (!sortTerms_.empty()) {
    rows->Sort(sortTerms_);
    if (session_->IsAttached(sortTable_)) {
      snapshot_ = rows;
      snapshotKey_ = SnapshotKey();
      snapshotVersion_ = session_->Version(sortTable_);
    }
  }
  rows_ = std::move(rows);
  pending_.clear();
  useView_ = false;
  view_.clear();
  wholeVersion_ = !wholeTable_.isEmpty() && session_->IsAttached(wholeTable_) ? session_->Version(wholeTable_) : 0;
}

void Query::DoClose() {
  wholeVersion_ = 0;
  // Rows kept for a re-sort stay only while their table is open.
  if (snapshot_ && (snapshot_ != rows_ || !session_->IsAttached(sortTable_))) snapshot_.reset();
  rows_.reset();
  pending_.clear();
  view_.clear();
  useView_ = false;
}

int Query::SlotOf(int viewRow) const { return useView_ ? view_.at(size_t(viewRow)) : viewRow; }
int Query::DoCount() { return useView_ ? int(view_.size()) : (rows_ ? rows_->Size() : 0); }
QVariant Query::DoValue(int row, int field) { return rows_->Value(SlotOf(row), field); }
qint64 Query::DoKey(int row) { return rows_->Serial(SlotOf(row)); }

int Query::DoIndexOfKey(qint64 key) {
  const int slot = rows_->IndexOfSerial(quint32(key));
  if (slot < 0 || !useView_) return slot;
  auto it = std::find(view_.begin(), view_.end(), slot);
  return it == view_.end() ? -1 : int(it - view_.begin());
}

void Query::DoRebuildView() {
  const BoundFilter filter = ActiveFilter();
  useView_ = false;
  view_.clear();
  if (filter.IsEmpty() || !rows_) return;
  // The rows are tested on several threads, each over its own range; the ranges are then joined.
  std::vector<const RowStore::Column*> columns(size_t(FieldCount()), nullptr);
  for (const int f : filter.FieldIndexes()) columns[size_t(f)] = &rows_->ColumnOf(f);
  const RowStore& rows = *rows_;
  const size_t n = size_t(rows.Size());
  std::vector<std::vector<int>> parts(static_cast<size_t>(Workers(n)));
  InParallel(n, [&](size_t begin, size_t end, int w) {
    std::vector<int>& part = parts[size_t(w)];
    for (size_t slot = begin; slot < end; ++slot)
      if (filter.MatchesRaw([&](int f) { return RowStore::CellRaw(RowStore::ColumnCell(*columns[size_t(f)], int(slot))); }))
        part.push_back(int(slot));
  });
  for (const std::vector<int>& part : parts) view_.insert(view_.end(), part.begin(), part.end());
  useView_ = true;
}

int Query::DoFind(const BoundFilter& match, int from) {
  if (!rows_) return -1;
  // A whole number looked up in a number field (a locate by id): the stored numbers are compared
  // as they are, without making a value of every row.
  QVector<std::pair<int, qint64>> terms;
  if (match.NumberEqualsAny(terms) && terms.size() == 1) {
    const int field = terms[0].first;
    const qint64 wanted = terms[0].second;
    const int count = DoCount();
    const RowStore::Column& column = rows_->ColumnOf(field);
    for (int i = std::max(from, 0); i < count; ++i) {
      const char* cell = RowStore::ColumnCell(column, SlotOf(i));
      const RawValue v = RowStore::CellRaw(cell);
      if (v.kind == RawValue::Integer) {
        if (v.integer == wanted) return i;
      } else if (v.kind == RawValue::Real) {
        if (v.real == double(wanted)) return i;
      } else if (v.kind == RawValue::Text) {
        if (match.Matches([&](int) { return RowStore::CellValue(cell); })) return i;
      }
    }
    return -1;
  }
  std::vector<const RowStore::Column*> columns(size_t(FieldCount()), nullptr);
  for (const int f : match.FieldIndexes()) columns[size_t(f)] = &rows_->ColumnOf(f);
  const int count = DoCount();
  for (int i = std::max(from, 0); i < count; ++i) {
    const int slot = SlotOf(i);
    if (match.MatchesRaw([&](int f) { return RowStore::CellRaw(RowStore::ColumnCell(*columns[size_t(f)], slot)); }))
      return i;
  }
  return -1;
}

Query::Pending* Query::PendingOf(quint32 serial) {
  for (Pending& p : pending_)
    if (p.serial == serial) return &p;
  return nullptr;
}

int Query::DoPost(bool inserting, int at, const Row& values) {
  snapshot_.reset();  // the rows are no longer those read
  quint32 serial;
  if (inserting) {
    const int slot = useView_ ? (size_t(at) < view_.size() ? view_[size_t(at)] : rows_->Size()) : at;
    serial = rows_->NewSerial();
    rows_->Insert(slot, values, serial);
    pending_.push_back({serial, UpdateKind::Insert, Row(), 0});
  } else {
    const int slot = SlotOf(at);
    serial = rows_->Serial(slot);
    if (!PendingOf(serial)) pending_.push_back({serial, UpdateKind::Modify, rows_->GetRow(slot, FieldCount()), slot});
    rows_->Replace(slot, values);
  }
  if (useView_) DoRebuildView();
  CommitUnlessCached();
  return DoIndexOfKey(serial);
}

void Query::CommitUnlessCached() {
  // Without cached updates a change goes to the table at once, or is undone.
  if (cachedUpdates_) return;
  try {
    CommitUpdates();
  } catch (...) {
    CancelUpdates();
    throw;
  }
}

void Query::DoDelete(int row) {
  snapshot_.reset();
  const int slot = SlotOf(row);
  const quint32 serial = rows_->Serial(slot);
  if (Pending* p = PendingOf(serial)) {
    if (p->kind == UpdateKind::Insert) {
      pending_.erase(pending_.begin() + (p - pending_.data()));  // never reached the table
    } else {
      p->kind = UpdateKind::Delete;
      p->oldAt = slot;
    }
  } else {
    pending_.push_back({serial, UpdateKind::Delete, rows_->GetRow(slot, FieldCount()), slot});
  }
  rows_->Erase(slot);
  if (useView_) DoRebuildView();
  CommitUnlessCached();
}

Row Query::CurrentRowValues() {
  Row row(FieldCount());
  for (int i = 0; i < FieldCount(); ++i) row[i] = Fields(i).Value();
  return row;
}

Row Query::OldValuesOf(quint32 serial) {
  if (Pending* p = PendingOf(serial); p && p->kind != UpdateKind::Insert) return p->old;
  return CurrentRowValues();
}

void Query::AppliedCurrent(UpdateKind kind) {
  if (CurrentRow() < 0) return;
  const quint32 serial = quint32(DoKey(CurrentRow()));
  if (Pending* p = PendingOf(serial); p && p->kind == kind) pending_.erase(pending_.begin() + (p - pending_.data()));
}

void Query::CommitUpdates() {
  if (pending_.empty()) return;
  if (!updateObject_) throw DbError(QStringLiteral("%1: No update object for the cached updates").arg(objectName()));
  // The rows stay the table's rows only when the table was unchanged by others until now and these
  // changes then reach it whole.
  const bool inStep = HoldsWholeTableBeforeCommit();
  wholeVersion_ = 0;
  while (!pending_.empty()) {
    const Pending p = pending_.front();
    Row row = p.old;
    if (p.kind != UpdateKind::Delete) {
      const int slot = rows_->IndexOfSerial(p.serial);
      if (slot >= 0) row = rows_->GetRow(slot, FieldCount());
    }
    updateObject_->Run(p.kind, row, p.kind == UpdateKind::Insert ? row : p.old);
    pending_.erase(pending_.begin());
  }
  if (inStep) wholeVersion_ = session_->Version(wholeTable_);
}

bool Query::HoldsWholeTableBeforeCommit() const {
  return Active() && rows_ && wholeVersion_ != 0 && session_->IsAttached(wholeTable_) &&
         session_->Version(wholeTable_) == wholeVersion_;
}

bool Query::HoldsWholeTable(const QString& logicalName) const {
  return pending_.empty() && State() == DataSetState::Browse &&
         logicalName.compare(wholeTable_, Qt::CaseInsensitive) == 0 && HoldsWholeTableBeforeCommit();
}

void Query::VisitTexts(int field, const std::function<void(const char*, int)>& visit) {
  CheckActive();
  if (field < 0 || field >= FieldCount())
    throw DbError(QStringLiteral("%1: Field index %2 out of range").arg(objectName()).arg(field));
  if (!rows_) return;
  const RowStore::Column& column = rows_->ColumnOf(field);
  for (int slot = 0; slot < rows_->Size(); ++slot) {
    const RawValue v = RowStore::CellRaw(RowStore::ColumnCell(column, slot));
    if (v.kind == RawValue::Text) visit(v.text, v.length);
  }
}

void Query::CancelUpdates() {
  if (!Active()) return;
  Cancel();
  if (!pending_.empty()) snapshot_.reset();
  for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
    const int slot = rows_->IndexOfSerial(it->serial);
    switch (it->kind) {
      case UpdateKind::Insert:
        if (slot >= 0) rows_->Erase(slot);
        break;
      case UpdateKind::Modify:
        if (slot >= 0) rows_->Replace(slot, it->old);
        break;
      case UpdateKind::Delete:
        rows_->Insert(it->oldAt, it->old, it->serial);
        break;
    }
  }
  pending_.clear();
  DoRebuildView();
  DataReset();
  emit dataChanged();
  emit currentChanged();
}

}  // namespace kf::db
