// Writing an .xlsx workbook with libxlsxwriter, one row after the other, in constant memory.
//
// The workbook goes to a temporary file beside the target and is renamed over the target only when
// the whole file has been written; a writer destroyed before Commit (an abort, an error) removes the
// temporary file and leaves the target as it was.
#pragma once
#include <QByteArray>
#include <QString>

#include <vector>

struct lxw_workbook;
struct lxw_worksheet;

namespace kf::workbook {

inline constexpr int kMaxRows = 1048576;       // rows of a sheet, the caption row included
inline constexpr int kMaxColumns = 16384;
inline constexpr int kMaxTextLength = 32767;   // characters of one cell

enum class CellWrite {
  Written,
  Cut,      // the text was longer than a cell holds: its first kMaxTextLength characters were written
  Refused,  // the cell was not written (outside the sheet, or refused by the library)
};

class WorkbookWriter {
 public:
  // Prepares the temporary file beside `path`; ok() is false (with error()) when the folder cannot
  // take it.
  explicit WorkbookWriter(const QString& path);
  ~WorkbookWriter();
  WorkbookWriter(const WorkbookWriter&) = delete;
  WorkbookWriter& operator=(const WorkbookWriter&) = delete;

  bool ok() const { return book_ != nullptr; }
  const QString& error() const { return error_; }

  // Adds a sheet after the sheets added before; returns its index, or -1 (see error()).
  int AddSheet(const QString& name);
  // Rows and columns count from 0. Within one sheet, rows must be written in ascending order (the
  // library writes each finished row out); sheets may be filled in any order.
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
  QString path_, temp_, error_;
  lxw_workbook* book_ = nullptr;
  std::vector<lxw_worksheet*> sheets_;
};

// The text as an .xlsx cell stores it: a carriage return and any other control character, which an
// XML file cannot carry as they are, become "_xHHHH_", and a literal "_xHHHH_" in the text has its
// underscore escaped as "_x005F_", so that a reader gets the text back unchanged.
QByteArray EscapeCellText(const QByteArray& utf8);

}  // namespace kf::workbook
