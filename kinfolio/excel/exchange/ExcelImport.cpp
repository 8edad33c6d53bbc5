#include "kinfolio/excel/exchange/ExcelImport.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kinfolio/app/common/PersonCapacity.h"
#include "kinfolio/excel/exchange/ExcelTexts.h"
#include "platform/db/TableFile.h"
#include "platform/system/AsciiCase.h"
#include "platform/system/Cp1252.h"
#include "platform/system/FileOps.h"
#include "platform/system/Threads.h"

namespace kf::excel {
namespace {

// The tables in the order of DatabaseFileSet::tableNames.
constexpr LogicalTable kFileOrder[] = {LogicalTable::Families,   LogicalTable::Persons, LogicalTable::Events,
                                       LogicalTable::Multimedia, LogicalTable::Sources, LogicalTable::Repositories};

int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

void RemoveCreated(const DatabaseFileSet& files) {
  RemoveFile(files.descriptor);
  for (const QString& f : files.tableFiles) RemoveFile(f);
}

}  // namespace

IntegerCell ConvertIntegerCell(const QString& text) {
  qsizetype b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  if (b == e) return {};
  const QStringView s = QStringView(text).mid(b, e - b);
  const IntegerCell bad{IntegerCell::NotNumber, 0};
  qsizetype i = 0;
  bool negative = false;
  if (s[i] == u'+' || s[i] == u'-') negative = s[i++] == u'-';
  if (i == s.size()) return bad;
  qint64 v = 0;
  if (s[i] == u'$' || s[i] == u'x' || s[i] == u'X' || (s[i] == u'0' && i + 1 < s.size() && (s[i + 1] == u'x' || s[i + 1] == u'X'))) {
    i += s[i] == u'0' ? 2 : 1;
    if (i == s.size() || s.size() - i > 8) return bad;
    for (; i < s.size(); ++i) {
      const int d = HexDigit(s[i]);
      if (d < 0) return bad;
      v = v * 16 + d;
    }
    // Eight hexadecimal digits give the 32 bits of the number, as the stored files have it.
    const qint32 bits = qint32(quint32(v));
    return {IntegerCell::Number, negative ? -bits : bits};
  }
  const qsizetype digits = i;
  for (; i < s.size() && s[i].isDigit() && s[i].unicode() < 128; ++i) {
    v = v * 10 + (s[i].unicode() - u'0');
    if (v > qint64(1) << 31) return bad;
  }
  if (i == digits) return bad;
  if (i < s.size()) {
    // A whole number written with a decimal point: only zeros may follow it.
    if (s[i] != u'.' || i + 1 == s.size()) return bad;
    for (++i; i < s.size(); ++i)
      if (s[i] != u'0') return bad;
  }
  if (negative) v = -v;
  if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) return bad;
  return {IntegerCell::Number, qint32(v)};
}

WorkbookName WorkbookNameOf(const QString& path) {
  const qsizetype slash = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  const QString file = path.mid(slash + 1);
  const qsizetype dot = file.lastIndexOf(u'.');
  if (dot < 0) return {file, QString()};
  return {file.left(dot).left(999), file.mid(dot)};
}

WorkbookCheck OpenExchangeWorkbook(const QString& path, const workbook::ReadLimits& limits) {
  WorkbookCheck out;
  out.reader = workbook::WorkbookReader::Open(path, &out.detail, limits);
  if (!out.reader) {
    out.outcome = WorkbookCheck::Outcome::Unreadable;
    return out;
  }
  const QVector<workbook::SheetInfo>& sheets = out.reader->sheets();
  for (const ExchangeSheet& s : ExchangeSheets()) {
    if (sheets.size() < s.position || sheets[s.position - 1].name != s.name) {
      out.outcome = WorkbookCheck::Outcome::NotExchangeWorkbook;
      out.detail = sheets.size() < s.position
                       ? QStringLiteral("%1 sheets").arg(sheets.size())
                       : QStringLiteral("sheet %1 is \"%2\"").arg(s.position).arg(sheets[s.position - 1].name);
      out.reader.reset();
      return out;
    }
  }
  out.outcome = WorkbookCheck::Outcome::Ok;
  return out;
}

