/*
 * Finds fields by name, and builds row scans and whole-table replacement on the table's own calls.
 * The scans share one helper and differ in row range and text encoding. Replacement returns a
 * loader that begins a batch and empties the table at once, takes rows one by one, and rolls back
 * on destruction unless commit was called.
 */
#include "platform/db/TableFile.h"

#include <algorithm>
#include <vector>

#include "platform/system/Cp1252.h"

namespace kf::db {

int TableSchema::indexOf(const QString& name) const {
  for (int i = 0; i < fields.size(); ++i)
    if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

namespace {

// The rows [from, to) of readAll as scans give them: texts in UTF-8, or as stored (Windows-1252).
void ScanReadRows(TableFile& file, int from, int to, bool utf8, const std::function<void(const FieldValue*)>& visit) {
  const int n = int(file.schema().fields.size());
  std::vector<FieldValue> values(size_t(n) + 1);
  std::vector<QByteArray> texts(size_t(n) + 1);
  // Reads the whole table even for a narrow range; the range is clamped, so -2 to 5 on 3 rows
  // visits rows 0 to 2.
  const QVector<Row> rows = file.readAll();
  for (int r = std::max(0, from); r < std::min(to, int(rows.size())); ++r) {
    const Row& row = rows[r];
    for (int i = 0; i < n; ++i) {
      const QVariant v = i < row.size() ? row[i] : QVariant();
      FieldValue& f = values[size_t(i)];
      // Clears the previous row's value, since null and empty texts leave the loop early.
      f = FieldValue();
      if (v.isNull()) continue;
      if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
        f.kind = FieldValue::Integer;
        f.integer = v.toLongLong();
        continue;
      }
      texts[size_t(i)] = utf8 ? v.toString().toUtf8() : EncodeCp1252(v.toString());
      if (texts[size_t(i)].isEmpty()) continue;
      f.kind = FieldValue::Text;
      // Points into `texts`, which later rows overwrite, so a visitor must copy what it keeps.
      f.text = texts[size_t(i)].constData();
      f.size = int(texts[size_t(i)].size());
    }
    visit(values.data());
  }
}

}  // namespace

void TableFile::scanAll(const std::function<void(const FieldValue*)>& visit) {
  ScanReadRows(*this, 0, rowCount(), true, visit);
}

void TableFile::scanRows(int from, int to, const std::function<void(const FieldValue*)>& visit) {
  ScanReadRows(*this, from, to, true, visit);
}

void TableFile::scanStored(int from, int to, const std::function<void(const FieldValue*)>& visit) {
  ScanReadRows(*this, from, to, false, visit);
}

namespace {

class BatchLoader final : public RowLoader {
 public:
  explicit BatchLoader(TableFile& table) : table_(table) {
    table_.beginBatch();
    try {
      table_.empty();
    } catch (...) {
      // The destructor does not run when the constructor throws, so the batch is ended here.
      table_.rollbackBatch();
      throw;
    }
  }
  ~BatchLoader() override {
    if (!done_) table_.rollbackBatch();
  }
  void append(const Row& row) override {
    table_.insertRow(row);
    ++rows_;
  }
  int rowCount() const override { return rows_; }
  void commit() override {
    // Set first, so a throwing commitBatch is not followed by the destructor's rollback.
    done_ = true;
    table_.commitBatch();
  }

 private:
  TableFile& table_;
  int rows_ = 0;
  bool done_ = false;
};

}  // namespace

std::unique_ptr<RowLoader> TableFile::replaceRows() { return std::make_unique<BatchLoader>(*this); }

}  // namespace kf::db
