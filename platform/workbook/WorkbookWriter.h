// Writing an .xlsx workbook one row after the other, in bounded memory.
//
// Each sheet's rows are formatted as XML in memory and deflated in blocks on worker threads while
// the caller goes on writing; the deflated blocks wait in an anonymous temporary file until the
// workbook is put together. The workbook goes to a temporary file beside the target and is renamed
// over the target only when the whole file has been written; a writer destroyed before Commit (an
// abort, an error) removes the temporary file and leaves the target as it was.
#pragma once
#include <QByteArray>
#include <QString>

#include <cstdio>

#include <memory>
#include <vector>

namespace kf::workbook {

inline constexpr int kMaxRows = 1048576;       // rows of a sheet, the caption row included
inline constexpr int kMaxColumns = 16384;
inline constexpr int kMaxTextLength = 32767;   // characters of one cell

enum class CellWrite {
  Written,
  Cut,      // the text was longer than a cell holds: its first kMaxTextLength characters were written
  Refused,  // the cell was not written (outside the sheet, a row already left, a value no cell holds)
};

class DeflatePool;
struct SheetStream;

class WorkbookWriter {
 public:
  // Prepares the temporary file beside `path`; ok() is false (with error()) when the folder cannot
  // take it.
  explicit WorkbookWriter(const QString& path);
  ~WorkbookWriter();
  WorkbookWriter(const WorkbookWriter&) = delete;
  WorkbookWriter& operator=(const WorkbookWriter&) = delete;

  bool ok() const { return pool_ != nullptr; }
  const QString& error() const { return error_; }

  // Adds a sheet after the sheets added before; returns its index, or -1 (see error()) for a name
  // that a workbook cannot hold (empty, over 31 characters, one of []:*?/\, an apostrophe first or
  // last, or the name of another sheet in any letter case).
  int AddSheet(const QString& name);
  // Rows and columns count from 0. Within one sheet, rows must be written in ascending order (a row
  // is written out once a later row is begun); within a row, columns in any order (a cell written
  // twice keeps its last value). Sheets may be filled in any order.
  CellWrite WriteText(int sheet, int row, int column, const QByteArray& utf8);
  CellWrite WriteText(int sheet, int row, int column, const QString& text) {
    return WriteText(sheet, row, column, text.toUtf8());
  }
  CellWrite WriteNumber(int sheet, int row, int column, double value);

  // Writes the file and renames it over the target; false with error() on failure, in which case
  // the target is as it was.
  bool Commit();
  // Drops everything written; the target is as it was.
  void Discard();

 private:
  bool Fail(const QString& message);
  SheetStream* SheetAt(int sheet, int row, int column);
  void BeginRow(SheetStream& s);
  QString WriteZip(FILE* file);

  QString path_, temp_, error_;
  QString streamError_;  // a failure while rows were written, reported by Commit
  std::unique_ptr<DeflatePool> pool_;
  std::vector<std::unique_ptr<SheetStream>> sheets_;
};

}  // namespace kf::workbook
