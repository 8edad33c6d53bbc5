#include "platform/db/OrderedRows.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/TextOrder.h"

namespace kf::db {

// ---------------------------------------------------------------------------------------------
// The rows

void RowStore::AppendFromStatement(sqlite3_stmt* s, int columns) {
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
  bySerialInStep_ = false;
  if (!numberRows_.empty()) numberRows_.clear();
}

std::shared_ptr<RowStore> RowStore::CopyOf(const std::vector<std::pair<const char*, size_t>>& rows,
                                           std::shared_ptr<const RowStore> lender) {
  auto store = std::make_shared<RowStore>();
  // Only the rows a load gave never move: rows read from a statement may yet be added to, which
  // moves the block that holds them.
  const char* lent = lender && lender->fromLoad_ ? lender->arena_.data() : nullptr;
  const size_t lentSize = lent ? lender->arena_.size() : 0;
  size_t total = 0;
  bool anyLent = false;
  store->slots_.reserve(rows.size());
  for (const auto& [row, length] : rows) {
    if (lent && row >= lent && row < lent + lentSize) {
      store->slots_.push_back({store->NewSerial(), size_t(row - lent) | kLent});
      anyLent = true;
    } else {
      store->slots_.push_back({store->NewSerial(), total});
      total += length;
    }
  }
  if (anyLent) store->lender_ = std::move(lender);
  if (total == 0) return store;
  char* to = store->arena_.AppendRoom(total);
  InParallel(rows.size(), [&](size_t begin, size_t end, int) {
    for (size_t i = begin; i < end; ++i)
      if (!(store->slots_[i].offset & kLent)) std::memcpy(to + store->slots_[i].offset, rows[i].first, rows[i].second);
  });
  return store;
}

int RowStore::Workers(size_t rows) {
  if (rows < 20000) return 1;
  return WorkerThreads(4);
}

void RowStore::InParallel(size_t n, const std::function<void(size_t, size_t, int)>& work, int workers) {
  if (workers <= 0) workers = Workers(n);
  ForkJoin(workers, [&](int w) { work(n * size_t(w) / size_t(workers), n * size_t(w + 1) / size_t(workers), w); });
}


const RowStore::Column& RowStore::ColumnOf(int field) {
  auto& slot = columns_[field];
  if (slot) return *slot;
  // One pass in the order of the rows, each part on a thread: a jump to each row's place in the
  // arena costs less than reading the arena in order and then laying its cells out again.
  auto column = std::make_unique<Column>();
  const size_t n = slots_.size();
  column->cellAt.resize(n);
  column->chunks.resize(static_cast<size_t>(Workers(n)));
  InParallel(n, [&](size_t begin, size_t end, int w) {
    std::string& bytes = column->chunks[size_t(w)];
    bytes.reserve((end - begin) * 16);  // most cells are short: few moves while the part grows
    std::vector<size_t> offsets;
    offsets.reserve(end - begin);
    size_t lastSize = 0;
    for (size_t i = begin; i < end; ++i) {
      const char* p = CellAt(slots_[i].offset, field);
      const size_t size = size_t(Skip(p) - p);
      if (i > begin && size == lastSize && std::memcmp(bytes.data() + offsets.back(), p, size) == 0) {
        offsets.push_back(offsets.back());
        continue;
      }
      offsets.push_back(bytes.size());
      bytes.append(p, size);
      lastSize = size;
    }
    for (size_t k = 0; k < offsets.size(); ++k) column->cellAt[begin + k] = bytes.data() + offsets[k];
  });
  slot = std::move(column);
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


// Each value as a bucket (its class, null, number or text, and its first bits) and two words
// that order the values of a bucket, but for texts alike in their first 16 key bytes, which are
// then told apart by the rest of their keys (TextOrder.h).
struct RankItem {
  quint64 high, low;
  const char* key;  // texts only
  quint32 length;
  quint32 serial;
};
constexpr int kBucketBits = 12;
constexpr size_t kBuckets = size_t(3) << kBucketBits;
size_t BucketOf(int kind, quint64 high) { return (size_t(kind) << kBucketBits) | size_t(high >> (64 - kBucketBits)); }

// The items of the values of one field, made by the parts side by side, each over its range of
// serials: a part's items, their classes (0 null, 1 number, 2 text) and the key bytes of its texts.
struct PartItems {
  std::vector<std::vector<RankItem>> made;
  std::vector<std::string> chunks;
  std::vector<std::vector<quint8>> kinds;
};

// Visits the cells of field `field` of the rows rowOf[begin, end) as visit(serial, cell), in batches
// of rows walked field by field so that the memory reads of the rows overlap; stops when the visit
// gives false. Throws RowStore::Stopped when the rows' thread asks a stoppable ranking to stop.
template <typename Visit>
void VisitCells(const RowStore& rows, const std::vector<const char*>& rowOf, int field, size_t begin, size_t end,
                Visit&& visit) {
  constexpr size_t kBatch = 16;
  for (size_t from = begin; from < end; from += kBatch) {
    if (rows.StopAsked()) throw RowStore::Stopped{};
    const size_t m = std::min(kBatch, end - from);
    const char* cell[kBatch];
    for (size_t j = 0; j < m; ++j) cell[j] = rowOf[from + j];
    for (int f = 0; f < field; ++f)
      for (size_t j = 0; j < m; ++j) cell[j] = RowStore::Skip(cell[j]);
    for (size_t j = 0; j < m; ++j)
      if (!visit(from + j, cell[j])) return;
  }
}

// The items of field `field` of the rows (`rowOf`, by serial), in `workers` parts; throws
// RowStore::Stopped when the rows' thread asks a stoppable ranking to stop.
PartItems MakeRankItems(const RowStore& rows, const std::vector<const char*>& rowOf, int field, int workers) {
  const size_t n = rowOf.size();
  PartItems parts;
  parts.made.resize(static_cast<size_t>(workers));
  parts.chunks.resize(static_cast<size_t>(workers));
  parts.kinds.resize(static_cast<size_t>(workers));
  RowStore::InParallel(n, [&](size_t begin, size_t end, int w) {
    std::vector<RankItem>& items = parts.made[size_t(w)];
    std::vector<quint8>& kind = parts.kinds[size_t(w)];
    std::string& bytes = parts.chunks[size_t(w)];
    items.resize(end - begin);
    kind.resize(end - begin);
    VisitCells(rows, rowOf, field, begin, end, [&](size_t serial, const char* c) {
      RankItem& it = items[serial - begin];
      it = {0, 0, nullptr, 0, quint32(serial)};
      quint8& k = kind[serial - begin];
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
      return true;
    });
    // The chunk is complete: its bytes no longer move.
    for (size_t i = 0; i < items.size(); ++i) {
      if (kind[i] != 2) continue;
      RankItem& it = items[i];
      it.key = bytes.data() + reinterpret_cast<size_t>(it.key);
      it.high = KeyWord(it.key, it.length, 0);
      it.low = KeyWord(it.key, it.length, 8);
    }
  });
  return parts;
}

// The items laid out bucket after bucket: every part counts its buckets, then writes its items
// after those of the smaller buckets and of the parts before it. bucketStart[b] is the place of
// bucket b's first item, bucketStart[kBuckets] the number of items.
std::vector<RankItem> LayOutByBucket(const PartItems& parts, size_t n, int workers, std::vector<quint32>& bucketStart) {
  std::vector<std::vector<quint32>> count(static_cast<size_t>(workers), std::vector<quint32>(kBuckets));
  RowStore::InParallel(n, [&](size_t, size_t, int w) {
    std::vector<quint32>& c = count[size_t(w)];
    const std::vector<RankItem>& items = parts.made[size_t(w)];
    for (size_t i = 0; i < items.size(); ++i) ++c[BucketOf(parts.kinds[size_t(w)][i], items[i].high)];
  });
  bucketStart.assign(kBuckets + 1, 0);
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
  std::vector<RankItem> sorted(n);
  RowStore::InParallel(n, [&](size_t, size_t, int w) {
    std::vector<quint32>& c = count[size_t(w)];
    const std::vector<RankItem>& items = parts.made[size_t(w)];
    for (size_t i = 0; i < items.size(); ++i) sorted[c[BucketOf(parts.kinds[size_t(w)][i], items[i].high)]++] = items[i];
  });
  return sorted;
}

// Numbers the distinct values of the items laid out by bucket from 0, in their order, into `rank` (by
// serial); the number of distinct values. Each part sorts whole buckets, about as many items as the
// others, and numbers the distinct values of its buckets from 0; two buckets never hold the same
// value, and the parts' numbers are then moved past those of the parts before. Throws
// RowStore::Stopped as MakeRankItems does.
quint32 NumberPlaces(const RowStore& rows, std::vector<RankItem>& sorted, const std::vector<quint32>& bucketStart,
                     int workers, std::vector<quint32>& rank) {
  const size_t n = sorted.size();
  // 0 when the two items of one bucket are the same value.
  const auto compare = [](const RankItem& a, const RankItem& b) {
    if (a.high != b.high) return a.high < b.high ? -1 : 1;
    if (a.low != b.low) return a.low < b.low ? -1 : 1;
    if (!a.key || (a.length == b.length && a.length <= 16)) return 0;
    if (a.length > 16 && b.length > 16) return CompareSortKeys(a.key + 16, a.length - 16, b.key + 16, b.length - 16);
    return CompareSortKeys(a.key, a.length, b.key, b.length);
  };
  std::vector<size_t> firstBucket(size_t(workers) + 1, 0);
  for (int w = 1; w < workers; ++w) {
    const size_t wanted = n * size_t(w) / size_t(workers);
    size_t b = firstBucket[size_t(w) - 1];
    while (b < kBuckets && bucketStart[b] < wanted) ++b;
    firstBucket[size_t(w)] = b;
  }
  firstBucket[size_t(workers)] = kBuckets;
  rank.resize(n);
  std::vector<quint32> distinct(static_cast<size_t>(workers), 0);
  const auto less = [&compare](const RankItem& a, const RankItem& b) { return compare(a, b) < 0; };
  ForkJoin(workers, [&](int w) {
    quint32 place = 0;
    for (size_t b = firstBucket[size_t(w)]; b < firstBucket[size_t(w) + 1]; ++b) {
      const auto begin = sorted.begin() + bucketStart[b], end = sorted.begin() + bucketStart[b + 1];
      if (begin == end) continue;
      if (rows.StopAsked()) throw RowStore::Stopped{};
      std::sort(begin, end, less);
      for (auto it = begin; it != end; ++it) {
        if (it != begin && compare(*(it - 1), *it) != 0) ++place;
        rank[it->serial] = place;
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
      rank[sorted[i].serial] += before;
  });
  quint32 places = 0;
  for (const quint32 d : distinct) places += d;
  return places;
}

// A hash of a cell's bytes.
quint64 HashBytes(const char* p, size_t n) {
  quint64 h = 0x9E3779B97F4A7C15ull ^ n;
  for (; n >= 8; p += 8, n -= 8) {
    quint64 w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  quint64 w = 0;
  std::memcpy(&w, p, n);
  h ^= w;
  // Every bit of the bytes reaches the low bits, which choose the place in the table.
  h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
  h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
}

// Cells told apart by their bytes: the same bytes are the same value (a value has one packing). The
// bytes of each distinct cell are copied side by side, so that the comparisons read a small block
// rather than rows all over memory.
class CellSet {
 public:
  // The number of the cell `c` of `length` bytes, a new one when no cell of those bytes is in.
  quint32 Insert(const char* c, quint32 length) {
    const quint64 h = HashBytes(c, length);
    if ((cells_.size() + 1) * 2 > table_.size()) Grow();
    for (size_t i = size_t(h) & (table_.size() - 1);; i = (i + 1) & (table_.size() - 1)) {
      const quint32 at = table_[i];
      if (at == 0) {
        cells_.push_back({bytes_.size(), length, h});
        bytes_.append(c, length);
        table_[i] = quint32(cells_.size());
        return quint32(cells_.size() - 1);
      }
      const Cell& e = cells_[at - 1];
      if (e.hash == h && e.length == length && std::memcmp(bytes_.data() + e.offset, c, length) == 0) return at - 1;
    }
  }
  size_t Size() const { return cells_.size(); }
  // Valid until the next Insert.
  const char* Bytes(size_t i) const { return bytes_.data() + cells_[i].offset; }
  quint32 Length(size_t i) const { return cells_[i].length; }

 private:
  struct Cell {
    size_t offset;
    quint32 length;
    quint64 hash;
  };
  void Grow() {
    table_.assign(std::max<size_t>(1024, table_.size() * 2), 0);
    for (size_t k = 0; k < cells_.size(); ++k) {
      size_t i = size_t(cells_[k].hash) & (table_.size() - 1);
      while (table_[i] != 0) i = (i + 1) & (table_.size() - 1);
      table_[i] = quint32(k + 1);
    }
  }
  std::vector<Cell> cells_;
  std::string bytes_;
  std::vector<quint32> table_;
};

// The distinct cells of field `field` of the rows (`rowOf`, by serial), and by serial the number of
// each row's, found by the parts side by side and then joined; nothing when a part finds values of
// their own in most of its first rows, or more distinct values than a third of its rows (few
// repeats: the rows are ranked one by one).
// Throws RowStore::Stopped as MakeRankItems does.
struct DistinctCells {
  std::vector<const char*> cell;  // into bytes
  std::vector<quint32> of;
  std::unique_ptr<CellSet> bytes;
};
std::optional<DistinctCells> DistinctCellsOf(const RowStore& rows, const std::vector<const char*>& rowOf, int field,
                                             int workers) {
  const size_t n = rowOf.size();
  DistinctCells d;
  d.of.resize(n);
  std::vector<CellSet> parts(static_cast<size_t>(workers));
  std::atomic<bool> few{false};
  RowStore::InParallel(n, [&](size_t begin, size_t end, int w) {
    CellSet& mine = parts[size_t(w)];
    VisitCells(rows, rowOf, field, begin, end, [&](size_t serial, const char* c) {
      d.of[serial] = mine.Insert(c, quint32(RowStore::Skip(c) - c));
      // Most of the first rows with values of their own, or more distinct values than a third of the
      // part's rows: ranking the rows one by one costs about as much, and is known soon.
      const size_t seen = serial + 1 - begin;
      if (mine.Size() > 4096 && ((seen >= 16384 && mine.Size() * 2 > seen) || mine.Size() * 3 > end - begin))
        few = true;
      return !few.load(std::memory_order_relaxed);
    });
  }, workers);
  if (few) return std::nullopt;
  // The parts' numbers become those of the cells of all the parts.
  d.bytes = std::make_unique<CellSet>();
  CellSet& all = *d.bytes;
  std::vector<std::vector<quint32>> joined(static_cast<size_t>(workers));
  for (int w = 0; w < workers; ++w) {
    const CellSet& part = parts[size_t(w)];
    joined[size_t(w)].resize(part.Size());
    for (size_t i = 0; i < part.Size(); ++i) joined[size_t(w)][i] = all.Insert(part.Bytes(i), part.Length(i));
  }
  RowStore::InParallel(n, [&](size_t begin, size_t end, int w) {
    const std::vector<quint32>& to = joined[size_t(w)];
    for (size_t s = begin; s < end; ++s) d.of[s] = to[d.of[s]];
  }, workers);
  d.cell.resize(all.Size());
  for (size_t i = 0; i < all.Size(); ++i) d.cell[i] = all.Bytes(i);
  return d;
}

// The whole numbers of a field, by the index of their row in a walk, read by the parts side by side:
// walk(begin, end, visit) gives visit(index, cell) for the rows [begin, end) and stops when it gives
// false. Nothing when a cell is neither empty nor a whole number a double holds exactly, or the
// numbers spread wider than four times the rows and 4,096: a table over their span costs too much.
struct WholeNumbers {
  static constexpr qint64 kNull = std::numeric_limits<qint64>::min();  // an empty cell
  std::vector<qint64> value;
  qint64 low = std::numeric_limits<qint64>::max(), high = std::numeric_limits<qint64>::min();  // low > high: none
  bool nulls = false;
  quint64 Span() const { return low > high ? 0 : quint64(high) - quint64(low) + 1; }
  size_t At(qint64 number) const { return size_t(quint64(number) - quint64(low)); }
};

template <typename Walk>
std::optional<WholeNumbers> WholeNumbersOf(size_t n, int workers, Walk&& walk) {
  constexpr qint64 kExact = qint64(1) << 53;  // beyond, numbers are ranked as the doubles they are
  WholeNumbers all;
  all.value.resize(n);
  std::vector<WholeNumbers> parts(static_cast<size_t>(workers));
  std::atomic<bool> other{false};
  RowStore::InParallel(n, [&](size_t begin, size_t end, int w) {
    WholeNumbers& part = parts[size_t(w)];
    walk(begin, end, [&](size_t i, const char* c) {
      const RawValue v = RowArena::Value(c);
      if (v.kind == RawValue::Null) {
        all.value[i] = WholeNumbers::kNull;
        part.nulls = true;
      } else if (v.kind == RawValue::Integer && v.integer > -kExact && v.integer < kExact) {
        all.value[i] = v.integer;
        part.low = std::min(part.low, v.integer);
        part.high = std::max(part.high, v.integer);
      } else {
        other = true;
      }
      return !other.load(std::memory_order_relaxed);
    });
  }, workers);
  if (other) return std::nullopt;
  for (const WholeNumbers& p : parts) {
    all.low = std::min(all.low, p.low);
    all.high = std::max(all.high, p.high);
    all.nulls = all.nulls || p.nulls;
  }
  if (all.Span() > 4 * quint64(n) + 4096) return std::nullopt;
  return all;
}

// The places of field `field` of the rows (`rowOf`, by serial) into `rank` when every cell is null or a
// whole number that a double holds exactly, over a span of values not much wider than the rows are
// many: a value's place is the number of smaller values that some row holds (after the nulls).
// Nothing otherwise. Throws RowStore::Stopped as MakeRankItems does.
std::optional<quint32> WholeNumberPlaces(const RowStore& rows, const std::vector<const char*>& rowOf, int field,
                                         int workers, std::vector<quint32>& rank) {
  const size_t n = rowOf.size();
  const std::optional<WholeNumbers> numbers = WholeNumbersOf(n, workers, [&](size_t begin, size_t end, auto&& visit) {
    VisitCells(rows, rowOf, field, begin, end, visit);
  });
  if (!numbers) return std::nullopt;
  const std::vector<qint64>& value = numbers->value;
  constexpr qint64 kNull = WholeNumbers::kNull;
  rank.resize(n);
  const quint32 afterNulls = numbers->nulls ? 1 : 0;
  const quint64 span = numbers->Span();
  if (span == 0) {  // nulls only
    std::fill(rank.begin(), rank.end(), 0);
    return afterNulls;
  }
  // The values held, then each one's place.
  std::unique_ptr<std::atomic<quint32>[]> place(new std::atomic<quint32>[span]());
  RowStore::InParallel(n, [&](size_t begin, size_t end, int) {
    for (size_t s = begin; s < end; ++s)
      if (value[s] != kNull) place[numbers->At(value[s])].store(1, std::memory_order_relaxed);
  }, workers);
  quint32 places = afterNulls;
  for (size_t v = 0; v < span; ++v) {
    const quint32 held = place[v].load(std::memory_order_relaxed);
    place[v].store(places, std::memory_order_relaxed);
    places += held;
  }
  RowStore::InParallel(n, [&](size_t begin, size_t end, int) {
    for (size_t s = begin; s < end; ++s)
      rank[s] = value[s] == kNull ? 0 : place[numbers->At(value[s])].load(std::memory_order_relaxed);
  }, workers);
  return places;
}

}  // namespace

void RowStore::PrepareNumberLookup(int field) {
  if (NumberRowsOf(field)) SlotsOfSerials();
}

std::optional<int> RowStore::SlotOfNumber(int field, qint64 value) {
  NumberRows* table = NumberRowsOf(field);
  if (!table) return std::nullopt;
  RawValue wanted;
  wanted.kind = RawValue::Integer;
  wanted.integer = value;
  const qint32* serial = table->EntryOf(wanted);
  if (!serial || *serial < 0) return -1;
  return SlotsOfSerials()[size_t(*serial)];
}

const std::vector<qint32>& RowStore::SlotsOfSerials() {
  if (slotOfSerial_.empty()) {
    slotOfSerial_.assign(nextSerial_, -1);
    InParallel(slots_.size(), [&](size_t begin, size_t end, int) {
      for (size_t i = begin; i < end; ++i) slotOfSerial_[slots_[i].serial] = qint32(i);
    });
  }
  return slotOfSerial_;
}

RowStore::NumberRows* RowStore::NumberRowsOf(int field) {
  auto kept = numberRows_.find(field);
  if (kept == numberRows_.end()) {
    // The cells by slot, each part on a thread (a jump to each row's place costs less than a second
    // pass over the arena), then the serial of each number in a table as wide as their span.
    const size_t n = slots_.size();
    const std::optional<WholeNumbers> numbers = WholeNumbersOf(n, Workers(n), [&](size_t begin, size_t end, auto&& visit) {
      for (size_t i = begin; i < end; ++i)
        if (!visit(i, CellAt(slots_[i].offset, field))) return;
    });
    std::optional<NumberRows> table;
    if (numbers) {
      table.emplace();
      table->least = numbers->low;
      table->serialOf.assign(size_t(numbers->Span()), -1);
      for (size_t i = 0; i < n && table; ++i) {
        if (numbers->value[i] == WholeNumbers::kNull) continue;
        qint32& entry = table->serialOf[numbers->At(numbers->value[i])];
        if (entry >= 0) table.reset();  // a number held twice
        else entry = qint32(slots_[i].serial);
      }
    }
    kept = numberRows_.emplace(field, std::move(table)).first;
  }
  return kept->second ? &*kept->second : nullptr;
}

std::shared_ptr<const std::vector<const char*>> RowStore::RowsAsPacked() const {
  const size_t n = slots_.size();
  // Rows as read are listed by serial, which no new order of the rows changes.
  const std::tuple<quint64, size_t, quint64> now{changes_, n, AsRead() ? 0 : arrangements_};
  const std::lock_guard<std::mutex> lock(packedMutex_);
  if (packedRows_ && packedFor_ == now) return packedRows_;
  auto rows = std::make_shared<std::vector<const char*>>(n);
  if (AsRead()) {
    InParallel(n, [&](size_t begin, size_t end, int) {
      for (size_t i = begin; i < end; ++i) (*rows)[slots_[i].serial] = At(slots_[i].offset);
    });
  } else {
    for (size_t i = 0; i < n; ++i) (*rows)[i] = At(slots_[i].offset);
  }
  packedRows_ = rows;
  packedFor_ = now;
  return rows;
}

const RowStore::Ranks& RowStore::RanksOf(int field) {
  if (const auto kept = ranks_.find(field); kept != ranks_.end()) return *kept->second;
  const size_t n = slots_.size();
  // The rows are visited in the order of their serials, which is the order in which they were packed:
  // the arena is read from start to end, whatever the order of the rows.
  const std::shared_ptr<const std::vector<const char*>> packed = RowsAsPacked();
  const std::vector<const char*>& rowOf = *packed;
  const int workers = Workers(n);
  // The places of the values: counted for whole numbers; otherwise of every row, or, where values
  // repeat, of each distinct value once, each row then taking its value's.
  const auto places = [this](const std::vector<const char*>& of, int inField, std::vector<quint32>& rank) {
    const int w = Workers(of.size());
    PartItems parts = MakeRankItems(*this, of, inField, w);
    std::vector<quint32> bucketStart;
    std::vector<RankItem> sorted = LayOutByBucket(parts, of.size(), w, bucketStart);
    parts.made.clear();  // the key bytes stay: the items point into them
    return NumberPlaces(*this, sorted, bucketStart, w, rank);
  };
  auto ranks = std::make_unique<Ranks>();
  if (const std::optional<quint32> numbers = WholeNumberPlaces(*this, rowOf, field, workers, ranks->rank)) {
    ranks->ranks = *numbers;
  } else if (std::optional<DistinctCells> distinct = DistinctCellsOf(*this, rowOf, field, workers)) {
    std::vector<quint32> rankOfCell;
    ranks->ranks = places(distinct->cell, 0, rankOfCell);
    ranks->rank.resize(n);
    InParallel(n, [&](size_t begin, size_t end, int) {
      for (size_t s = begin; s < end; ++s) ranks->rank[s] = rankOfCell[distinct->of[s]];
    }, workers);
  } else {
    ranks->ranks = places(rowOf, field, ranks->rank);
  }
  const Ranks& kept = *(ranks_[field] = std::move(ranks));
  if (field < 64) ranked_.fetch_or(quint64(1) << field);
  return kept;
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

void RowStore::Rerank(Ranks& ranks, int field, quint32 serial, size_t old, size_t now) {
  const auto cellAt = [this, field](size_t offset) { return CellAt(offset, field); };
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

void RowStore::Reorder(const std::vector<std::pair<int, bool>>& terms, std::vector<quint32>& order,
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

void RowStore::Settle() {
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

const std::vector<quint32>* RowStore::KeptOrder(const std::vector<std::pair<int, bool>>& terms) {
  Settle();
  const auto kept = std::find_if(orders_.begin(), orders_.end(), [&terms](const auto& o) { return o.first == terms; });
  return kept != orders_.end() && kept->second.size() == slots_.size() ? &kept->second : nullptr;
}

void RowStore::KeepOrder(const std::vector<std::pair<int, bool>>& terms, std::vector<quint32> order) {
  const std::unique_lock<std::mutex> lock = Take();
  if (order.size() != slots_.size()) return;
  const auto kept = std::find_if(orders_.begin(), orders_.end(), [&terms](const auto& o) { return o.first == terms; });
  if (kept != orders_.end())
    kept->second = std::move(order);
  else
    orders_.emplace_back(terms, std::move(order));
}

void RowStore::Sort(const std::vector<std::pair<int, bool>>& terms) {
  const std::unique_lock<std::mutex> lock = Take();
  columns_.clear();
  Arrange(OrderOf(terms));
}

const std::vector<quint32>& RowStore::OrderOf(const std::vector<std::pair<int, bool>>& terms) {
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

void RowStore::Arrange(const std::vector<quint32>& order) {
  const size_t n = slots_.size();
  ++arrangements_;
  slotOfSerial_.clear();
  std::vector<Slot>& bySerial = sortSlots_;  // kept: a re-sort writes into memory already in use
  // Both passes jump about in memory: split among threads, a large list moves in a fraction of the
  // time. Serials are distinct, so no two parts write the same place.
  // Each thread asks for the places it comes to a few rows ahead, so that its misses of the cache
  // overlap instead of coming one after the other.
  constexpr size_t kAhead = 16;
  const int threads = Workers(n) > 1 ? WorkerThreads(8) : 1;  // the passes wait on memory, not on cores
  if (!bySerialInStep_ || bySerial.size() != n) {
    bySerial.resize(n);
    InParallel(n, [&](size_t begin, size_t end, int) {
      for (size_t i = begin; i < end; ++i) {
        if (i + kAhead < end) __builtin_prefetch(&bySerial[slots_[i + kAhead].serial], 1);
        bySerial[slots_[i].serial] = slots_[i];
      }
    }, threads);
    bySerialInStep_ = true;
  }
  InParallel(n, [&](size_t begin, size_t end, int) {
    for (size_t i = begin; i < end; ++i) {
      if (i + kAhead < end) __builtin_prefetch(&bySerial[order[i + kAhead]]);
      slots_[i] = bySerial[order[i]];
    }
  }, threads);
}

// ---------------------------------------------------------------------------------------------
// The fast paths over a query's rows

bool OrderedRows::HoldsWholeTable(const Query& query, const QString& logicalName) {
  return !query.UpdatesPending() && query.State() == DataSetState::Browse &&
         logicalName.compare(query.WholeTable(), Qt::CaseInsensitive) == 0 && query.HoldsWholeTableBeforeCommit();
}

void OrderedRows::VisitTexts(Query& query, int field, const std::function<void(const char*, int)>& visit) {
  query.CheckActive();
  if (field < 0 || field >= query.FieldCount())
    throw DbError(QStringLiteral("%1: Field index %2 out of range").arg(query.objectName()).arg(field));
  const std::shared_ptr<RowStore>& rows = query.Rows();
  if (!rows) return;
  const RowStore::Column& column = rows->ColumnOf(field);
  for (int slot = 0; slot < rows->Size(); ++slot) {
    const RawValue v = RowStore::CellRaw(RowStore::ColumnCell(column, slot));
    if (v.kind == RawValue::Text) visit(v.text, v.length);
  }
}

void OrderedRows::PrepareLocate(Query& query, const QString& field) {
  query.CheckActive();
  const int f = query.FieldIndex(field);
  if (const std::shared_ptr<RowStore>& rows = query.Rows(); rows && f >= 0) rows->PrepareNumberLookup(f);
}

void OrderedRows::OrderAhead(Query& query, const QString& orderLine) {
  std::unique_ptr<OrderAheadTask>& ahead = query.OrderAheadWork();
  if (!query.Active() || !query.Rows() || (ahead && !ahead->done.load())) return;
  std::vector<std::pair<int, bool>> terms;
  if (!query.OwnOrderTerms(orderLine, terms)) return;
  ahead.reset();
  auto work = std::make_unique<OrderAheadTask>();
  work->rows = query.Rows().get();
  work->terms = terms;
  std::atomic<bool>* done = &work->done;  // outlived by the task: it is joined first when the work goes
  work->task = BackgroundTask([rows = query.Rows(), terms = std::move(terms), done] {
    {
      // Stopped, the rows changed or are sorted now: that sort works out what it needs itself.
      const std::unique_lock<std::mutex> lock = rows->Lock();
      rows->OrderUnlessStopped(terms);
    }
    done->store(true);
  });
  if (work->task.started()) ahead = std::move(work);
}

void OrderedRows::AwaitOrderAhead(Query& query, const RowStore* rows, const std::vector<std::pair<int, bool>>& terms) {
  const std::unique_ptr<OrderAheadTask>& ahead = query.OrderAheadWork();
  if (!ahead || ahead->rows != rows || ahead->done.load()) return;
  // The order ahead ranks the values of each of its fields first: stopped, the ranks of a field it
  // shares with this sort, not ranked yet, would be worked out again from the start.
  const bool shares = std::any_of(terms.begin(), terms.end(), [&ahead, rows](const std::pair<int, bool>& t) {
    return !rows->Ranked(t.first) &&
           std::any_of(ahead->terms.begin(), ahead->terms.end(), [&t](const auto& a) { return a.first == t.first; });
  });
  if (shares) ahead->task.wait();
}

OrderedRows::LaterVisit OrderedRows::WholeTableInOrderLater(const Query& query,
                                                            const std::vector<std::pair<int, bool>>& terms,
                                                            const std::vector<int>& fields, int parts) {
  const std::shared_ptr<RowStore>& rows = query.Rows();
  if (!query.Active() || !rows || !rows->AsLoaded() || !HoldsWholeTable(query, query.WholeTable()) ||
      size_t(rows->Size()) != query.GetSession().RowIds(query.WholeTable()).size())
    return {};
  for (const auto& [field, descending] : terms)
    if (field < 0 || field >= query.FieldCount()) return {};
  for (const int field : fields)
    if (field < 0 || field >= query.FieldCount()) return {};
  // The rows stay alive with the visit, whatever the query does meanwhile; the visit takes them
  // only as they are now.
  return [rows, changes = rows->Changes(), terms, fields, parts](const RowVisit& visit) {
    return VisitInOrder(*rows, changes, terms, fields, parts, visit);
  };
}

bool OrderedRows::VisitInOrder(RowStore& rows, quint64 changes, const std::vector<std::pair<int, bool>>& terms,
                               const std::vector<int>& fields, int parts, const RowVisit& visit) {
  const std::unique_lock<std::mutex> lock = rows.Lock();
  if (rows.Changes() != changes || !rows.AsLoaded()) return false;
  const std::vector<quint32>* ordered = rows.OrderUnlessStopped(terms);
  if (!ordered) return false;
  const RowStore::Stoppable stoppable(rows);  // for the walk
  const std::vector<quint32>& order = *ordered;
  // The rows by serial (rows as loaded are packed by serial): a serial is the row's place in file order.
  const size_t n = order.size();
  const std::shared_ptr<const std::vector<const char*>> packed = rows.RowsAsPacked();
  const std::vector<const char*>& rowOf = *packed;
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

}  // namespace kf::db
