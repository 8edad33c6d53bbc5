#include "platform/db/Query.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/db/RowArena.h"
#include "platform/db/SqlText.h"
#include "platform/db/TextOrder.h"
#include "platform/system/Threads.h"
#include "platform/system/Connect.h"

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
    store->fromLoad_ = true;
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
  // as read (serials 0..n-1 in reading order): the ranks of the columns are kept for the next sort.
  void Sort(const std::vector<std::pair<int, bool>>& terms);
  // Puts the rows in this order of their serials.
  void Arrange(const std::vector<quint32>& order);

  bool AsRead() const { return nextSerial_ == slots_.size(); }
  // The rows as the table's load gave them (serial i the table's i-th row in file order), none
  // added or taken away since; rows may have changed in place.
  bool AsLoaded() const { return fromLoad_ && !reshaped_ && AsRead(); }
  // The order of the serials by the terms (kept with the last orders worked out); the caller holds
  // Lock().
  const std::vector<quint32>& OrderOf(const std::vector<std::pair<int, bool>>& terms);

  // Another thread may read the rows beside the query's own: the rows are changed or sorted, and
  // their ranks and orders worked out, only under this lock; plain reads of the rows take none.
  // A reader that holds it as Stoppable stops at its next check (StopAsked) when the query's thread
  // waits for it (Take), so that a change of the rows never waits for a whole reading.
  std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }
  std::unique_lock<std::mutex> Take() {
    wanted_.store(true, std::memory_order_relaxed);
    std::unique_lock<std::mutex> lock(mutex_);
    wanted_.store(false, std::memory_order_relaxed);
    return lock;
  }
  struct Stoppable {
    explicit Stoppable(RowStore& rows) : rows(rows) { rows.stoppable_ = true; }
    ~Stoppable() { rows.stoppable_ = false; }
    RowStore& rows;
  };
  bool StopAsked() const { return stoppable_ && wanted_.load(std::memory_order_relaxed); }
  struct Stopped {};  // thrown by a stoppable ranking
  // OrderOf for a reader on another thread, which holds Lock(): null when the rows are not as read
  // or the query's thread asked it to stop.
  const std::vector<quint32>* OrderUnlessStopped(const std::vector<std::pair<int, bool>>& terms) {
    if (!AsRead()) return nullptr;
    const Stoppable stoppable(*this);
    try {
      return &OrderOf(terms);
    } catch (const Stopped&) {
      return nullptr;
    }
  }
  // Counts the changes of the rows, for a reader that must see them as they were.
  quint64 Changes() const { return changes_; }
  const char* RowOfSlot(int slot) const { return arena_.data() + slots_[size_t(slot)].offset; }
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
    const std::unique_lock<std::mutex> lock = Take();
    Edited();
    reshaped_ = true;
    slot = std::clamp(slot, 0, Size());
    slots_.insert(slots_.begin() + slot, Slot{serial, Pack(row)});
    for (auto& [field, column] : columns_)
      column->cellAt.insert(column->cellAt.begin() + slot, KeepCell(*column, slot, field));
  }
  // A row changed in place keeps its serial, so the ranks and orders worked out so far are kept:
  // at their next use (Settle) its value is moved to its place among the others, so that the change
  // itself costs no more. Its old bytes stay where they were in the arena.
  void Replace(int slot, const Row& row) {
    const std::unique_lock<std::mutex> lock = Take();
    ++changes_;
    const size_t old = slots_.at(size_t(slot)).offset;
    const quint32 serial = slots_[size_t(slot)].serial;
    slots_[size_t(slot)].offset = Pack(row);
    if (!ranks_.empty() || !orders_.empty()) {
      if (unsettled_.size() >= kMostUnsettled) {
        Edited();  // worked out again when next needed, for less than moving every row
      } else if (std::none_of(unsettled_.begin(), unsettled_.end(),
                              [serial](const Unsettled& u) { return u.serial == serial; })) {
        unsettled_.push_back({serial, old, slot});
      }
    }
    for (auto& [field, column] : columns_) column->cellAt[size_t(slot)] = KeepCell(*column, slot, field);
  }
  void Erase(int slot) {
    const std::unique_lock<std::mutex> lock = Take();
    Edited();
    reshaped_ = true;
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
  // Rows added or taken away (or too many changed) leave the ranks and orders worked out so far behind.
  void Edited() {
    ++changes_;
    unsettled_.clear();
    ranks_.clear();
    orders_.clear();
  }

 public:
  static const char* Skip(const char* p) { return RowArena::Skip(p); }

 private:
  static QVariant Decode(const char* p) { return RowArena::Value(p).ToVariant(); }


  // The place of each row's value of one column among the column's distinct values, in the text
  // order of the database (TextOrder.h) with nulls first and numbers before texts, by serial, and the
  // number of places; worked out at the first sort that needs them.
  struct Ranks {
    std::vector<quint32> rank;
    quint32 ranks = 0;
    // By place, the arena offset of a row that holds (or held: a row's old bytes stay) that value;
    // made at the first change of a row.
    std::vector<size_t> holder;
  };
  const Ranks& RanksOf(int field);
  // Moves the row of `serial` from the place of its value packed at `old` to that of its value packed
  // at `now`, which may be a new place; the places stay numbered from 0 without a gap.
  void Rerank(Ranks& ranks, int field, quint32 serial, size_t old, size_t now);
  // Moves the serials (ascending) to their places in an order of the serials by the terms, their
  // ranks changed.
  void Reorder(const std::vector<std::pair<int, bool>>& terms, std::vector<quint32>& order,
               const std::vector<quint32>& moved);
  // Brings the ranks and orders kept in step with the rows changed since; the caller holds Lock().
  void Settle();
  // The rows changed in place since the ranks and orders were last in step: the serial, the offset
  // its row had then, its slot.
  struct Unsettled {
    quint32 serial;
    size_t old;
    int slot;
  };
  std::vector<Unsettled> unsettled_;
  static constexpr size_t kMostUnsettled = 16;

  RowArena arena_;
  std::vector<Slot> slots_;
  quint32 nextSerial_ = 0;
  bool fromLoad_ = false, reshaped_ = false;
  std::mutex mutex_;
  std::atomic<bool> wanted_{false};
  bool stoppable_ = false;
  quint64 changes_ = 0;
  std::map<int, std::unique_ptr<Ranks>> ranks_;
  std::map<int, std::unique_ptr<Column>> columns_;
  // Room the sort works in, kept for the next sort.
  struct SortItem {
    quint64 key;
    quint32 serial;
  };
  std::vector<SortItem> sortItems_, sortOther_;
  std::vector<Slot> sortSlots_;
  // The last orders of the serials worked out, by their terms: a sort back to one of them (a click
  // back on a title) takes it as it was. They hold as long as the ranks do.
  static constexpr size_t kKeptOrders = 6;
  std::vector<std::pair<std::vector<std::pair<int, bool>>, std::vector<quint32>>> orders_;
};

