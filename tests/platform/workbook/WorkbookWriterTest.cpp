// The .xlsx writer read back by our reader and by the real peers (openpyxl for .xlsx, xlwt writing
// the legacy .xls that FreeXL reads).
#include <gtest/gtest.h>

#include <cmath>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "support/TestSupport.h"
#include "platform/workbook/WorkbookReader.h"
#include "platform/workbook/WorkbookWriter.h"

namespace kf::test {
namespace {

using workbook::CellWrite;
using workbook::WorkbookReader;
using workbook::WorkbookWriter;

// The texts that a cell must give back unchanged.
const QStringList kTexts = {
    QStringLiteral("Brontë, Émile"), QStringLiteral("line one\r\nline two\r\n"), QStringLiteral("&<>\"'"),
    QStringLiteral("12 MAR 1920"),   QStringLiteral("0012"),                    QStringLiteral("_x0041_ stays"),
    QStringLiteral("tab\there, bell\x07"), QStringLiteral("  blanks around  ")};

// The reader passes 1-based row numbers and may skip rows that hold nothing, so the gaps are
// filled with rows of empty cells and out[i] stands for row i + 1 of the sheet. If the first row
// visited is 3, two blank rows go in before it and its cells land at out[2]. A sheet without rows
// gives an empty vector.
QVector<QStringList> ReadSheet(WorkbookReader& r, int sheet, int columns) {
  QVector<QStringList> out;
  QString error;
  // An EXPECT, since an ASSERT cannot be used in a function that returns a value. After a failed
  // read the rows gathered so far still go back to the caller, which is why callers check the size
  // before they index.
  EXPECT_TRUE(r.ReadRows(sheet, columns, [&](int row, const QStringList& cells) {
    while (out.size() < row - 1) out << QStringList(columns);
    out << cells;
    return true;
  }, &error)) << error.toStdString();
  return out;
}

// Runs a Python script with the arguments; its standard output, or a skip when Python or the module
// is missing.
bool RunPython(const QString& module, const QString& script, const QStringList& args, QByteArray& out) {
  QProcess p;
  // The arguments go to the interpreter as a list, with no shell between, so a path with blanks or
  // quotes arrives unchanged. After "-c" the first of args is sys.argv[1] in the script.
  p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
  // False when the process did not start or is still running after 120 seconds. No failure is
  // added here, so it shows only through the ASSERT_TRUE each caller puts around the call.
  if (!p.waitForFinished(120000)) return false;
  out = p.readAllStandardOutput();
  if (p.exitCode() != 0) ADD_FAILURE() << module.toStdString() << ": " << p.readAllStandardError().toStdString();
  return p.exitCode() == 0;
}

bool HavePythonModule(const char* module) {
  if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) return false;
  // Only a clean import exits with 0. A missing module ends Python with another code, and
  // execute() gives a negative value when the process crashes or cannot start.
  return QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import ") + module}) == 0;
}

// Writes the small book that both our reader and openpyxl check: kTexts down the first column of
// "First", with numbers beside its first two rows, and a single cell in "Second". It returns void
// because the ASSERTs need that, and they leave only this function, so a test goes on after a
// failure in here.
void WriteFixture(const QString& path) {
  WorkbookWriter w(path);
  ASSERT_TRUE(w.ok()) << w.error().toStdString();
  const int first = w.AddSheet(QStringLiteral("First"));
  const int second = w.AddSheet(QStringLiteral("Second"));
  // The second sheet is filled before the first: the order of the sheets is the order they were added.
  EXPECT_EQ(w.WriteText(second, 0, 0, QStringLiteral("only")), CellWrite::Written);
  // Rows are filled from the top down, and the numbers of rows 0 and 1 are written inside the loop
  // while their row is still the current one. After the loop it would be too late for them, as the
  // refused write below shows.
  for (int i = 0; i < kTexts.size(); ++i) {
    EXPECT_EQ(w.WriteText(first, i, 0, kTexts[i]), CellWrite::Written);
    if (i == 0) {
      EXPECT_EQ(w.WriteNumber(first, 0, 1, 12), CellWrite::Written);
    }
    if (i == 1) {
      // The lowest 32-bit integer, whose magnitude does not fit a signed 32-bit value. It has to
      // come back as plain digits, without an exponent or a decimal part.
      EXPECT_EQ(w.WriteNumber(first, 1, 1, -2147483648.0), CellWrite::Written);
    }
  }
  // A row that has been left cannot take more cells: it has been written out.
  EXPECT_EQ(w.WriteNumber(first, 0, 2, 1), CellWrite::Refused);
  ASSERT_TRUE(w.Commit()) << w.error().toStdString();
}

TEST(WorkbookWriter, OurReaderGetsEveryCellBack) {
  TempHome home;
  const QString path = home.path() + QStringLiteral("book.xlsx");
  WriteFixture(path);
  QString error;
  auto r = WorkbookReader::Open(path, &error);
  ASSERT_TRUE(r) << error.toStdString();
  // Stops the test here when the count is wrong, since indexing past the end of the list below
  // would crash instead of reporting a failure.
  ASSERT_EQ(r->sheets().size(), 2);
  EXPECT_EQ(r->sheets()[0].name, "First");
  EXPECT_EQ(r->sheets()[1].name, "Second");
  const QVector<QStringList> rows = ReadSheet(*r, 0, 2);
  ASSERT_EQ(rows.size(), kTexts.size());
  for (int i = 0; i < kTexts.size(); ++i) EXPECT_EQ(rows[i][0], kTexts[i]) << i;
  EXPECT_EQ(rows[0][1], "12");
  EXPECT_EQ(rows[1][1], "-2147483648");
  // value() gives an empty string for a missing row or cell, so a lost second sheet fails the
  // comparison and does not index out of range.
  EXPECT_EQ(ReadSheet(*r, 1, 1).value(0).value(0), "only");
  // Nothing is left beside the workbook.
  EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"book.xlsx"});
}

