// The stored form of one table: a Paradox 7 table (.db) with its memo file (.mb) and primary index (.px).
// The SQL engine loads a table through this interface and writes every change through it.
#pragma once
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace kf::db {

enum class FieldType {
  Alpha,   // text of at most `size` characters (1..255)
  Number,  // 8-byte number; the programs store whole numbers in it (ids)
  Memo,    // long text; `size` is the field's width in the record (11..250), the rest lives in the .mb
};

struct FieldDef {
  QString name;
  FieldType type = FieldType::Alpha;
  int size = 0;
};

struct TableSchema {
  QVector<FieldDef> fields;
  int keyFieldCount = 0;  // leading fields that form the primary key (0: no key, insertion order)
  int indexOf(const QString& name) const;  // case-insensitive; -1 when absent
};

// One value per field, in field order. A null QVariant is null (an empty text is stored as null);
// text fields hold QString, number fields qint64.
using Row = QVector<QVariant>;

// One value of a row as the file holds it, for loading without a QVariant a field: null, a whole
// number, or a text in UTF-8 (valid during the visit only).
struct FieldValue {
  enum Kind { Null, Integer, Text } kind = Null;
  qint64 integer = 0;
  const char* text = nullptr;
  int size = 0;
};

// Every failure of the storage: the message names the file and what is wrong with it.
class DbError : public std::runtime_error {
 public:
  explicit DbError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

// Fills a table with many rows in one change (TableFile::replaceRows). It must not outlive its table.
class RowLoader {
 public:
  virtual ~RowLoader() = default;  // without commit nothing changes
  // The checks of insertRow, a duplicate key included, at once; rows may come in any order.
  virtual void append(const Row& row) = 0;
  virtual int rowCount() const = 0;  // rows appended
  // Puts the appended rows in place of the table's rows; a failure leaves the old rows.
  virtual void commit() = 0;
};

// An open table file. Rows are addressed by their position in file order, which is key order for a
// keyed table and insertion order otherwise. Each change is on disk before the call returns (or at the
// end of a batch), and a failed write leaves the files as they were before the change.
class TableFile {
 public:
  virtual ~TableFile() = default;
  virtual QString path() const = 0;  // the .db file
  virtual const TableSchema& schema() const = 0;
  virtual int rowCount() const = 0;
  virtual QVector<Row> readAll() = 0;
  // Calls `visit` with the values of every row, in file order, with the same values as readAll.
  // The default goes through readAll; a file format may read its records directly.
  virtual void scanAll(const std::function<void(const FieldValue* values)>& visit);
  // The rows [from, to) in file order as scanAll gives them. Scans of different ranges may run on
  // several threads at once while the table takes no change. The default goes through readAll.
  virtual void scanRows(int from, int to, const std::function<void(const FieldValue* values)>& visit);
  // The same, but each text as the Windows-1252 bytes that the file stores, not UTF-8: a reader that
  // wants those bytes converts nothing.
  virtual void scanStored(int from, int to, const std::function<void(const FieldValue* values)>& visit);
  // Replaces a row; returns its position afterwards (a keyed row moves when its key changes).
  // Refuses a duplicate key, a text longer than its field or a character outside Windows-1252.
  virtual int updateRow(int index, const Row& row) = 0;
  // Adds a row at its key position (keyed) or at the end; returns its position.
  virtual int insertRow(const Row& row) = 0;
  virtual void deleteRow(int index) = 0;
  virtual void empty() = 0;
  // Between begin and commit, changes stay in memory and are written once by commit; nested scopes
  // write at the outermost commit. rollback drops the changes of the scope and rereads the files.
  virtual void beginBatch() = 0;
  virtual void commitBatch() = 0;
  virtual void rollbackBatch() = 0;
  // A loader whose rows replace all of the table's rows at its commit; the table is unchanged until
  // then and takes no other change meanwhile. The default goes through a batch of insertRow; a file
  // format may write its files in one pass.
  virtual std::unique_ptr<RowLoader> replaceRows();
};

// Opens an existing table (path with or without ".db"); throws DbError. The handles of one process
// on one file write one at a time: once a handle has written the file, another handle that read it
// before is refused its writes (DbError) rather than writing over rows it never saw.
std::unique_ptr<TableFile> OpenParadoxTable(const QString& path);
// A first look at a table file (`name` ends with .db, .px or .mb) of `size` bytes from its first
// bytes, before it is read: empty when its header can describe a file of that size (its blocks fill
// it), else what is wrong, naming the file. Reads nothing else, so a huge file is refused at once.
QString CheckParadoxFileStart(const QString& name, const QByteArray& head, qint64 size);
// Reads a table from files that may carry other names (the .px or .mb path is not used when the
// table has none) as an open does, every record and memo included, and never writes them. Throws
// DbError naming what is damaged.
void CheckParadoxTableFiles(const QString& db, const QString& px, const QString& mb);
// The same table read from the bytes its .db, .mb and .px files would hold (a companion the table does
// not need may be empty), with the same checks and the same messages; nothing is read from or written
// to the disk. Read-only: every change throws DbError.
std::unique_ptr<TableFile> ReadParadoxTableBytes(const QString& path, const QByteArray& db, const QByteArray& mb,
                                                 const QByteArray& px);
// Creates an empty table with its .px (keyed) and .mb (memo fields); fails when any file exists.
void CreateParadoxTable(const QString& path, const TableSchema& schema);
// The most rows a table of this layout made by CreateParadoxTable holds with its blocks full, as a
// loader of replaceRows fills them: the file numbers its blocks in 16 bits.
qint64 ParadoxRowCapacity(const TableSchema& schema);

}  // namespace kf::db