namespace {

// The rows of a sheet written on a thread of their own while the reader goes on with the next rows:
// each row's cells are converted by their columns' kinds and appended to the loader in the sheet's
// order; the first row the table refuses stops the writing and is kept as the failure.
class SheetWriter {
 public:
  SheetWriter(const ExchangeSheet& sheet, db::TableFile& table, SheetReport& report, const QVector<int>& fieldOf)
      : sheet_(sheet), schema_(table.schema()), report_(report), fieldOf_(fieldOf), loader_(table.replaceRows()) {
    task_ = BackgroundTask([this] { Run(); });
  }
  // Without Finish (an abort, a failure of the reading, or what the user threw) the rows not yet written
  // are dropped and the loader changes nothing.
  ~SheetWriter() { Stop(true); }

  // Hands one row over (the cells are shared, not copied); false once the writing has failed.
  // Without a thread of its own (the system refused it) the row is written at once.
  bool Add(int row, const QStringList& cells) {
    if (!task_.started()) return failed_ ? false : Write(row, cells);
    batch_.push_back({row, cells});
    if (batch_.size() >= kBatchRows) Hand();
    return !failed_.load(std::memory_order_relaxed);
  }
  // Writes what is left and waits for it; the failure of a row, if one was refused.
  std::optional<SheetFailure> Finish() {
    if (task_.started()) Hand();
    Stop(false);
    return failure_;
  }
  // The loader with the rows written, once Finish found no failure.
  std::unique_ptr<db::RowLoader> TakeLoader() { return std::move(loader_); }

 private:
  static constexpr size_t kBatchRows = 512;
  static constexpr size_t kBatchesAhead = 8;
  using Batch = std::vector<std::pair<int, QStringList>>;

  void Hand() {
    if (batch_.empty()) return;
    std::deque<Batch> written;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return queue_.size() < kBatchesAhead || stopped_; });
      queue_.push_back(std::move(batch_));
      written.swap(written_);
      wake_.notify_all();
    }
    // The cells were made on this thread and are freed here too: a free on the writer's thread
    // would contend with this thread's allocations for the same heap. A batch written is emptied
    // and filled again, so that no batch's storage is made anew.
    Batch next;
    if (!written.empty()) {
      written.front().clear();
      next = std::move(written.front());
    }
    written.clear();
    batch_ = std::move(next);
    batch_.reserve(kBatchRows);
  }
  void Stop(bool drop) {
    {
      std::lock_guard lock(mutex_);
      if (!task_.started() || stopped_) return;
      if (drop) {
        dropped_ = true;
        queue_.clear();
      }
      stopped_ = true;
    }
    wake_.notify_all();
    // The writer catches what a row throws; anything else it threw comes out here.
    if (std::exception_ptr failure = task_.wait(); failure && !drop) std::rethrow_exception(failure);
  }
  void Run() {
    for (;;) {
      Batch batch;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !queue_.empty() || stopped_; });
        if (dropped_ || (queue_.empty() && stopped_)) return;
        batch = std::move(queue_.front());
        queue_.pop_front();
        wake_.notify_all();
      }
      if (!failed_.load(std::memory_order_relaxed))
        for (const auto& [r, cells] : batch)
          if (!Write(r, cells)) break;
      // The last row's values share the batch's cells: they are let go before the batch goes back,
      // so that the cells are freed on the reading thread only.
      for (QVariant& v : row_) v.clear();
      std::lock_guard lock(mutex_);
      written_.push_back(std::move(batch));
    }
  }
  bool Write(int r, const QStringList& cells) {
    const int columns = sheet_.columns.size();
    bool idZeroed = false;
    for (int c = 0; c < columns; ++c) {
      const ExchangeColumn& col = sheet_.columns[c];
      const db::FieldDef& field = schema_.fields[fieldOf_[c]];
      QVariant& value = row_[fieldOf_[c]];
      if (col.kind == ColumnKind::Integer) {
        const IntegerCell n = ConvertIntegerCell(cells[c]);
        if (n.kind == IntegerCell::NotNumber) {
          if (report_.zeroed++ == 0) report_.firstZeroed = col.letters + QString::number(r);
          idZeroed = idZeroed || c == 0;
        }
        value = qint64(n.value);
        continue;
      }
      QString text = cells[c];
      if (col.kind == ColumnKind::UpperText) {
        // Only a text with a small letter is copied to be changed.
        const qsizetype small =
            std::find_if(text.cbegin(), text.cend(), [](QChar ch) { return ch >= u'a' && ch <= u'z'; }) - text.cbegin();
        if (small < text.size())
          for (QChar* ch = text.begin() + small; ch != text.end(); ++ch)
            *ch = QChar(AsciiUpper(ch->unicode()));
      }
      if (!FitsCp1252(text)) {
        text = text.normalized(QString::NormalizationForm_C);
        for (QChar& ch : text)
          if (Cp1252ByteOf(ch.unicode()) < 0) {
            ch = u'?';
            ++report_.replaced;
          }
      }
      if (field.type == db::FieldType::Alpha && text.size() > field.size) {
        text.truncate(field.size);
        if (report_.cut++ == 0) report_.firstCut = col.letters + QString::number(r);
      }
      value = text.isEmpty() ? QVariant() : QVariant(text);
    }
    // The row of each id, so that an id used twice names both rows.
    if (keyed_) {
      const auto [first, fresh] = idRows_.try_emplace(row_[0].toLongLong(), r);
      if (!fresh) {
        if (idZeroed) return true;  // counted with the ids stored as 0; the import goes on
        failure_ = SheetFailure{sheet_.name, r,
                                QStringLiteral("the id %1 of row %2 is already that of row %3.")
                                    .arg(first->first)
                                    .arg(r)
                                    .arg(first->second),
                                false, first->first, first->second};
        failed_ = true;
        return false;
      }
    }
    try {
      loader_->append(row_);
    } catch (const db::DbError& e) {
      failure_ = SheetFailure{sheet_.name, r, e.message()};
      failed_ = true;
      return false;
    } catch (const std::exception& e) {
      failure_ = SheetFailure{sheet_.name, r, QString::fromLocal8Bit(e.what())};
      failed_ = true;
      return false;
    }
    ++report_.posted;
    return true;
  }

  const ExchangeSheet& sheet_;
  const db::TableSchema& schema_;
  SheetReport& report_;  // the writer's counts: posted, cut, zeroed, replaced and where
  const QVector<int>& fieldOf_;
  std::unique_ptr<db::RowLoader> loader_;
  db::Row row_ = db::Row(schema_.fields.size());
  // The table's key is its first field alone, read from column A: each id's first row.
  const bool keyed_ = schema_.keyFieldCount == 1 && !fieldOf_.isEmpty() && fieldOf_[0] == 0 &&
                      sheet_.columns[0].kind == ColumnKind::Integer;
  std::unordered_map<qint64, int> idRows_;
  Batch batch_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Batch> queue_;
  std::deque<Batch> written_;  // batches written, to be freed by the reading thread
  bool stopped_ = false, dropped_ = false;
  std::atomic<bool> failed_{false};
  std::optional<SheetFailure> failure_;
  BackgroundTask task_;
};