TEST(WorkbookWriter, AnOverLongTextIsCutAndCellsOutsideTheSheetAreRefused) {
  TempHome home;
  const QString path = home.path() + QStringLiteral("long.xlsx");
  {
    // The inner block ends the writer's life before the file is opened for reading.
    WorkbookWriter w(path);
    const int s = w.AddSheet(QStringLiteral("S"));
    // The limit counts UTF-16 units, not bytes: é is one unit but two bytes in UTF-8, so a limit
    // in bytes would already cut this text of exactly the permitted length.
    EXPECT_EQ(w.WriteText(s, 0, 0, QString(workbook::kMaxTextLength, u'é')), CellWrite::Written);
    EXPECT_EQ(w.WriteText(s, 1, 0, QString(workbook::kMaxTextLength + 5, u'é')), CellWrite::Cut);
    // Rows and columns are 0-based here, so the index kMaxRows is the first one below the sheet
    // and kMaxColumns the first one to its right.
    EXPECT_EQ(w.WriteText(s, workbook::kMaxRows, 0, QStringLiteral("x")), CellWrite::Refused);
    EXPECT_EQ(w.WriteNumber(s, 2, workbook::kMaxColumns, 1), CellWrite::Refused);
    ASSERT_TRUE(w.Commit());
  }
  QString error;
  auto r = WorkbookReader::Open(path, &error);
  ASSERT_TRUE(r);
  const QVector<QStringList> rows = ReadSheet(*r, 0, 1);
  // The refused cells leave no trace: row 2 had only a refused write and so does not appear, and
  // the two long texts make up the sheet.
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[1][0], QString(workbook::kMaxTextLength, u'é'));
}

TEST(WorkbookWriter, OnlyACommitReplacesTheTarget) {
  TempHome home;
  const QString path = home.path() + QStringLiteral("kept.xlsx");
  ASSERT_TRUE(home.writeFile(QStringLiteral("kept.xlsx"), "old content"));
  {
    WorkbookWriter w(path);
    ASSERT_TRUE(w.ok());
    w.WriteText(w.AddSheet(QStringLiteral("S")), 0, 0, QStringLiteral("new"));
    // Destroyed without a commit, as an abort or an error leaves it.
  }
  EXPECT_EQ(home.readFile(QStringLiteral("kept.xlsx")), "old content");
  // Hidden files are listed too, so that a temporary file with a leading dot would be noticed.
  EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.xlsx"});
  {
    WorkbookWriter w(path);
    w.WriteText(w.AddSheet(QStringLiteral("S")), 0, 0, QStringLiteral("new"));
    ASSERT_TRUE(w.Commit());
  }
  // A zip archive starts with the letters PK, and an .xlsx file is a zip, so this tells the new
  // workbook from the old text without reading it.
  EXPECT_TRUE(home.readFile(QStringLiteral("kept.xlsx")).startsWith("PK"));
  EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.xlsx"});
  // The workbook has the permissions of any file the user makes there, not those of a private
  // temporary file.
  ASSERT_TRUE(home.writeFile(QStringLiteral("plain.txt"), "x"));
  // Compared with a neighbour made a moment ago, not with a fixed mode, because the umask of the
  // user running the test decides what an ordinary new file gets.
  EXPECT_EQ(QFileInfo(path).permissions(), QFileInfo(home.path() + QStringLiteral("plain.txt")).permissions());
}

