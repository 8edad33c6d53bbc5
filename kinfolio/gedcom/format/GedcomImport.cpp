#include "kinfolio/gedcom/format/GedcomImport.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/db/TableFile.h"
#include "platform/system/FileOps.h"
#include "platform/system/Threads.h"

namespace kf::gedcom {
namespace {

// The tables in the order of DatabaseFileSet::tableNames.
constexpr LogicalTable kFileOrder[] = {LogicalTable::Families, LogicalTable::Persons,  LogicalTable::Events,
                                       LogicalTable::Multimedia, LogicalTable::Sources, LogicalTable::Repositories};

void RemoveDatabaseFiles(const DatabaseFileSet& files) {
  RemoveFile(files.descriptor);
  for (const QString& f : files.tableFiles) RemoveFile(f);
}

// Writes one table's rows on a thread of its own, so that encoding and writing the table file go on
// while the reader makes the next rows. The reader hands the rows over in batches; once it has given
// the last one, the writer appends what is left and commits the table at once. A failure of the
// loader is thrown to the reader at its next row, and kept for the end. The rows and their texts are
// views of blocks that travel with them (in the batch of the last row that views a block, or a later
// one), and both are freed on the reader's thread once written.
class TableWriter {
 public:
  explicit TableWriter(db::RowLoader& loader) : loader_(loader), thread_([this] { run(); }) {
    if (!thread_.started()) throw db::DbError(QStringLiteral("no thread could be started to write the table"));
    batch_.rows.reserve(kBatch);
  }
  ~TableWriter() {
    close(false);
    thread_.wait();
  }

  // On the reader's thread.
  void add(db::Row&& row) {
    batch_.rows.push_back(std::move(row));
    if (batch_.rows.size() >= kBatch) hand();
  }
  // Blocks that the rows given so far view; kept until those rows are written.
  void keep(TextBlocks&& texts) noexcept { batch_.texts.splice(std::move(texts)); }

  // No more rows; with `commit`, the table is committed once they are appended. Does not wait.
  void close(bool commit) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return;
    if (!batch_.rows.empty() || !batch_.texts.empty()) queue_.push_back(std::move(batch_));
    batch_ = {};
    closed_ = true;
    commit_ = commit;
    work_.notify_one();
  }

  // Waits for the writer's end: its failure, or null when its rows are written (and committed when
  // asked).
  std::exception_ptr wait() {
    close(false);
    thread_.wait();
    return failure_;
  }
  bool joined() const { return !thread_.started(); }

 private:
  static constexpr size_t kBatch = 256;
  static constexpr size_t kMaxQueued = 16;  // batches waiting: a bound on the rows held

  struct Batch {
    std::vector<db::Row> rows;
    TextBlocks texts;
  };

  void hand() {
    std::deque<Batch> spent;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      room_.wait(lock, [&] { return queue_.size() < kMaxQueued || failure_; });
      if (failure_) std::rethrow_exception(failure_);
      queue_.push_back(std::move(batch_));
      spent.swap(spent_);
      work_.notify_one();
    }
    // The written rows are freed here, on the thread that made them: its allocator takes their
    // memory back without waiting on the writer's.
    if (spent.empty()) {
      batch_ = {};
      batch_.rows.reserve(kBatch);
    } else {
      batch_ = std::move(spent.back());
      batch_.rows.clear();
      batch_.texts.clear();
    }
  }

  void run() {
    for (;;) {
      Batch batch;
      bool last = false, commit = false;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        work_.wait(lock, [&] { return !queue_.empty() || closed_; });
        if (queue_.empty()) {
          last = true;
          commit = commit_;
        } else {
          batch = std::move(queue_.front());
          queue_.pop_front();
          room_.notify_one();
        }
      }
      try {
        if (last) {
          if (commit) loader_.commit();
          return;
        }
        for (const db::Row& row : batch.rows) loader_.append(row);
        std::lock_guard<std::mutex> lock(mutex_);
        spent_.push_back(std::move(batch));
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        failure_ = std::current_exception();
        queue_.clear();
        room_.notify_all();
        return;
      }
    }
  }

  db::RowLoader& loader_;
  Batch batch_;  // filled by the reader
  std::mutex mutex_;
  std::condition_variable work_, room_;
  std::deque<Batch> queue_;
  std::deque<Batch> spent_;  // written, to be freed by the reader
  bool closed_ = false, commit_ = false;
  std::exception_ptr failure_;
  BackgroundTask thread_;  // last: it starts once the rest is ready
};

}  // namespace