// What one sheet's reading shows its user (see SheetProgress).
class SheetReporter {
 public:
  SheetReporter(const SheetProgress& user, const ExchangeSheet& sheet) : user_(user.user) {
    if (!user_) return;
    counter_ = CounterOf(sheet.table);
    const QString status = ImportStatusText(sheet.table, user.french, user.databaseName, user.extension);
    if (!status.isEmpty()) user_->SetStatus(status);
    user_->SetProgress(0);
    user_->Poll();
  }
  void posted(int posted, int percent) {
    if (!user_) return;
    if (counter_ >= 0) user_->SetCount(counter_, posted);
    user_->SetProgress(qMin(percent, 99));
    // Repainting after every row would cost more than the import itself.
    if (posted - lastPolled_ >= kPollRows || posted == 1) {
      lastPolled_ = posted;
      user_->Poll();
    }
  }
  // The reading has moved on, rows or none (a long run of blanks): at each new percent or tenth of
  // a second, so the window turns there too.
  void moved(int percent) {
    if (!user_) return;
    user_->SetProgress(qMin(percent, 99));
    user_->Poll();
  }
  bool abortPending() const { return user_ && user_->AbortPending(); }

 private:
  static constexpr int kPollRows = 64;
  static int CounterOf(LogicalTable t) {
    switch (t) {
      case LogicalTable::Families: return 0;
      case LogicalTable::Persons: return 1;
      case LogicalTable::Events: return 2;
      case LogicalTable::Sources: return 3;
      case LogicalTable::Repositories: return 4;
      case LogicalTable::Multimedia: return -1;
    }
    return -1;
  }
  CommandUser* user_;
  int counter_ = -1;
  int lastPolled_ = 0;
};

}  // namespace