TEST(WorkbookWriter, AFolderThatTakesNoFileIsReportedAtOnce) {
  if (geteuid() == 0) {
    // root writes into read-only folders; a folder that does not exist stands in for one.
    WorkbookWriter w(QStringLiteral("/nonexistent-folder/book.xlsx"));
    EXPECT_FALSE(w.ok());
    EXPECT_TRUE(w.error().contains(QLatin1String("/nonexistent-folder"))) << w.error().toStdString();
    // Commit on a writer that never opened its file reports failure, so a caller that checks only
    // the commit still learns of it.
    EXPECT_FALSE(w.Commit());
    return;
  }
  TempHome home;
  const QString folder = home.sub(QStringLiteral("ro"));
  // Without the write bit no file can be created in the folder, though it can still be listed and
  // entered.
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  WorkbookWriter w(folder + QStringLiteral("book.xlsx"));
  // An EXPECT, so that the permissions below are given back even when this fails. Without the
  // write bit nothing inside the folder could be removed.
  EXPECT_FALSE(w.ok());
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The text of cell (row, column) of the large sheet: of varied length, with what needs escaping.
QString LargeSheetText(int row, int column) {
  // The text depends on row and column alone, so the checks compute it again instead of storing
  // it. The run of x has 0 to 39 letters: row 1, column 2 gives 9, and row 17, column 1 gives none
  // (120 % 40), which leaves a blank at the end that must survive as well.
  return QStringLiteral("%1 é&<> %2 %3").arg(row).arg(column).arg(QString((row * 7 + column) % 40, u'x'));
}

// A sheet far longer than one deflated block, a row whose cells come out of column order (one of
// them twice) and a sheet without cells.
void WriteLargeFixture(const QString& path, int rows) {
  // The rows are written in ascending order, and the ASSERTs in the loop stop at the first bad
  // cell instead of reporting thousands of them.
  WorkbookWriter w(path);
  ASSERT_TRUE(w.ok()) << w.error().toStdString();
  const int big = w.AddSheet(QStringLiteral("Big"));
  w.AddSheet(QStringLiteral("Empty"));
  for (int r = 0; r < rows; ++r) {
    ASSERT_EQ(w.WriteNumber(big, r, 0, r), CellWrite::Written);
    ASSERT_EQ(w.WriteText(big, r, 1, LargeSheetText(r, 1)), CellWrite::Written);
    ASSERT_EQ(w.WriteText(big, r, 2, LargeSheetText(r, 2)), CellWrite::Written);
  }
  // The index after the loop's final row, so the sheet holds rows + 1 rows. Its cells are written
  // in the order 2, 0, 1, 1 while the row is still open, and the later write to column 1 wins: it
  // reads 12.5, second, third.
  const int last = rows;
  EXPECT_EQ(w.WriteText(big, last, 2, QStringLiteral("third")), CellWrite::Written);
  EXPECT_EQ(w.WriteNumber(big, last, 0, 12.5), CellWrite::Written);
  EXPECT_EQ(w.WriteText(big, last, 1, QStringLiteral("replaced")), CellWrite::Written);
  EXPECT_EQ(w.WriteText(big, last, 1, QStringLiteral("second")), CellWrite::Written);
  // No cell holds a value that is not a number.
  EXPECT_EQ(w.WriteNumber(big, last, 3, std::nan("")), CellWrite::Refused);
  // Infinity is refused like NaN, so column 3 stays empty in the row that is read back.
  EXPECT_EQ(w.WriteNumber(big, last, 3, HUGE_VAL), CellWrite::Refused);
  ASSERT_TRUE(w.Commit()) << w.error().toStdString();
}

TEST(WorkbookWriter, ALargeSheetComesBackWholeWithItsCellsInColumnOrder) {
  TempHome home;
  const QString path = home.path() + QStringLiteral("large.xlsx");
  constexpr int kRows = 40000;  // some megabytes of sheet text
  WriteLargeFixture(path, kRows);
  QString error;
  auto r = WorkbookReader::Open(path, &error);
  ASSERT_TRUE(r) << error.toStdString();
  ASSERT_EQ(r->sheets().size(), 2);
  int seen = 0, wrong = 0;
  QStringList lastRow;
  // Four columns are asked for although three are filled, so the last cell of each row must come
  // back empty. The rows are compared as they arrive and only counted when wrong, which keeps a
  // broken sheet from printing up to 40000 failures.
  ASSERT_TRUE(r->ReadRows(0, 4, [&](int row, const QStringList& cells) {
    // The row number is 1-based and seen counts from 0, so the two drift apart as soon as a row is
    // skipped or repeated.
    if (row - 1 != seen) ++wrong;
    if (seen < kRows && cells != QStringList{QString::number(seen), LargeSheetText(seen, 1), LargeSheetText(seen, 2), QString()})
      ++wrong;
    lastRow = cells;
    ++seen;
    return true;
  }, &error)) << error.toStdString();
  // The extra row is the one with the reordered cells. The comparison above leaves it out, and
  // lastRow holds it for the check below.
  EXPECT_EQ(seen, kRows + 1);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(lastRow, (QStringList{"12.5", "second", "third", ""}));
  EXPECT_TRUE(ReadSheet(*r, 1, 1).isEmpty());
}

TEST(WorkbookWriter, SheetNamesAWorkbookCannotHoldAreRefused) {
  TempHome home;
  WorkbookWriter w(home.path() + QStringLiteral("names.xlsx"));
  ASSERT_TRUE(w.ok());
  EXPECT_EQ(w.AddSheet(QStringLiteral("Persons")), 0);
  // Exactly 31 characters pass, though they take 62 bytes in UTF-8; the name of 32 below is
  // refused.
  EXPECT_EQ(w.AddSheet(QString(31, u'é')), 1);
  EXPECT_EQ(w.AddSheet(QStringLiteral("l'état")), 2);
  // Besides the length and the forbidden characters, "persons" fails because it differs from the
  // existing "Persons" only in case. An apostrophe is refused at either end but not inside, as
  // "l'état" shows.
  for (const QString& bad : {QString(), QString(32, u'a'), QStringLiteral("persons"), QStringLiteral("a[b"),
                             QStringLiteral("a]b"), QStringLiteral("a:b"), QStringLiteral("a*b"), QStringLiteral("a?b"),
                             QStringLiteral("a/b"), QStringLiteral("a\\b"), QStringLiteral("'quoted"), QStringLiteral("quoted'")}) {
    EXPECT_EQ(w.AddSheet(bad), -1) << bad.toStdString();
    EXPECT_TRUE(w.error().contains(bad)) << w.error().toStdString();
  }
  // A refused name leaves the writer usable.
  EXPECT_EQ(w.WriteText(0, 0, 0, QStringLiteral("x")), CellWrite::Written);
  // Sheets 1 and 2 were never written to, and the commit still succeeds.
  EXPECT_TRUE(w.Commit()) << w.error().toStdString();
}

TEST(WorkbookPeers, PythonChecksEveryEntryOfALargeWorkbook) {
  // GTEST_SKIP returns from the function it stands in, so it has to be in the test body and not in
  // a helper.
  if (!HavePythonModule("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
  TempHome home;
  const QString path = home.path() + QStringLiteral("large.xlsx");
  constexpr int kRows = 40000;
  WriteLargeFixture(path, kRows);
  // zipfile checks the checksum and size of every part; openpyxl reads the sheets.
  const QString script = QStringLiteral(
      "import sys, json, zipfile, openpyxl\n"
      "bad = zipfile.ZipFile(sys.argv[1]).testzip()\n"
      "wb = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
      "rows = [list(r) for r in wb['Big'].iter_rows(values_only=True)]\n"
      "out = {'bad': bad, 'sheets': wb.sheetnames, 'count': len(rows), 'first': rows[0], 'middle': rows[%1],\n"
      "       'last': rows[-1], 'empty': len(list(wb['Empty'].iter_rows()))}\n"
      "sys.stdout.write(json.dumps(out))\n").arg(kRows / 2);
  QByteArray out;
  ASSERT_TRUE(RunPython(QStringLiteral("openpyxl"), script, {path}, out));
  const QJsonObject o = QJsonDocument::fromJson(out).object();
  // testzip gives None, so JSON null, when every entry is intact, and otherwise the name of the
  // first bad one. Output that is not JSON fails here too, since a missing key is undefined and
  // not null.
  EXPECT_TRUE(o[QStringLiteral("bad")].isNull()) << o[QStringLiteral("bad")].toString().toStdString();
  EXPECT_EQ(o[QStringLiteral("sheets")].toVariant().toStringList(), (QStringList{"Big", "Empty"}));
  EXPECT_EQ(o[QStringLiteral("count")].toInt(), kRows + 1);
  const QJsonArray middle = o[QStringLiteral("middle")].toArray();
  // Python's list is 0-based like the writer's rows, so rows[20000] is the row whose first cell
  // holds 20000.
  EXPECT_EQ(middle[0].toDouble(), kRows / 2);
  EXPECT_EQ(middle[1].toString(), LargeSheetText(kRows / 2, 1));
  EXPECT_EQ(middle[2].toString(), LargeSheetText(kRows / 2, 2));
  const QJsonArray last = o[QStringLiteral("last")].toArray();
  EXPECT_EQ(last[0].toDouble(), 12.5);
  EXPECT_EQ(last[1].toString(), "second");
  EXPECT_EQ(last[2].toString(), "third");
  EXPECT_EQ(o[QStringLiteral("empty")].toInt(), 0);
}

TEST(WorkbookPeers, OpenpyxlReadsOurWorkbook) {
  if (!HavePythonModule("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
  TempHome home;
  const QString path = home.path() + QStringLiteral("book.xlsx");
  WriteFixture(path);
  const QString script = QStringLiteral(
      "import sys, json, openpyxl\n"
      "wb = openpyxl.load_workbook(sys.argv[1])\n"
      "out = {'sheets': wb.sheetnames, 'cells': [[c.value for c in row] for row in wb['First'].iter_rows()]}\n"
      "sys.stdout.write(json.dumps(out))\n");
  QByteArray out;
  ASSERT_TRUE(RunPython(QStringLiteral("openpyxl"), script, {path}, out));
  const QJsonObject o = QJsonDocument::fromJson(out).object();
  EXPECT_EQ(o[QStringLiteral("sheets")].toVariant().toStringList(), (QStringList{"First", "Second"}));
  const QJsonArray rows = o[QStringLiteral("cells")].toArray();
  ASSERT_EQ(rows.size(), kTexts.size());
  for (int i = 0; i < kTexts.size(); ++i) {
    const QJsonValue v = rows[i].toArray()[0];
    EXPECT_TRUE(v.isString()) << i;  // texts of digits and dates stay texts
    // A carriage return, a control character and a literal "_xHHHH_" are stored in the escaped form
    // of the file format, which Excel and our reader decode and openpyxl shows as it is stored.
    QString stored = kTexts[i];
    // The underscore of the literal is itself escaped as _x005F_; stored plainly, "_x0041_" would
    // be decoded to "A". A line feed is kept as it is, so "line one\r\n" is expected as "line
    // one_x000D_" followed by the line feed.
    stored.replace(QLatin1String("_x0041_"), QLatin1String("_x005F_x0041_"))
        .replace(QLatin1String("\r"), QLatin1String("_x000D_"))
        .replace(QLatin1String("\x07"), QLatin1String("_x0007_"));
    EXPECT_EQ(v.toString(), stored) << i;
  }
  EXPECT_EQ(rows[0].toArray()[1].toDouble(), 12.0);
  EXPECT_EQ(rows[1].toArray()[1].toDouble(), -2147483648.0);
}

TEST(WorkbookPeers, WeReadWhatOpenpyxlWrites) {
  if (!HavePythonModule("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
  TempHome home;
  const QString path = home.path() + QStringLiteral("peer.xlsx");
  const QString script = QStringLiteral(
      "import sys, datetime, openpyxl\n"
      "wb = openpyxl.Workbook()\n"
      "ws = wb.active\n"
      "ws.title = 'One'\n"
      "ws.append(['text', 12, 12.0, 12.5, datetime.date(1920, 3, 12), 'Brontë\\r\\nÉmile', True])\n"
      "ws.append([None, '0012'])\n"
      "h = wb.create_sheet('Hidden')\n"
      "h.sheet_state = 'hidden'\n"
      "h['C3'] = 'far'\n"
      "wb.save(sys.argv[1])\n");
  QByteArray out;
  ASSERT_TRUE(RunPython(QStringLiteral("openpyxl"), script, {path}, out));
  QString error;
  auto r = WorkbookReader::Open(path, &error);
  ASSERT_TRUE(r) << error.toStdString();
  ASSERT_EQ(r->sheets().size(), 2);
  EXPECT_TRUE(r->sheets()[1].hidden);
  const QVector<QStringList> rows = ReadSheet(*r, 0, 7);
  ASSERT_EQ(rows.size(), 2);
  // The integer 12 and the float 12.0 both read as "12", the date takes the form the program
  // writes, and the line break keeps its carriage return.
  EXPECT_EQ(rows[0], (QStringList{"text", "12", "12", "12.5", "12 MAR 1920", "Brontë\r\nÉmile", "TRUE"}));
  EXPECT_EQ(rows[1].mid(0, 2), (QStringList{"", "0012"}));
  const QVector<QStringList> hidden = ReadSheet(*r, 1, 3);
  // The only cell is C3, so ReadSheet has to yield two blank rows before it, and the text sits at
  // index 2 of both row and column.
  ASSERT_EQ(hidden.size(), 3);
  EXPECT_EQ(hidden[2][2], "far");
}

TEST(WorkbookPeers, WeReadALegacyWorkbookThatXlwtWrites) {
  if (!HavePythonModule("xlwt")) GTEST_SKIP() << "python3-xlwt is not installed";
  TempHome home;
  // Named .xlsx on purpose: the reader goes by the bytes.
  const QString path = home.path() + QStringLiteral("legacy.xlsx");
  const QString script = QStringLiteral(
      "import sys, datetime, xlwt\n"
      "wb = xlwt.Workbook(encoding='utf-8')\n"
      "ws = wb.add_sheet('Persons')\n"
      "ws.write(0, 0, 'Person id')\n"
      "ws.write(1, 0, 12)\n"
      "ws.write(1, 1, 12.0)\n"
      "ws.write(1, 2, 'Brontë')\n"
      "ws.write(1, 3, datetime.date(1920, 3, 12), xlwt.easyxf(num_format_str='D-MMM-YYYY'))\n"
      "ws.write(3, 0, 70000.5)\n"
      "wb.add_sheet('Events')\n"
      "wb.save(sys.argv[1])\n");
  QByteArray out;
  ASSERT_TRUE(RunPython(QStringLiteral("xlwt"), script, {path}, out));
  QString error;
  auto r = WorkbookReader::Open(path, &error);
  ASSERT_TRUE(r) << error.toStdString();
  // The content decides the format, so the .xlsx ending does not lead the reader astray.
  EXPECT_EQ(r->format(), WorkbookReader::Format::Xls);
  ASSERT_EQ(r->sheets().size(), 2);
  EXPECT_EQ(r->sheets()[0].name, "Persons");
  EXPECT_EQ(r->sheets()[1].name, "Events");
  // The row numbers are kept beside the cells, and ReadSheet is not used, because its padding
  // would hide whether the empty row was visited.
  QVector<int> numbers;
  QVector<QStringList> rows;
  ASSERT_TRUE(r->ReadRows(0, 4, [&](int row, const QStringList& cells) {
    numbers << row;
    rows << cells;
    return true;
  }, &error)) << error.toStdString();
  EXPECT_EQ(numbers, (QVector<int>{1, 2, 4}));  // the empty row 3 is not visited
  EXPECT_EQ(rows[0][0], "Person id");
  EXPECT_EQ(rows[1], (QStringList{"12", "12", "Brontë", "12 MAR 1920"}));
  // Written at index 3, so it is row 4 of the sheet but the third one visited.
  EXPECT_EQ(rows[2][0], "70000.5");
}

}  // namespace
}  // namespace kf::test
