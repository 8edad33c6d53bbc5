// Reading the cells of a workbook: .xlsx files with our own reader (libzip and QXmlStreamReader),
// legacy .xls (BIFF) files with FreeXL. The format is told by the file's first bytes, not its name.
//
// Every cell comes back as text: a text cell as its text, a whole number as its decimal digits
// ("12", never "12.0"), another number in its shortest decimal form, a date cell as "D MON YYYY"
// ("12 MAR 1920"), a truth value as "TRUE" or "FALSE", an empty cell as the empty text.
#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

namespace kf::workbook {

struct SheetInfo {
  QString name;
  bool hidden = false;
};

// Caps that a damaged or hostile file meets before it can exhaust the machine.
struct ReadLimits {
  qint64 maxEntryBytes = qint64(2) << 30;      // uncompressed bytes of one part of an .xlsx
  // What one part may inflate to besides: inflationFloorBytes plus maxInflation times the size of
  // the workbook file, so that a small file cannot unfold into gigabytes of XML.
  qint64 inflationFloorBytes = qint64(64) << 20;
  qint64 maxInflation = 100;
  qint64 maxCells = 120'000'000;               // cells of one sheet
  qint64 maxSharedStrings = 20'000'000;        // entries of the shared-string table
  qint64 maxSharedText = qint64(1) << 30;      // characters of the shared-string table
  qint64 maxLegacyFileBytes = qint64(512) << 20;  // size of an .xls file
  qint64 maxLegacyReaderMemory = qint64(2) << 30;  // address space of the process that reads an .xls
  qint64 maxLegacyReaderMs = 120'000;              // its time
  qint64 maxLegacyOutputBytes = qint64(1) << 30;   // the cells it gives back
};

// Called with a row number (from 1) and the texts of the first `columns` columns of that row.
// Return false to stop the reading.
using RowVisitor = std::function<bool(int row, const QStringList& cells)>;
// Called while a ReadRows works through a sheet's bytes, whether they give rows or not (a long run
// of blanks): each time progress() has grown, and at least every tenth of a second. Return false to
// stop the reading as a visitor's false does.
using ReadWatcher = std::function<bool(int percent)>;

class WorkbookReader {
 public:
  enum class Format { Xlsx, Xls };
  virtual ~WorkbookReader() = default;

  // Opens a workbook file; null with `error` set when it cannot be read or is not a workbook.
  static std::unique_ptr<WorkbookReader> Open(const QString& path, QString* error, const ReadLimits& limits = {});
  // An .xlsx workbook held in memory.
  static std::unique_ptr<WorkbookReader> OpenXlsx(const QByteArray& bytes, QString* error,
                                                  const ReadLimits& limits = {});

  virtual Format format() const = 0;
  // The sheets in the workbook's order, hidden ones included.
  const QVector<SheetInfo>& sheets() const { return sheets_; }

  // Visits, in ascending order, every row of sheet `index` (from 0) that the file holds, with the
  // texts of its first `columns` columns. False with `error` set when the sheet is damaged; the rows
  // visited before the damage were visited.
  virtual bool ReadRows(int index, int columns, const RowVisitor& visit, QString* error) = 0;
  // The number of the last row that sheet `index` declares (an .xlsx sheet's dimension, an .xls
  // sheet's size), read without reading the rows; -1 when the file does not say. A hint only: a
  // damaged file may hold other rows.
  virtual int DeclaredRowCount(int index) = 0;
  // A reader of the same workbook for sheet `index` that a thread of its own may use while this one
  // reads another sheet: its own handle on the file, this reader's shared strings and styles, the
  // same cells and refusals. Null when the format has none (.xls), when the strings or styles cannot
  // be read (this reader's ReadRows then says why), or when the sheet's part in the file is no longer
  // the one this reader opened. It may not outlive this reader.
  virtual std::unique_ptr<WorkbookReader> ReaderForSheet(int index) {
    (void)index;
    return nullptr;
  }
  // How far the current ReadRows has come, 0 to 100.
  int progress() const { return progress_; }
  // The watcher of the next readings; an empty one for none.
  void SetReadWatcher(ReadWatcher watcher) { watcher_ = std::move(watcher); }
  // True once a ReadRows found the styles part unreadable: its rows were read, but date cells came
  // as their serial numbers.
  bool stylesUnreadable() const { return stylesUnreadable_; }

 protected:
  QVector<SheetInfo> sheets_;
  int progress_ = 0;
  bool stylesUnreadable_ = false;
  ReadWatcher watcher_;
};

// For tests: while one lives, every part is inflated by libzip's own reading, as the parts that
// are not deflated are.
class ScopedPlainInflate {
 public:
  ScopedPlainInflate();
  ~ScopedPlainInflate();
  ScopedPlainInflate(const ScopedPlainInflate&) = delete;
  ScopedPlainInflate& operator=(const ScopedPlainInflate&) = delete;
};

// The letters of a column from 0 ("A", ..., "Z", "AA", ...).
QString ColumnLetters(int column);

// A date as the reader shows a date cell: "12 MAR 1920".
QString DateCellText(int year, int month, int day);

// Legacy .xls workbooks are read by a process of their own, kf_xlsreader beside the running program
// unless another program was set (tests set the build's).
void SetLegacyReaderProgram(const QString& path);
QString LegacyReaderProgram();
// What kf_xlsreader does: reads the .xls with FreeXL and writes its sheets and cells to `out` in the
// form the reader takes back. Gives the process's exit code (0 when the cells were written).
int WriteLegacyWorkbookCells(const QString& path, QIODevice& out);

}  // namespace kf::workbook
