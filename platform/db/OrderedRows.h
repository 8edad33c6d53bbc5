// A query's rows, and the fast paths of the person list and the parent pickers over them.
//
// RowStore holds the result rows of a query (Query.h) packed in one buffer, with what sorting them
// takes: the rank of each row's value among the values of a column (RanksOf) and the last orders of
// the rows worked out by those ranks. A query owns its RowStore through a shared pointer. OrderedRows
// reads a query's rows beside the query itself:
//   OrderedRows::HoldsWholeTable(q, "PERSONS")   the rows are that whole table as it stands
//   OrderedRows::VisitTexts(q, field, visit)     the texts of a field, read in place
//   OrderedRows::OrderAhead(q, "order by 2")     the order of the sort to come, worked out meanwhile
//   OrderedRows::WholeTableInOrderLater(q, ...)  a visit of the rows in an order, run later anywhere
//
// The lock protocol:
// - Who holds the lock. The rows have one mutex. The query's thread takes it (RowStore::Take) for
//   every change or sort of the rows (Insert, Replace, Erase, Sort). A reader on another thread, an
//   order worked out ahead or a later visit, holds it (RowStore::Lock) for the whole of its reading,
//   and holds a shared pointer to the rows, so that they outlive the query and its next open. The
//   query's plain reads of its rows (values, filters, locates) take no lock: only the query's thread
//   changes the rows, always under the lock; the readers change nothing but the ranks and orders
//   kept, which only a sort and the readers themselves use, under the lock.
// - Who may stop whom. A change or sort never waits for a whole reading: Take asks the reader that
//   holds the lock to stop, and a reader that runs stoppable (ranking, ordering, walking the rows of
//   a visit) stops at its next check (StopAsked) and lets the lock go. A stopped order ahead leaves
//   nothing behind; the sort works out what it needs itself. A reader never stops the query. The
//   one wait: a sort by a field an order ahead is ranking waits for it (AwaitOrderAhead).
// - When rows are brought in step. A later visit takes the rows only as they were when it was made:
//   once a row changed, or was added or taken away, it refuses (visits nothing, false) and its caller
//   reads again. A row changed in place keeps the ranks and orders worked out so far; they are brought
//   in step with it (Settle) at their next use, under the lock. A query's rows are its whole table
//   while nobody else has changed the table since they were read: the query's own committed changes
//   keep them in step (Query::CommitUpdates and UpdateSql::Apply take the table's new version); a
//   change still waiting in the cache, an edit in progress, or another writer's change does not.
#pragma once
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/db/RowArena.h"
#include "platform/db/TableFile.h"
#include "platform/system/Threads.h"

struct sqlite3_stmt;

namespace kf::db {

class Query;

// Result rows, packed into one buffer as RowArena packs them. A changed or added row is packed again
// at the end of a second buffer, so that an edit never moves the rows as read.
class RowStore {
 public:
  // The threads a pass over `rows` rows runs on, and such a pass: work(begin, end, part) over
  // [0, rows) split among them (or among `workers` threads); what a part throws comes back here.
  static int Workers(size_t rows);
  static void InParallel(size_t rows, const std::function<void(size_t, size_t, int)>& work, int workers = 0);

  int Size() const { return int(slots_.size()); }
  quint32 Serial(int slot) const { return slots_.at(size_t(slot)).serial; }
  quint32 NewSerial() { return nextSerial_++; }

  // Appends the row the statement stands on, of its first `columns` columns.
  void AppendFromStatement(sqlite3_stmt* s, int columns);

  // The rows of a whole table as its load read them, each under the serial of its place.
  static std::shared_ptr<RowStore> FromTable(TableRows&& rows) {
    auto store = std::make_shared<RowStore>();
    store->fromLoad_ = true;
    store->arena_ = std::move(rows.arena);
    store->slots_.reserve(rows.offsets.size());
    for (size_t offset : rows.offsets) store->slots_.push_back({store->NewSerial(), offset});
    return store;
  }

  // A copy of rows of other stores, as read in this order: each row's start and its length in bytes.
  // The rows are copied side by side into one block, but for those among the rows a table's load
  // gave `lender` (which never change nor move): those are read where they lie, and the copy keeps
  // the lender alive.
  static std::shared_ptr<RowStore> CopyOf(const std::vector<std::pair<const char*, size_t>>& rows,
                                          std::shared_ptr<const RowStore> lender = {});

