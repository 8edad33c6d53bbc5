// A table file kept in memory, for the engine's tests: the same contract as the Paradox files (key
// order, refused duplicates and over-long texts, batches), plus injected write failures.
#pragma once
#include <QHash>

#include <memory>

#include "platform/db/Session.h"
#include "platform/db/TableFile.h"

namespace kf::db::test {

// The stored content of one file, shared by every TableFile opened on its path.
struct MemoryTableData {
  TableSchema schema;
  QVector<Row> rows;
  int writes = 0;         // successful row writes (update, insert, delete, empty)
  int failAfter = -1;     // the write after this many more succeeds fails (-1: never)
  bool failCommit = false;  // the next outermost commitBatch fails
};

class MemoryTableStore {
 public:
  // Creates a file with rows (sorted into key order for a keyed table).
  std::shared_ptr<MemoryTableData> Create(const QString& path, const TableSchema& schema,
                                          const QVector<Row>& rows = {});
  std::shared_ptr<MemoryTableData> Data(const QString& path) const;
  std::unique_ptr<TableFile> Open(const QString& path);
  TableOpener Opener() {
    return [this](const QString& path) { return Open(path); };
  }

 private:
  QHash<QString, std::shared_ptr<MemoryTableData>> files_;
};

}  // namespace kf::db::test