namespace {

// A sheet read, its rows waiting in the loader to be put in place.
struct ReadSheet {
  SheetReport report;
  std::unique_ptr<db::RowLoader> loader;
};

// Commits the rows of a sheet; a failure of the table is the sheet's.
void Commit(db::RowLoader& loader, const ExchangeSheet& sheet) {
  try {
    loader.commit();
  } catch (const db::DbError& e) {
    throw SheetFailure{sheet.name, 0, e.message()};
  }
}

// What the reading of a sheet tells as it goes: each row handed to the writer (its number, the rows
// handed so far, how far the sheet's bytes have been read), and the reading's moving on between
// rows. Either may throw to end the reading.
struct SheetSteps {
  std::function<void(int row, int handed, int percent)> posted;
  std::function<void(int percent)> moved;
};

// Reads the sheet of `sheet` into `table` (open, empty), telling `steps` as it goes, and leaves the
// commit to the caller: every row from row 2 until the first row whose column A is empty, each field
// converted by its column's kind. An id (column A of a keyed table) that a row before holds fails the
// sheet with both rows; an id that was no whole number and whose 0 a row before holds leaves its row
// out (it is counted with the ids stored as 0), so that the import goes on. Throws SheetFailure.
ReadSheet ReadRowsTelling(workbook::WorkbookReader& reader, const ExchangeSheet& sheet, db::TableFile& table,
                          const SheetSteps& steps) {
  SheetReport report;
  const db::TableSchema& schema = table.schema();
  const int columns = sheet.columns.size();
  QVector<int> fieldOf(columns);
  for (int c = 0; c < columns; ++c) {
    fieldOf[c] = schema.indexOf(sheet.columns[c].field);
    if (fieldOf[c] < 0)
      throw SheetFailure{sheet.name, 0, QStringLiteral("the table has no field %1").arg(sheet.columns[c].field)};
  }
  int expected = 1;  // the next row, while column A has been filled in every row so far
  bool ended = false;
  int handed = 0;  // rows given to the writer: the count the user sees
  // The rows are converted and written beside the table on the writer's thread, and put in place
  // once the sheet is read.
  SheetWriter writer(sheet, table, report, fieldOf);
  const auto visit = [&](int r, const QStringList& cells) {
    if (ended) {
      if (!cells[0].isEmpty()) ++report.rowsAfterEnd;
      return true;
    }
    if (r != expected || cells[0].isEmpty()) {
      // A row the file does not hold reads as empty too.
      ended = true;
      report.endRow = r != expected ? expected : r;
      if (!cells[0].isEmpty()) ++report.rowsAfterEnd;
      return true;
    }
    expected = r + 1;
    if (r == 1) return true;  // the captions
    // A row the table refused ends the reading: its failure is reported once the writer stops.
    if (!writer.Add(r, cells)) return false;
    steps.posted(r, ++handed, reader.progress());
    return true;
  };
  // Between rows too (a long run of blanks gives none) the reading says how far it has come through
  // the sheet's bytes.
  reader.SetReadWatcher([&](int percent) {
    steps.moved(percent);
    return true;
  });
  struct Unwatch {
    workbook::WorkbookReader& reader;
    ~Unwatch() { reader.SetReadWatcher({}); }
  } unwatch{reader};
  QString error;
  const bool read = reader.ReadRows(sheet.position - 1, columns, visit, &error);
  // A refused row comes before any damage found further on.
  if (std::optional<SheetFailure> refused = writer.Finish()) throw *refused;
  if (!read) throw SheetFailure{sheet.name, 0, error};
  if (!ended) report.endRow = expected;
  return {report, writer.TakeLoader()};
}

// ReadRowsTelling for the user: the user sees each row and the reading's moves, and a stop
// asked for ends the reading. Throws SheetFailure.
ReadSheet ReadSheetRows(workbook::WorkbookReader& reader, const ExchangeSheet& sheet, db::TableFile& table,
                        const SheetProgress& user) {
  SheetReporter shown(user, sheet);
  return ReadRowsTelling(reader, sheet, table,
                         {[&](int r, int handed, int percent) {
                            shown.posted(handed, percent);
                            if (shown.abortPending()) throw SheetFailure{sheet.name, r, QString(), true};
                          },
                          [&](int percent) {
                            shown.moved(percent);
                            if (shown.abortPending()) throw SheetFailure{sheet.name, 0, QString(), true};
                          }});
}

// A sheet read ahead of its turn on a thread of its own, with a reader of its own, while the sheets
// before it are read. What its reading told is kept, and told to the user from the calling thread
// in the sheet's turn (Take): the user sees the same rows, progress and polls, and a stop asked for
// is taken at the same points, as when the sheet is read in its turn.
class SheetAhead {
 public:
  SheetAhead(std::unique_ptr<workbook::WorkbookReader> reader, const ExchangeSheet& sheet, db::TableFile& table)
      : reader_(std::move(reader)), sheet_(sheet), table_(table) {
    task_ = BackgroundTask([this] { Run(); });
  }
  // Stops a reading not yet taken; its rows are dropped and its table is unchanged.
  ~SheetAhead() {
    stop_ = true;
    task_.wait();
  }
  // False when the system refused the thread: the sheet is then read in its turn.
  bool started() const { return task_.started(); }