  // Room for `rows` rows like those read so far, so that a large result is not moved while it grows.
  void ReserveLike(size_t rows) {
    if (slots_.empty() || rows <= slots_.size()) return;
    slots_.reserve(rows);
    arena_.reserve(arena_.size() / slots_.size() * rows * 9 / 8);
  }

  // The cell of a field: its tag byte, then its value.
  const char* Cell(int slot, int field) const { return CellAt(slots_[size_t(slot)].offset, field); }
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
  // The order by the terms if one is kept (null otherwise), brought in step with the rows' changes;
  // the caller holds Lock().
  const std::vector<quint32>* KeptOrder(const std::vector<std::pair<int, bool>>& terms);
  // Keeps `order` (every serial, as OrderOf would give it) as the order by the terms.
  void KeepOrder(const std::vector<std::pair<int, bool>>& terms, std::vector<quint32> order);

  // Another thread may read the rows beside the query's own: the rows are changed or sorted, and
  // their ranks and orders worked out, only under this lock; plain reads of the rows take none.
  // A reader that holds it as Stoppable stops at its next check (StopAsked) when the query's thread
  // waits for it (Take), so that a change of the rows never waits for a whole reading.
  std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }
  std::unique_lock<std::mutex> TryLock() { return std::unique_lock<std::mutex>(mutex_, std::try_to_lock); }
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
  // Whether the ranks of a field are worked out and kept; any thread may ask.
  bool Ranked(int field) const { return field >= 0 && field < 64 && ((ranked_.load() >> field) & 1); }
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
  const char* RowOfSlot(int slot) const { return At(slots_[size_t(slot)].offset); }
  // The start of every row, in the order in which the rows lie in memory when they are as read (the
  // order of their serials, in which they were packed), else in the order of the slots: a pass in
  // that order reads memory from start to end, whatever order the rows are sorted in. Kept until the
  // rows change: the searches of a whole table each take it.
  std::shared_ptr<const std::vector<const char*>> RowsAsPacked() const;
  QVariant Value(int slot, int field) const { return Decode(CellAt(slots_.at(size_t(slot)).offset, field)); }

  Row GetRow(int slot, int columns) const {
    Row row;
    row.reserve(columns);
    const char* p = At(slots_.at(size_t(slot)).offset);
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
    slotOfSerial_.clear();
    slot = std::clamp(slot, 0, Size());
    slots_.insert(slots_.begin() + slot, Slot{serial, Pack(row)});
    bySerialInStep_ = false;
    // The new row's number goes into each table of numbers, which it leaves when it repeats a number.
    for (auto it = numberRows_.begin(); it != numberRows_.end();) {
      const RawValue v = RowArena::Value(Cell(slot, it->first));
      qint32* entry = it->second ? it->second->EntryOf(v) : nullptr;
      const bool keep = !it->second || v.kind == RawValue::Null || (entry && *entry < 0);
      if (keep && entry) *entry = qint32(serial);
      it = keep ? std::next(it) : numberRows_.erase(it);
    }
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
    if (bySerialInStep_) sortSlots_[serial].offset = slots_[size_t(slot)].offset;
    // A table of numbers stays while the row keeps its number (or its empty cell) in that field.
    for (auto it = numberRows_.begin(); it != numberRows_.end();) {
      const RawValue was = RowArena::Value(CellAt(old, it->first));
      const RawValue now = RowArena::Value(CellAt(slots_[size_t(slot)].offset, it->first));
      const bool same = was.kind == now.kind &&
                        (was.kind == RawValue::Null || (was.kind == RawValue::Integer && was.integer == now.integer));
      it = same ? std::next(it) : numberRows_.erase(it);
    }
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
    slotOfSerial_.clear();
    for (auto& [field, table] : numberRows_)
      if (qint32* entry = table ? table->EntryOf(RowArena::Value(Cell(slot, field))) : nullptr)
        if (*entry == qint32(slots_[size_t(slot)].serial)) *entry = -1;
    slots_.erase(slots_.begin() + slot);
    bySerialInStep_ = false;
    for (auto& [field, column] : columns_) column->cellAt.erase(column->cellAt.begin() + slot);
  }