namespace {

int Workers(size_t rows) {
  if (rows < 20000) return 1;
  return WorkerThreads(4);
}

// Runs work(begin, end) over [0, n) split among the workers; what a worker throws comes back here.
void InParallel(size_t n, const std::function<void(size_t, size_t, int)>& work) {
  const int workers = Workers(n);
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

namespace {

// The sort key of a text (AppendSortKey), with the common case of ASCII without the bytes 0 and 1
// written straight: each letter folded, the byte 0, the text's bytes.
void AppendKey(const char* text, int len, std::string& out) {
  const size_t start = out.size();
  out.resize(start + 2 * size_t(len) + 1);
  char* o = out.data() + start;
  for (int i = 0; i < len; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x80 || b < 2) {
      out.resize(start);
      AppendSortKey(text, len, out);
      return;
    }
    o[i] = char(b >= 'A' && b <= 'Z' ? b + 32 : b);
  }
  o[len] = '\0';
  std::memcpy(o + len + 1, text, size_t(len));
}

// Bytes [at, at + 8) of a key as a big-endian number, zeros past its end.
quint64 KeyWord(const char* key, size_t length, size_t at) {
  quint64 word = 0;
  for (size_t b = at; b < at + 8; ++b) word = (word << 8) | (b < length ? quint8(key[b]) : 0);
  return word;
}

// A number as an unsigned word that orders as the numbers do (both zeros alike).
quint64 NumberWord(double v) {
  if (v == 0) v = 0;
  quint64 bits;
  std::memcpy(&bits, &v, 8);
  return (bits >> 63) ? ~bits : bits | (quint64(1) << 63);
}

}  // namespace

const Query::RowStore::Ranks& Query::RowStore::RanksOf(int field) {
  if (const auto kept = ranks_.find(field); kept != ranks_.end()) return *kept->second;
  const size_t n = slots_.size();
  // The rows are visited in the order of their serials, which is the order in which they were packed:
  // the arena is read from start to end, whatever the order of the rows.
  std::vector<const char*> rowOf(n);
  for (const Slot& s : slots_) rowOf[s.serial] = arena_.data() + s.offset;

  // Each value as a bucket (its class, null, number or text, and its first bits) and two words
  // that order the values of a bucket, but for texts alike in their first 16 key bytes, which are
  // then told apart by the rest of their keys (TextOrder.h).
  struct Item {
    quint64 high, low;
    const char* key;  // texts only
    quint32 length;
    quint32 serial;
  };
  constexpr int kBucketBits = 12;
  constexpr size_t kBuckets = size_t(3) << kBucketBits;
  const auto bucketOf = [](int kind, quint64 high) {
    return (size_t(kind) << kBucketBits) | size_t(high >> (64 - kBucketBits));
  };
  const int workers = Workers(n);
  std::vector<std::vector<Item>> made(static_cast<size_t>(workers));
  std::vector<std::string> chunks(static_cast<size_t>(workers));
  std::vector<std::vector<quint8>> kinds(static_cast<size_t>(workers));
  InParallel(n, [&](size_t begin, size_t end, int w) {
    std::vector<Item>& items = made[size_t(w)];
    std::vector<quint8>& kind = kinds[size_t(w)];
    std::string& bytes = chunks[size_t(w)];
    items.resize(end - begin);
    kind.resize(end - begin);
    constexpr size_t kBatch = 16;
    for (size_t from = begin; from < end; from += kBatch) {
      if (StopAsked()) throw Stopped{};
      // A batch of rows walked field by field, so that the memory reads of the rows overlap.
      const size_t m = std::min(kBatch, end - from);
      const char* cell[kBatch];
      for (size_t j = 0; j < m; ++j) cell[j] = rowOf[from + j];
      for (int f = 0; f < field; ++f)
        for (size_t j = 0; j < m; ++j) cell[j] = Skip(cell[j]);
      for (size_t j = 0; j < m; ++j) {
        const char* c = cell[j];
        Item& it = items[from + j - begin];
        it = {0, 0, nullptr, 0, quint32(from + j)};
        quint8& k = kind[from + j - begin];
        const RawValue v = RowArena::Value(c);
        switch (v.kind) {
          case RawValue::Null: k = 0; break;
          case RawValue::Integer:
            k = 1;
            it.high = NumberWord(double(v.integer));
            break;
          case RawValue::Real:
            k = 1;
            it.high = NumberWord(v.real);
            break;
          case RawValue::Text: {
            k = 2;
            const size_t at = bytes.size();
            AppendKey(v.text, v.length, bytes);
            it.key = reinterpret_cast<const char*>(at);  // an offset until the chunk is complete
            it.length = quint32(bytes.size() - at);
          }
        }
      }
    }
    // The chunk is complete: its bytes no longer move.
    for (size_t i = 0; i < items.size(); ++i) {
      if (kind[i] != 2) continue;
      Item& it = items[i];
      it.key = bytes.data() + reinterpret_cast<size_t>(it.key);
      it.high = KeyWord(it.key, it.length, 0);
      it.low = KeyWord(it.key, it.length, 8);
    }
  });

  // The items laid out bucket after bucket: every part counts its buckets, then writes its items
  // after those of the smaller buckets and of the parts before it.
  std::vector<std::vector<quint32>> count(static_cast<size_t>(workers), std::vector<quint32>(kBuckets));
  InParallel(n, [&](size_t, size_t, int w) {
    std::vector<quint32>& c = count[size_t(w)];
    const std::vector<Item>& items = made[size_t(w)];
    for (size_t i = 0; i < items.size(); ++i) ++c[bucketOf(kinds[size_t(w)][i], items[i].high)];
  });
  std::vector<quint32> bucketStart(kBuckets + 1);
  {
    quint32 sum = 0;
    for (size_t b = 0; b < kBuckets; ++b) {
      bucketStart[b] = sum;
      for (int w = 0; w < workers; ++w) {
        const quint32 here = count[size_t(w)][b];
        count[size_t(w)][b] = sum;
        sum += here;
      }
    }
    bucketStart[kBuckets] = sum;
  }
  std::vector<Item> sorted(n);
  InParallel(n, [&](size_t, size_t, int w) {
    std::vector<quint32>& c = count[size_t(w)];
    const std::vector<Item>& items = made[size_t(w)];
    for (size_t i = 0; i < items.size(); ++i) sorted[c[bucketOf(kinds[size_t(w)][i], items[i].high)]++] = items[i];
  });
  made.clear();

  // 0 when the two items of one bucket are the same value.
  const auto compare = [](const Item& a, const Item& b) {
    if (a.high != b.high) return a.high < b.high ? -1 : 1;
    if (a.low != b.low) return a.low < b.low ? -1 : 1;
    if (!a.key || (a.length == b.length && a.length <= 16)) return 0;
    if (a.length > 16 && b.length > 16) return CompareSortKeys(a.key + 16, a.length - 16, b.key + 16, b.length - 16);
    return CompareSortKeys(a.key, a.length, b.key, b.length);
  };
  // Each part sorts whole buckets, about as many items as the others, and numbers the distinct
  // values of its buckets from 0; two buckets never hold the same value, and the parts' numbers
  // are then moved past those of the parts before.
  std::vector<size_t> firstBucket(size_t(workers) + 1, 0);
  for (int w = 1; w < workers; ++w) {
    const size_t wanted = n * size_t(w) / size_t(workers);
    size_t b = firstBucket[size_t(w) - 1];
    while (b < kBuckets && bucketStart[b] < wanted) ++b;
    firstBucket[size_t(w)] = b;
  }
  firstBucket[size_t(workers)] = kBuckets;
  auto ranks = std::make_unique<Ranks>();
  ranks->rank.resize(n);
  std::vector<quint32> distinct(static_cast<size_t>(workers), 0);
  const auto less = [&compare](const Item& a, const Item& b) { return compare(a, b) < 0; };
  ForkJoin(workers, [&](int w) {
    quint32 place = 0;
    for (size_t b = firstBucket[size_t(w)]; b < firstBucket[size_t(w) + 1]; ++b) {
      const auto begin = sorted.begin() + bucketStart[b], end = sorted.begin() + bucketStart[b + 1];
      if (begin == end) continue;
      if (StopAsked()) throw Stopped{};
      std::sort(begin, end, less);
      for (auto it = begin; it != end; ++it) {
        if (it != begin && compare(*(it - 1), *it) != 0) ++place;
        ranks->rank[it->serial] = place;
      }
      ++place;
    }
    distinct[size_t(w)] = place;
  });
  ForkJoin(workers, [&](int w) {
    quint32 before = 0;
    for (int v = 0; v < w; ++v) before += distinct[size_t(v)];
    if (before == 0) return;
    for (size_t i = bucketStart[firstBucket[size_t(w)]]; i < bucketStart[firstBucket[size_t(w) + 1]]; ++i)
      ranks->rank[sorted[i].serial] += before;
  });
  for (const quint32 d : distinct) ranks->ranks += d;
  return *(ranks_[field] = std::move(ranks));
}

namespace {

// How two values compare in the ranks: nulls, then numbers, then texts in the text order.
int CompareRanked(const RawValue& a, const RawValue& b, std::string& keyA, std::string& keyB) {
  const auto kind = [](const RawValue& v) {
    return v.kind == RawValue::Null ? 0 : (v.kind == RawValue::Text ? 2 : 1);
  };
  const int ka = kind(a), kb = kind(b);
  if (ka != kb) return ka < kb ? -1 : 1;
  if (ka == 0) return 0;
  if (ka == 1) {
    const quint64 wa = NumberWord(a.kind == RawValue::Integer ? double(a.integer) : a.real);
    const quint64 wb = NumberWord(b.kind == RawValue::Integer ? double(b.integer) : b.real);
    return wa == wb ? 0 : (wa < wb ? -1 : 1);
  }
  keyA.clear();
  keyB.clear();
  AppendKey(a.text, a.length, keyA);
  AppendKey(b.text, b.length, keyB);
  return CompareSortKeys(keyA.data(), keyA.size(), keyB.data(), keyB.size());
}

}  // namespace

void Query::RowStore::Rerank(Ranks& ranks, int field, quint32 serial, size_t old, size_t now) {
  const auto cellAt = [this, field](size_t offset) {
    const char* p = arena_.data() + offset;
    for (int i = 0; i < field; ++i) p = Skip(p);
    return p;
  };
  const char* before = cellAt(old);
  const char* after = cellAt(now);
  const size_t length = size_t(Skip(after) - after);
  if (size_t(Skip(before) - before) == length && std::memcmp(before, after, length) == 0) return;
  std::vector<quint32>& rank = ranks.rank;
  // The old place goes when no other row holds it.
  const quint32 from = rank[serial];
  bool shared = false;
  for (size_t s = 0; s < rank.size() && !shared; ++s) shared = rank[s] == from && s != serial;
  if (!shared) {
    for (quint32& r : rank) r -= r > from ? 1 : 0;
    ranks.holder.erase(ranks.holder.begin() + from);
    --ranks.ranks;
  }
  // The new value's place, found among the holders of the places.
  const RawValue value = RowArena::Value(after);
  std::string keyA, keyB;
  quint32 low = 0, high = ranks.ranks;
  while (low < high) {
    const quint32 mid = low + (high - low) / 2;
    const int c = CompareRanked(value, RowArena::Value(cellAt(ranks.holder[mid])), keyA, keyB);
    if (c == 0) {
      rank[serial] = mid;
      return;
    }
    if (c < 0)
      high = mid;
    else
      low = mid + 1;
  }
  for (quint32& r : rank) r += r >= low ? 1 : 0;
  ranks.holder.insert(ranks.holder.begin() + low, now);
  ++ranks.ranks;
  rank[serial] = low;
}

void Query::RowStore::Reorder(const std::vector<std::pair<int, bool>>& terms, std::vector<quint32>& order,
                              const std::vector<quint32>& moved) {
  std::vector<std::pair<const std::vector<quint32>*, bool>> keys;
  for (const auto& [field, descending] : terms) {
    const auto ranks = ranks_.find(field);
    if (ranks == ranks_.end()) {
      order.clear();  // worked out again when next needed
      return;
    }
    keys.emplace_back(&ranks->second->rank, descending);
  }
  const auto before = [&keys](quint32 a, quint32 b) {
    for (const auto& [rank, descending] : keys) {
      const quint32 ra = (*rank)[a], rb = (*rank)[b];
      if (ra != rb) return descending ? ra > rb : ra < rb;
    }
    return a < b;
  };
  const size_t n = order.size();
  order.erase(std::remove_if(order.begin(), order.end(),
                             [&moved](quint32 s) { return std::binary_search(moved.begin(), moved.end(), s); }),
              order.end());
  if (order.size() + moved.size() != n) {
    order.clear();
    return;
  }
  for (const quint32 serial : moved) order.insert(std::lower_bound(order.begin(), order.end(), serial, before), serial);
}

void Query::RowStore::Settle() {
  if (unsettled_.empty()) return;
  const std::vector<Unsettled> changed = std::move(unsettled_);
  unsettled_.clear();
  for (auto& [field, ranks] : ranks_) {
    if (ranks->holder.empty()) {
      // A row of each place; a changed row holds the place of its value as it was.
      ranks->holder.resize(ranks->ranks);
      for (const Slot& slot : slots_) ranks->holder[ranks->rank[slot.serial]] = slot.offset;
      for (const Unsettled& u : changed) ranks->holder[ranks->rank[u.serial]] = u.old;
    }
    for (const Unsettled& u : changed) Rerank(*ranks, field, u.serial, u.old, slots_[size_t(u.slot)].offset);
  }
  // The other rows keep their order among themselves: the changed rows alone move in the orders kept.
  std::vector<quint32> moved;
  for (const Unsettled& u : changed) moved.push_back(u.serial);
  std::sort(moved.begin(), moved.end());
  for (auto& [terms, order] : orders_) Reorder(terms, order, moved);
}

void Query::RowStore::Sort(const std::vector<std::pair<int, bool>>& terms) {
  const std::unique_lock<std::mutex> lock = Take();
  columns_.clear();
  Arrange(OrderOf(terms));
}

const std::vector<quint32>& Query::RowStore::OrderOf(const std::vector<std::pair<int, bool>>& terms) {
  Settle();
  const size_t n = slots_.size();
  const auto kept = std::find_if(orders_.begin(), orders_.end(), [&terms](const auto& o) { return o.first == terms; });
  if (kept != orders_.end() && kept->second.size() == n) return kept->second;
  std::vector<const Ranks*> keys;
  for (const auto& [field, descending] : terms) keys.push_back(&RanksOf(field));
  // The order of the serials; rows that tie keep their reading order.
  std::vector<quint32> order(n);
  int bits = 0;
  std::vector<int> widths;
  for (const Ranks* k : keys) {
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
    InParallel(n, [&](size_t begin, size_t end, int) {
      for (size_t s = begin; s < end; ++s) {
        quint64 key = 0;
        for (size_t t = 0; t < keys.size(); ++t) {
          quint64 r = keys[t]->rank[s];
          if (terms[t].second) r = keys[t]->ranks - 1 - r;
          key = widths[t] == 0 ? key : (key << widths[t]) | r;
        }
        items[s] = {key, quint32(s)};
      }
    });
    // Each pass side by side: every part counts its digits, then writes its rows after those of
    // the smaller digits and of the parts before it, which keeps the sort stable.
    constexpr int kDigit = 11;
    constexpr size_t kBuckets = size_t(1) << kDigit;
    const int parts = Workers(n);
    std::vector<std::vector<size_t>> count(static_cast<size_t>(parts), std::vector<size_t>(kBuckets));
    for (int shift = 0; shift < bits; shift += kDigit) {
      const quint64 mask = kBuckets - 1;
      InParallel(n, [&](size_t begin, size_t end, int w) {
        std::vector<size_t>& c = count[size_t(w)];
        std::fill(c.begin(), c.end(), 0);
        for (size_t i = begin; i < end; ++i) ++c[(items[i].key >> shift) & mask];
      });
      size_t sum = 0;
      for (size_t d = 0; d < kBuckets; ++d)
        for (int w = 0; w < parts; ++w) {
          const size_t here = count[size_t(w)][d];
          count[size_t(w)][d] = sum;
          sum += here;
        }
      InParallel(n, [&](size_t begin, size_t end, int w) {
        std::vector<size_t>& c = count[size_t(w)];
        for (size_t i = begin; i < end; ++i) other[c[(items[i].key >> shift) & mask]++] = items[i];
      });
      items.swap(other);
    }
    InParallel(n, [&](size_t begin, size_t end, int) {
      for (size_t i = begin; i < end; ++i) order[i] = items[i].serial;
    });
  } else {
    // Two rows compare as the places of their values do.
    auto less = [&](quint32 a, quint32 b) {
      for (size_t t = 0; t < keys.size(); ++t) {
        const quint32 ra = keys[t]->rank[a], rb = keys[t]->rank[b];
        if (ra != rb) return terms[t].second ? ra > rb : ra < rb;
      }
      return a < b;
    };
    for (size_t i = 0; i < n; ++i) order[i] = quint32(i);
    std::sort(order.begin(), order.end(), less);
  }
  if (kept != orders_.end()) orders_.erase(kept);
  if (orders_.size() >= kKeptOrders) orders_.erase(orders_.begin());
  orders_.emplace_back(terms, std::move(order));
  return orders_.back().second;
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

// An order worked out on a thread of its own (OrderAhead).
struct Query::OrderAheadTask {
  std::atomic<bool> done{false};
  BackgroundTask task;
};

Query::~Query() {
  if (updateObject_ && updateObject_->GetDataSet() == this) updateObject_->SetDataSet(nullptr);
}

void Query::SetUpdateObject(UpdateSql* updateObject) {
  if (updateObject_) QObject::disconnect(updateObject_, nullptr, this, nullptr);
  updateObject_ = updateObject;
  if (!updateObject_) return;
  updateObject_->SetDataSet(this);
  // An update object destroyed before its query leaves no dangling pointer for the query's end.
  kf::Connect(updateObject_, &QObject::destroyed, this, [this] { updateObject_ = nullptr; });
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
  return TermsOf(stmt, clause, sortTerms_);
}

bool Query::TermsOf(sqlite3_stmt* stmt, const OrderClause& clause, std::vector<std::pair<int, bool>>& terms) {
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
    terms.push_back({column, term.descending});
  }
  return !terms.empty();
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
  // Over a whole table the text fields keep their sizes, so that an edit bound to one takes no more
  // than the field holds.
  const TableSchema* schema =
      !wholeTable_.isEmpty() && session_->IsAttached(wholeTable_) ? &session_->Schema(wholeTable_) : nullptr;
  for (int c = 0; c < columns; ++c) {
    const char* decl = sqlite3_column_decltype(s, c);
    const QString name = QString::fromUtf8(sqlite3_column_name(s, c));
    int size = 0;
    if (schema) {
      const int i = schema->indexOf(name);
      if (i >= 0 && schema->fields[i].type == FieldType::Alpha) size = schema->fields[i].size;
    }
    fields.push_back(FieldInfo{name, decl && QByteArray(decl).compare("INTEGER", Qt::CaseInsensitive) == 0, size});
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
      snapshotChanged_ = false;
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
  // Rows changed by this query stay kept for a re-sort only while they are the whole table as it
  // now stands, every change written to it.
  if (snapshot_ && snapshotChanged_) {
    if (snapshot_ == rows_ && sortTable_.compare(wholeTable_, Qt::CaseInsensitive) == 0 && pending_.empty() &&
        HoldsWholeTableBeforeCommit())
      snapshotVersion_ = session_->Version(sortTable_);
    else
      snapshot_.reset();
  }
  snapshotChanged_ = false;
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
  // A new row is no longer the rows as read. A row changed in place is: the rows are kept for a
  // re-sort if, at the close, they are still the table's rows with this change written.
  if (inserting)
    snapshot_.reset();
  else if (snapshot_)
    snapshotChanged_ = true;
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

void Query::OrderAhead(const QString& orderLine) {
  if (!Active() || !rows_ || !stmt_ || sortBase_.isEmpty() || (orderAhead_ && !orderAhead_->done.load())) return;
  const std::optional<OrderClause> clause = SplitOrderBy(sortBase_ + u'\n' + orderLine);
  std::vector<std::pair<int, bool>> terms;
  if (!clause || !TermsOf(stmt_.get(), *clause, terms)) return;
  orderAhead_.reset();
  auto work = std::make_unique<OrderAheadTask>();
  std::atomic<bool>* done = &work->done;  // outlived by the task: it is joined first when the work goes
  work->task = BackgroundTask([rows = rows_, terms = std::move(terms), done] {
    {
      // Stopped, the rows changed or are sorted now: that sort works out what it needs itself.
      const std::unique_lock<std::mutex> lock = rows->Lock();
      rows->OrderUnlessStopped(terms);
    }
    done->store(true);
  });
  if (work->task.started()) orderAhead_ = std::move(work);
}

bool Query::VisitWholeTableInOrder(const std::vector<std::pair<int, bool>>& terms, const std::vector<int>& fields,
                                   int parts, const RowVisit& visit) {
  const LaterVisit later = WholeTableInOrderLater(terms, fields, parts);
  return later && later(visit);
}

Query::LaterVisit Query::WholeTableInOrderLater(const std::vector<std::pair<int, bool>>& terms,
                                                const std::vector<int>& fields, int parts) {
  if (!Active() || !rows_ || !rows_->AsLoaded() || !HoldsWholeTable(wholeTable_) ||
      size_t(rows_->Size()) != session_->RowIds(wholeTable_).size())
    return {};
  for (const auto& [field, descending] : terms)
    if (field < 0 || field >= FieldCount()) return {};
  for (const int field : fields)
    if (field < 0 || field >= FieldCount()) return {};
  // The rows stay alive with the visit, whatever the query does meanwhile; the visit takes them
  // only as they are now.
  return [rows = rows_, changes = rows_->Changes(), terms, fields, parts](const RowVisit& visit) {
    return VisitInOrder(*rows, changes, terms, fields, parts, visit);
  };
}

bool Query::VisitInOrder(RowStore& rows, quint64 changes, const std::vector<std::pair<int, bool>>& terms,
                         const std::vector<int>& fields, int parts, const RowVisit& visit) {
  const std::unique_lock<std::mutex> lock = rows.Lock();
  if (rows.Changes() != changes || !rows.AsLoaded()) return false;
  const std::vector<quint32>* ordered = rows.OrderUnlessStopped(terms);
  if (!ordered) return false;
  const RowStore::Stoppable stoppable(rows);  // for the walk
  const std::vector<quint32>& order = *ordered;
  // The rows by serial: a serial is the row's place in file order.
  const size_t n = order.size();
  std::vector<const char*> rowOf(n);
  for (int slot = 0; slot < rows.Size(); ++slot) rowOf[rows.Serial(slot)] = rows.RowOfSlot(slot);
  // The fields in the order they stand in a row, so that each row is walked once.
  std::vector<size_t> byPlace(fields.size());
  for (size_t f = 0; f < fields.size(); ++f) byPlace[f] = f;
  std::sort(byPlace.begin(), byPlace.end(), [&fields](size_t a, size_t b) { return fields[a] < fields[b]; });
  parts = std::max(parts, 1);
  std::atomic<bool> stopped{false};
  const auto run = [&](int part) {
    // The rows lie scattered in the order of the terms: a batch of them is walked field by field,
    // so that the memory reads of its rows overlap, then visited one by one.
    constexpr size_t kBatch = 16;
    const size_t width = fields.size();
    std::vector<RawValue> cells(kBatch * width);
    const size_t to = n * size_t(part + 1) / size_t(parts);
    for (size_t from = n * size_t(part) / size_t(parts); from < to; from += kBatch) {
      if (rows.StopAsked()) {
        stopped = true;
        return;
      }
      const size_t m = std::min(kBatch, to - from);
      const char* p[kBatch];
      for (size_t j = 0; j < m; ++j) p[j] = rowOf[order[from + j]];
      int at = 0;
      for (const size_t f : byPlace) {
        for (; at < fields[f]; ++at)
          for (size_t j = 0; j < m; ++j) p[j] = RowStore::Skip(p[j]);
        for (size_t j = 0; j < m; ++j) cells[j * width + f] = RowStore::CellRaw(p[j]);
      }
      for (size_t j = 0; j < m; ++j) visit(part, order[from + j], cells.data() + j * width);
    }
  };
  ForkJoin(parts, run);
  return !stopped;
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