  // In the sheet's turn: tells the user what the reading told, as it comes, and gives what the
  // reading gave. Throws what the reading threw (SheetFailure) once the steps before it are told.
  ReadSheet Take(const SheetProgress& user) {
    SheetReporter shown(user, sheet_);
    int handed = 0;
    std::vector<Step> steps;
    for (bool done = false; !done;) {
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !told_.empty() || done_; });
        steps.swap(told_);
        done = done_;
      }
      for (const Step& s : steps) {
        if (s.row > 0) shown.posted(++handed, s.percent);
        else shown.moved(s.percent);
        if (shown.abortPending()) throw SheetFailure{sheet_.name, s.row, QString(), true};
      }
      steps.clear();
    }
    if (std::exception_ptr e = task_.wait()) std::rethrow_exception(e);
    return std::move(read_);
  }

 private:
  struct Step {
    int row;  // 0 for a move between rows
    int percent;
  };
  struct Stopped {};
  static constexpr size_t kStepsHanded = 256;

  void Run() {
    std::vector<Step> mine;
    const auto hand = [&] {
      std::lock_guard lock(mutex_);
      told_.insert(told_.end(), mine.begin(), mine.end());
      wake_.notify_all();
      mine.clear();
    };
    // Whatever ends the reading, what it told before is handed over and the end is said.
    struct End {
      SheetAhead& self;
      std::vector<Step>& mine;
      ~End() {
        std::lock_guard lock(self.mutex_);
        self.told_.insert(self.told_.end(), mine.begin(), mine.end());
        self.done_ = true;
        self.wake_.notify_all();
      }
    } end{*this, mine};
    read_ = ReadRowsTelling(*reader_, sheet_, table_,
                            {[&](int r, int, int percent) {
                               if (stop_.load(std::memory_order_relaxed)) throw Stopped{};
                               mine.push_back({r, percent});
                               if (mine.size() >= kStepsHanded) hand();
                             },
                             [&](int percent) {
                               if (stop_.load(std::memory_order_relaxed)) throw Stopped{};
                               mine.push_back({0, percent});
                               hand();
                             }});
  }

  std::unique_ptr<workbook::WorkbookReader> reader_;
  const ExchangeSheet& sheet_;
  db::TableFile& table_;
  ReadSheet read_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Step> told_;
  bool done_ = false;
  BackgroundTask task_;  // last: it ends before the members it uses
};

// The commits of the sheets read, each on a thread of its own while the next sheets are read (each
// table's files are its own). A failed commit is reported before any failure that came after it, as
// if it had ended before the next sheet began; of two failed commits, the earlier sheet's.
class CommitsBehind {
 public:
  ~CommitsBehind() { Join(); }
  // Starts the commit of a sheet. Without a thread of its own the commit is made here, and throws.
  void Start(std::unique_ptr<db::RowLoader> loader, const ExchangeSheet& sheet) {
    Pending& c = *pending_.emplace_back(std::make_unique<Pending>());
    c.loader = std::move(loader);
    c.sheet = &sheet;
    c.task = BackgroundTask([&c] { Commit(*c.loader, *c.sheet); });
    if (!c.task.started()) Commit(*c.loader, *c.sheet);
  }
  // Waits for every commit in progress; the first failure in the sheets' order, if one failed.
  const std::optional<SheetFailure>& Join() {
    for (const std::unique_ptr<Pending>& c : pending_) {
      if (!c->task.started()) continue;
      const std::exception_ptr e = c->task.wait();
      if (!e || failure_) continue;
      try {
        std::rethrow_exception(e);
      } catch (const SheetFailure& f) {
        failure_ = f;
      } catch (const std::exception& x) {
        failure_ = SheetFailure{c->sheet->name, 0, QString::fromLocal8Bit(x.what())};
      } catch (...) {
        failure_ = SheetFailure{c->sheet->name, 0, QStringLiteral("the table cannot be written")};
      }
    }
    pending_.clear();
    return failure_;
  }