  // The cells of one field side by side in the order of the rows: a filter or a locate reads a few
  // megabytes from start to end instead of visiting every row of the arena. A row whose cell is the
  // one of the row before it (rows sorted by that field) shares that row's bytes: the same address
  // is the same value. Kept until the rows change or are sorted again.
  struct Column {
    std::vector<const char*> cellAt;  // by slot
    std::vector<std::string> chunks;  // the cell bytes
    std::vector<std::unique_ptr<std::string>> changed;  // cells of rows changed since
  };
  // A copy of the cell of a row just packed, kept by the column; a changed row costs no new column.
  const char* KeepCell(Column& column, int slot, int field) {
    const char* p = Cell(slot, field);
    column.changed.push_back(std::make_unique<std::string>(p, size_t(Skip(p) - p)));
    return column.changed.back()->data();
  }
  const Column& ColumnOf(int field);
  static const char* ColumnCell(const Column& column, int slot) { return column.cellAt[size_t(slot)]; }

  // The slot of the row whose cell of `field` is the whole number `value` (-1: no row's), read off a
  // table of the field's numbers made at the first call and kept through sorts and edits. Nothing
  // when a cell of the field is neither empty nor a whole number a double holds exactly, a number is
  // held twice, or the numbers spread far wider than the rows are many: the caller then reads the rows.
  std::optional<int> SlotOfNumber(int field, qint64 value);
  // Makes what SlotOfNumber reads, so that its first call costs no more than the others.
  void PrepareNumberLookup(int field);

  // The slot of the row with this serial (-1: none), looked for first where the caller expects it
  // (`near`) and where the rows as read hold it, then among all.
  int IndexOfSerial(quint32 serial, int near = -1) const {
    for (const size_t guess : {size_t(near), size_t(serial)})
      if (guess < slots_.size() && slots_[guess].serial == serial) return int(guess);
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].serial == serial) return int(i);
    return -1;
  }

 private:
  struct Slot {
    quint32 serial;
    size_t offset;
  };

  // A row packed after the rows were read goes to a block of its own: the read rows, a whole table
  // of them perhaps, are never moved (nor their room doubled) for an edit.
  size_t Pack(const Row& row) {
    const size_t offset = packed_.size() | kPacked;
    for (const QVariant& v : row) {
      if (v.isNull()) {
        packed_.PutNull();
      } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
        packed_.PutInt(v.toLongLong());
      } else if (v.typeId() == QMetaType::Double) {
        packed_.PutReal(v.toDouble());
      } else {
        const QByteArray u = v.toString().toUtf8();
        packed_.PutText(u.constData(), int(u.size()));
      }
    }
    return offset;
  }
  // The row at an offset: in the rows read, (kPacked set) in those packed since, or (kLent set) in
  // the rows as read of the lender.
  static constexpr size_t kPacked = size_t(1) << (sizeof(size_t) * 8 - 1);
  static constexpr size_t kLent = size_t(1) << (sizeof(size_t) * 8 - 2);
  const char* At(size_t offset) const {
    if (offset & kPacked) return packed_.data() + (offset & ~kPacked);
    if (offset & kLent) return lender_->arena_.data() + (offset & ~kLent);
    return arena_.data() + offset;
  }
  // The cell of a field of the row at an offset.
  const char* CellAt(size_t offset, int field) const {
    const char* p = At(offset);
    for (int i = 0; i < field; ++i) p = Skip(p);
    return p;
  }
  // Rows added or taken away (or too many changed) leave the ranks and orders worked out so far behind.
  void Edited() {
    ++changes_;
    unsettled_.clear();
    ranks_.clear();
    ranked_.store(0);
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

  RowArena arena_;   // the rows as read
  RowArena packed_;  // rows packed since (Pack)
  std::shared_ptr<const RowStore> lender_;  // whose rows as read some rows are (CopyOf)
  // RowsAsPacked as last made, for the changes, the number of rows and the arrangement it was made at.
  mutable std::mutex packedMutex_;
  mutable std::shared_ptr<const std::vector<const char*>> packedRows_;
  mutable std::tuple<quint64, size_t, quint64> packedFor_;
  quint64 arrangements_ = 0;
  std::vector<Slot> slots_;
  quint32 nextSerial_ = 0;
  bool fromLoad_ = false, reshaped_ = false;
  std::mutex mutex_;
  std::atomic<bool> wanted_{false};
  bool stoppable_ = false;
  quint64 changes_ = 0;
  std::map<int, std::unique_ptr<Ranks>> ranks_;
  std::atomic<quint64> ranked_{0};  // bit f: the ranks of field f are kept (fields 0 to 63)
  std::map<int, std::unique_ptr<Column>> columns_;
  // By field: the serial of the row holding each whole number from `least` on (-1: none); no table
  // when the field does not lend itself to one (SlotOfNumber). Serials stay when the rows move.
  struct NumberRows {
    qint64 least = 0;
    std::vector<qint32> serialOf;
    qint32* EntryOf(const RawValue& v) {
      if (v.kind != RawValue::Integer || v.integer < least) return nullptr;
      const quint64 at = quint64(v.integer) - quint64(least);
      return at < serialOf.size() ? &serialOf[size_t(at)] : nullptr;
    }
  };
  std::map<int, std::optional<NumberRows>> numberRows_;
  NumberRows* NumberRowsOf(int field);
  const std::vector<qint32>& SlotsOfSerials();
  std::vector<qint32> slotOfSerial_;  // by serial, -1 for none; made when needed, dropped when rows move
  // Room the sort works in, kept for the next sort.
  struct SortItem {
    quint64 key;
    quint32 serial;
  };
  std::vector<SortItem> sortItems_, sortOther_;
  // The slots by serial, as the last sort laid them out; while in step (no row added or taken away
  // since, a changed row's place written there too), the next sort only reads them.
  std::vector<Slot> sortSlots_;
  bool bySerialInStep_ = false;
  // The last orders of the serials worked out, by their terms: a sort back to one of them (a click
  // back on a title) takes it as it was. They hold as long as the ranks do.
  static constexpr size_t kKeptOrders = 6;
  std::vector<std::pair<std::vector<std::pair<int, bool>>, std::vector<quint32>>> orders_;
};

