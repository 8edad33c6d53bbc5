/*
 * Keeps table files as rows in memory behind the TableFile interface. The store maps a normalised
 * path to one shared data block, and each handle it opens works directly on that block, so a
 * change made through one handle is seen by the others. Inserts and updates run in a fixed order:
 * validate the row, count the write or raise the injected failure, then change the rows. A refused
 * or failed write therefore leaves the rows as they were.
 */
#include "MemoryTableFile.h"

#include <QFileInfo>

#include <algorithm>

namespace kf::db::test {
namespace {

// Gives "a/b" and "a/b.db" the same map key. An existing suffix keeps its letter case, and the
// file need not exist on disk.
QString Canonical(const QString& path) {
  QString p = path;
  if (!p.endsWith(QLatin1String(".db"), Qt::CaseInsensitive)) p += QLatin1String(".db");
  return QFileInfo(p).absoluteFilePath();
}

// The key is the first keyFieldCount columns, compared in turn. Null sorts before any value and
// equals another null, so two all-null keys count as duplicates. Text compares case-sensitively:
// "Dupont" comes before "dupont".
int CompareKeys(const TableSchema& schema, const Row& a, const Row& b) {
  for (int i = 0; i < schema.keyFieldCount; ++i) {
    const QVariant& x = a.value(i);
    const QVariant& y = b.value(i);
    if (x.isNull() || y.isNull()) {
      if (x.isNull() != y.isNull()) return x.isNull() ? -1 : 1;
      continue;
    }
    if (schema.fields[i].type == FieldType::Number) {
      if (x.toLongLong() != y.toLongLong()) return x.toLongLong() < y.toLongLong() ? -1 : 1;
    } else if (const int c = x.toString().compare(y.toString()); c != 0) {
      return c;
    }
  }
  return 0;
}

class MemoryTableFile : public TableFile {
 public:
  MemoryTableFile(QString path, std::shared_ptr<MemoryTableData> data) : path_(std::move(path)), d_(std::move(data)) {}
  QString path() const override { return path_; }
  const TableSchema& schema() const override { return d_->schema; }
  int rowCount() const override { return int(d_->rows.size()); }
  QVector<Row> readAll() override { return d_->rows; }

  int updateRow(int index, const Row& row) override {
    Check(row, index);
    Written();
    // Taking the old row out first lets Place search only the others. With keys 1, 2, 3, changing
    // row 0 to key 5 leaves 2, 3 and returns index 2.
    d_->rows.removeAt(index);
    return Place(row, index);
  }
  int insertRow(const Row& row) override {
    Check(row, -1);
    Written();
    return Place(row, int(d_->rows.size()));
  }
  void deleteRow(int index) override {
    if (index < 0 || index >= d_->rows.size()) throw DbError(path_ + QStringLiteral(": no row %1").arg(index));
    Written();
    d_->rows.removeAt(index);
  }
  void empty() override {
    Written();
    d_->rows.clear();
  }
  void beginBatch() override {
    // Only the outermost begin takes the snapshot; nested ones just raise the depth.
    if (depth_++ == 0) saved_ = d_->rows;
  }
  void commitBatch() override {
    if (depth_ == 0 || --depth_ > 0) return;
    if (d_->failCommit) {
      d_->failCommit = false;
      d_->rows = saved_;
      throw DbError(path_ + QStringLiteral(": disk full"));
    }
  }
  void rollbackBatch() override {
    if (depth_ == 0) return;
    // Ends all nested levels at once, since there is a single snapshot to return to.
    depth_ = 0;
    d_->rows = saved_;
  }

 private:
  void Written() {
    // With failAfter at 2, two writes pass and bring it to 0; the third throws and resets it to
    // -1, so later writes succeed again.
    if (d_->failAfter == 0) {
      d_->failAfter = -1;
      throw DbError(path_ + QStringLiteral(": write failed"));
    }
    if (d_->failAfter > 0) --d_->failAfter;
    ++d_->writes;
  }
  // `skip` is the row being replaced, which may keep its own key; -1 skips none.
  void Check(const Row& row, int skip) const {
    if (row.size() != d_->schema.fields.size()) throw DbError(path_ + QStringLiteral(": wrong number of fields"));
    for (int i = 0; i < row.size(); ++i) {
      const FieldDef& f = d_->schema.fields[i];
      if (row[i].isNull()) continue;
      if (f.type == FieldType::Number && row[i].typeId() != QMetaType::LongLong)
        throw DbError(path_ + QStringLiteral(": %1 is not a whole number").arg(f.name));
      if (f.type != FieldType::Number && row[i].typeId() != QMetaType::QString)
        throw DbError(path_ + QStringLiteral(": %1 is not a text").arg(f.name));
      if (f.type != FieldType::Number && row[i].toString().isEmpty())
        throw DbError(path_ + QStringLiteral(": %1 holds an empty text instead of null").arg(f.name));
      if (f.type == FieldType::Alpha && row[i].toString().size() > f.size)
        throw DbError(path_ + QStringLiteral(": text too long for %1").arg(f.name));
    }
    if (d_->schema.keyFieldCount > 0)
      for (int i = 0; i < d_->rows.size(); ++i)
        if (i != skip && CompareKeys(d_->schema, d_->rows[i], row) == 0)
          throw DbError(path_ + QStringLiteral(": key violation"));
  }
  // Where a row goes: its key position, or `at` in an unkeyed table.
  int Place(const Row& row, int at) {
    if (d_->schema.keyFieldCount > 0) {
      // The binary search relies on rows already being in key order, which Create's sort
      // establishes.
      auto it = std::upper_bound(d_->rows.begin(), d_->rows.end(), row, [this](const Row& a, const Row& b) {
        return CompareKeys(d_->schema, a, b) < 0;
      });
      at = int(it - d_->rows.begin());
    }
    d_->rows.insert(at, row);
    return at;
  }

  QString path_;
  std::shared_ptr<MemoryTableData> d_;
  int depth_ = 0;
  QVector<Row> saved_;
};

}  // namespace

std::shared_ptr<MemoryTableData> MemoryTableStore::Create(const QString& path, const TableSchema& schema,
                                                          const QVector<Row>& rows) {
  auto d = std::make_shared<MemoryTableData>();
  d->schema = schema;
  d->rows = rows;
  if (schema.keyFieldCount > 0)
    std::stable_sort(d->rows.begin(), d->rows.end(),
                     [&schema](const Row& a, const Row& b) { return CompareKeys(schema, a, b) < 0; });
  // Replaces any earlier entry for the path; handles already open keep the old data.
  files_[Canonical(path)] = d;
  return d;
}

// Returns null for an unknown path, where Open throws.
std::shared_ptr<MemoryTableData> MemoryTableStore::Data(const QString& path) const {
  return files_.value(Canonical(path));
}

std::unique_ptr<TableFile> MemoryTableStore::Open(const QString& path) {
  auto d = files_.value(Canonical(path));
  if (!d) throw DbError(path + QStringLiteral(": file not found"));
  return std::make_unique<MemoryTableFile>(Canonical(path), d);
}

}  // namespace kf::db::test