 private:
  struct Pending {
    std::unique_ptr<db::RowLoader> loader;
    const ExchangeSheet* sheet = nullptr;
    BackgroundTask task;  // last: it ends before the loader goes
  };
  std::vector<std::unique_ptr<Pending>> pending_;
  std::optional<SheetFailure> failure_;
};

}  // namespace

qint64 PersonRowsAboveCapacity(workbook::WorkbookReader& reader) {
  const int index = SheetFor(LogicalTable::Persons).position - 1;
  const int declared = reader.DeclaredRowCount(index);
  if (declared >= 0 && declared - 1 <= PersonCapacity()) return 0;
  qint64 rows = 0;
  int expected = 1;
  QString error;  // a damaged sheet is the import's to report
  reader.ReadRows(
      index, 1,
      [&](int r, const QStringList& cells) {
        if (r != expected || cells[0].isEmpty()) return false;
        expected = r + 1;
        if (r > 1) ++rows;
        return true;
      },
      &error);
  return ExceedsPersonCapacity(rows) ? rows : 0;
}

ImportResult ImportWorkbook(workbook::WorkbookReader& reader, const QString& programDir, const QString& folder,
                            const QString& name, const SheetProgress& user) {
  ImportResult out;
  out.creation = CreateDatabaseFiles(programDir, folder, name, out.files);
  if (!out.creation.ok()) {
    out.outcome = ImportResult::Outcome::CreateFailed;
    return out;
  }
  const QString dir = folder.endsWith(u'/') ? folder : folder + u'/';
  std::array<std::unique_ptr<db::TableFile>, 6> tables;  // by LogicalTable
  QString sheet;
  // Declared after the tables: they end before the tables close.
  CommitsBehind commits;
  std::array<std::unique_ptr<SheetAhead>, 6> ahead;  // by LogicalTable
  const auto stopAhead = [&] {
    for (auto& a : ahead) a.reset();
  };
  try {
    for (int i = 0; i < 6; ++i) {
      const LogicalTable t = kFileOrder[i];
      sheet = SheetFor(t).name;
      tables[int(t)] = db::OpenParadoxTable(dir + out.files.tableNames[i]);
      tables[int(t)]->empty();
    }
    // Every sheet but the first is read beside the others, each with a reader of its own; one that
    // gets no reader or no thread is read in its turn.
    for (LogicalTable t : kImportOrder) {
      if (t == kImportOrder[0]) continue;
      std::unique_ptr<workbook::WorkbookReader> own = reader.ReaderForSheet(SheetFor(t).position - 1);
      if (!own) continue;
      ahead[int(t)] = std::make_unique<SheetAhead>(std::move(own), SheetFor(t), *tables[int(t)]);
      if (!ahead[int(t)]->started()) ahead[int(t)].reset();
    }
    for (LogicalTable t : kImportOrder) {
      sheet = SheetFor(t).name;
      ReadSheet read = ahead[int(t)] ? ahead[int(t)]->Take(user) : ReadSheetRows(reader, SheetFor(t), *tables[int(t)], user);
      ahead[int(t)].reset();
      out.sheets[int(t)] = read.report;
      commits.Start(std::move(read.loader), SheetFor(t));
    }
    if (const std::optional<SheetFailure>& f = commits.Join()) throw *f;
    stopAhead();
    for (auto& t : tables) t.reset();
    out.datesAsNumbers = reader.stylesUnreadable();
    out.outcome = ImportResult::Outcome::Imported;
    return out;
  } catch (const SheetFailure& f) {
    out.failure = f;
    out.outcome = f.aborted ? ImportResult::Outcome::Aborted : ImportResult::Outcome::Failed;
  } catch (const db::DbError& e) {
    out.failure = {sheet, 0, e.message(), false};
    out.outcome = ImportResult::Outcome::Failed;
  }
  // A commit that failed came before whatever ended the import while it ran: it is the one reported.
  if (const std::optional<SheetFailure>& f = commits.Join()) {
    out.failure = *f;
    out.outcome = ImportResult::Outcome::Failed;
  }
  stopAhead();
  for (auto& t : tables) t.reset();
  RemoveCreated(out.files);
  return out;
}

}  // namespace kf::excel