// An order worked out on a thread of its own (OrderedRows::OrderAhead), kept by its query: the task
// is joined when the next one replaces it or the query goes.
struct OrderAheadTask {
  std::atomic<bool> done{false};
  const RowStore* rows = nullptr;             // the rows it orders
  std::vector<std::pair<int, bool>> terms;  // by these terms
  BackgroundTask task;
};

// The fast paths over a query's rows; what each reads of the query is its rows and whole table.
class OrderedRows {
 public:
  // True when the query is a "select *" of the whole table `logicalName` and its rows are that table
  // as it stands: nothing waits in the cache and nobody else changed the table since the rows were
  // read (its own committed changes keep them in step).
  static bool HoldsWholeTable(const Query& query, const QString& logicalName);
  // Gives the UTF-8 bytes of field `field` in every row held, hidden ones too (nulls and numbers are
  // left out), in the order of the rows.
  static void VisitTexts(Query& query, int field, const std::function<void(const char* utf8, int length)>& visit);
  // Makes the table through which a locate by whole numbers in `field` reads its row at once, so that
  // the first locate (the first click on a relative) costs no more than the next ones.
  static void PrepareLocate(Query& query, const QString& field);
  // Works out on a thread of its own the order of the rows by `orderLine` ("order by ..." of the
  // query's result columns), kept for the sort by it that is to come, which then only arranges the
  // rows; a change of the rows or a sort by other fields meanwhile stops it, a sort by one of its
  // fields not ranked yet waits for it. Nothing for a query that does not order its rows itself,
  // while such work runs already, or when the system refuses the thread.
  static void OrderAhead(Query& query, const QString& orderLine);
  // Before the query sorts `rows` by `terms`: waits for the order ahead of those rows by a field of
  // those terms not ranked yet, whose ranks that sort needs too, instead of stopping it and ranking
  // them again.
  static void AwaitOrderAhead(Query& query, const RowStore* rows, const std::vector<std::pair<int, bool>>& terms);
  // For a query that holds its whole table as the table's load gave it, no row added or taken away
  // since: a visit, for later and on any thread, of every row in the order of the terms (result
  // column, descending), rows that tie in file order, in `parts` runs of that order side by side.
  // visit(part, place, cells) gets the row's place in file order (its index in Session::RowIds) and
  // its cells of `fields`, valid during the call. Empty for any other query. Run, it visits the rows
  // as they are now and is true; once a row of the query changed, or was added or taken away, it
  // visits nothing and is false. The rows it will visit stay alive with it.
  using RowVisit = std::function<void(int part, size_t place, const RawValue* cells)>;
  using LaterVisit = std::function<bool(const RowVisit& visit)>;
  static LaterVisit WholeTableInOrderLater(const Query& query, const std::vector<std::pair<int, bool>>& terms,
                                           const std::vector<int>& fields, int parts);

 private:
  static bool VisitInOrder(RowStore& rows, quint64 changes, const std::vector<std::pair<int, bool>>& terms,
                           const std::vector<int>& fields, int parts, const RowVisit& visit);
};

}  // namespace kf::db