NewDatabaseImport ImportGedcomIntoNewDatabase(const QByteArray& bytes, const QString& programDir, const QString& folder,
                                              const QString& name, const PassProgress& user) {
  NewDatabaseImport out;
  const QString dir = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  // The rows go to the table files as the passes make them: each table's loader writes its files
  // in one pass beside the new ones and puts them in place once its last row is written, so the rows
  // are never held whole.
  std::array<std::unique_ptr<db::TableFile>, 6> files;  // by LogicalTable
  std::array<std::unique_ptr<db::RowLoader>, 6> loaders;
  std::array<std::unique_ptr<TableWriter>, 6> writers;
  QString table;
  bool created = false;
  auto tableOf = [&](LogicalTable t) {
    for (int i = 0; i < 6; ++i)
      if (kFileOrder[i] == t) return dir + out.files.tableNames[i];
    return QString();
  };
  const auto ready = [&] {
    out.creation = CreateDatabaseFiles(programDir, folder, name, out.files);
    if (!out.creation.ok()) return false;
    created = true;
    for (LogicalTable t : kAllTables) {
      table = tableOf(t);
      files[int(t)] = db::OpenParadoxTable(table);
      loaders[int(t)] = files[int(t)]->replaceRows();
    }
    for (LogicalTable t : kAllTables) writers[int(t)] = std::make_unique<TableWriter>(*loaders[int(t)]);
    return true;
  };
  // Called on the reader's threads, one table per thread.
  const auto sink = [&](LogicalTable t, db::Row&& row) { writers[int(t)]->add(std::move(row)); };
  const auto tableDone = [&](LogicalTable t) { writers[int(t)]->close(true); };
  const auto texts = [&](LogicalTable t, TextBlocks&& blocks) { writers[int(t)]->keep(std::move(blocks)); };
  // Every writer's end; the first table in file order that failed names the failure.
  const auto waitWriters = [&]() -> std::exception_ptr {
    std::exception_ptr first;
    for (LogicalTable t : kFileOrder) {
      if (!writers[int(t)] || writers[int(t)]->joined()) continue;
      if (std::exception_ptr f = writers[int(t)]->wait(); f && !first) {
        first = f;
        table = tableOf(t);
      }
    }
    return first;
  };
  auto dropFiles = [&] {
    for (auto& w : writers) w.reset();
    for (auto& l : loaders) l.reset();
    for (auto& f : files) f.reset();
    if (created) RemoveDatabaseFiles(out.files);
  };
  const auto tableError = [&](const db::DbError& e) {
    out.errorFr = QStringLiteral("La table \"") + table + QStringLiteral("\" n'a pas pu être écrite :\n") + e.message() +
                  QStringLiteral("\n\nLes fichiers de la nouvelle base ont été supprimés.");
    out.errorEn = QStringLiteral("The table \"") + table + QStringLiteral("\" could not be written:\n") + e.message() +
                  QStringLiteral("\n\nThe files of the new database were removed.");
  };
  try {
    out.report = ReadGedcomRows(bytes, sink, ready, user, tableDone, texts);
  } catch (const db::DbError& e) {
    // A loader's failure reaches the reader as the same error; the writers name its table.
    waitWriters();
    tableError(e);
    dropFiles();
    return out;
  } catch (...) {
    waitWriters();
    dropFiles();
    throw;
  }
  if (!out.report.ok || !out.creation.ok()) {
    dropFiles();
    return out;
  }
  if (const std::exception_ptr failure = waitWriters()) {
    try {
      std::rethrow_exception(failure);
    } catch (const db::DbError& e) {
      tableError(e);
    } catch (...) {
      dropFiles();
      throw;
    }
    dropFiles();
    return out;
  }
  for (auto& w : writers) w.reset();
  for (auto& l : loaders) l.reset();
  for (auto& f : files) f.reset();
  out.ok = true;
  return out;
}

}  // namespace kf::gedcom
