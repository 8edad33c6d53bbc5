// The .xlsx reader on hand-made files: what each kind of cell reads as, and the damaged or hostile
// files it refuses with a message instead of a crash or a hang.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>

#include <algorithm>
#include <optional>

#include "XlsxParts.h"
#include "support/TestSupport.h"
#include "platform/workbook/WorkbookReader.h"

namespace kf::test {
namespace {

using workbook::ReadLimits;
using workbook::WorkbookReader;

// What a reading delivered, as two lists in step: numbers[i] is the sheet's own row number of
// cells[i]. The numbers can have gaps, since a sheet may leave rows out.
struct Rows {
  QVector<int> numbers;
  QVector<QStringList> cells;
};

std::unique_ptr<WorkbookReader> Open(const Parts& parts, QString* error, const ReadLimits& limits = {}) {
  return WorkbookReader::OpenXlsx(ZipOf(parts), error, limits);
}

// Appends to `out` as the rows arrive, so after a failed reading `out` still holds the rows that
// came before the error. The visitor's true asks for the next row; the result is false when the
// reading itself failed.
bool ReadAll(WorkbookReader& r, int sheet, int columns, Rows& out, QString* error) {
  return r.ReadRows(sheet, columns, [&](int row, const QStringList& cells) {
    out.numbers << row;
    out.cells << cells;
    return true;
  }, error);
}

// The names are out of alphabetical order, so a reader that sorted them would fail here. Both
// "hidden" and "veryHidden" have to come out as hidden.
TEST(WorkbookReader, SheetsComeInWorkbookOrderWithHiddenOnes) {
  QString error;
  auto r = Open(WorkbookParts({{"Zeta", "", ""}, {"Alpha", "", "hidden"}, {"Mid", "", "veryHidden"}}), &error);
  ASSERT_TRUE(r) << error.toStdString();
  ASSERT_EQ(r->sheets().size(), 3);
  EXPECT_EQ(r->sheets()[0].name, "Zeta");
  EXPECT_FALSE(r->sheets()[0].hidden);
  EXPECT_EQ(r->sheets()[1].name, "Alpha");
  EXPECT_TRUE(r->sheets()[1].hidden);
  EXPECT_TRUE(r->sheets()[2].hidden);
  EXPECT_EQ(r->format(), WorkbookReader::Format::Xlsx);
}

TEST(WorkbookReader, EveryKindOfCellReadsAsText) {
  // A date cell holds a count of days from 30 December 1899; 12 March 1920 is day 7377.
  const int serial = int(QDate(1899, 12, 30).daysTo(QDate(1920, 3, 12)));
  // Cells with t="s" point into this list by position, from 0. Entry 1 joins its two runs to "rich
  // " and leaves the phonetic text out; entry 2 turns the escape _x000D_ into a carriage return in
  // front of the real line feed.
  const QByteArray shared =
      "<si><t>plain</t></si>"
      "<si><r><t>ri</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">ch </t></r><rPh><t>PHONETIC</t></rPh></si>"
      "<si><t>line_x000D_\nbreak</t></si>";
  // A cell's s attribute is a position in cellXfs, not a format number: s="1" leads to format 14,
  // and s="2" to format 164, which numFmts defines as a date. s="3" leads to format 20, under
  // which 0.5 is expected to stay a number.
  const QByteArray styles =
      "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"d\\-mmm\\-yyyy\"/></numFmts>"
      "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"20\"/></cellXfs>";
  const QByteArray data =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"s\"><v>2</v></c></row>"
      "<row r=\"2\"><c r=\"A2\"><v>12</v></c><c r=\"B2\"><v>1.2E1</v></c><c r=\"C2\"><v>12.5</v></c>"
      "<c r=\"D2\"><v>-3</v></c><c r=\"E2\" t=\"str\"><f>1+1</f><v>2x</v></c></row>"
      "<row r=\"3\"><c r=\"A3\" s=\"1\"><v>" + QByteArray::number(serial) + "</v></c>"
      "<c r=\"B3\" s=\"2\"><v>" + QByteArray::number(serial) + ".75</v></c><c r=\"C3\" s=\"3\"><v>0.5</v></c>"
      "<c r=\"D3\" t=\"b\"><v>1</v></c><c r=\"E3\" t=\"inlineStr\"><is><t>&amp;&lt;&gt;\"'_x005F_x0041_ é</t></is></c></row>"
      // Cells and rows without a reference take the next place.
      "<row><c t=\"inlineStr\"><is><t>first</t></is></c><c/><c t=\"inlineStr\"><is><r><t>a</t></r><r><t>b</t></r></is></c></row>"
      "<row r=\"9\"><c r=\"B9\" t=\"s\"><v>0</v></c><c r=\"Z9\"><v>7</v></c></row>";
  QString error;
  auto r = Open(WorkbookParts({{"S", data, ""}}, shared, styles), &error);
  ASSERT_TRUE(r) << error.toStdString();
  Rows rows;
  ASSERT_TRUE(ReadAll(*r, 0, 5, rows, &error)) << error.toStdString();
  // The row without a number follows row 3 and so becomes 4; the next one names itself 9, and the
  // rows between are not delivered as empty ones.
  EXPECT_EQ(rows.numbers, (QVector<int>{1, 2, 3, 4, 9}));
  EXPECT_EQ(rows.cells[0], (QStringList{"plain", "rich ", "line\r\nbreak", "", ""}));
  EXPECT_EQ(rows.cells[1], (QStringList{"12", "12", "12.5", "-3", "2x"}));
  // The .75 in B3 is a time of day and drops out of the date. In E3 _x005F_ is an escaped
  // underscore: it becomes "_", and the "_x0041_" that results must not be decoded a second time
  // into "A".
  EXPECT_EQ(rows.cells[2], (QStringList{"12 MAR 1920", "12 MAR 1920", "0.5", "TRUE", "&<>\"'_x0041_ é"}));
  EXPECT_EQ(rows.cells[3], (QStringList{"first", "", "ab", "", ""}));
  EXPECT_EQ(rows.cells[4], (QStringList{"", "plain", "", "", ""}));  // Z9 is beyond the columns asked for
  EXPECT_EQ(r->progress(), 100);
}

// Blanks between elements are dropped as they come however long the run (a sheet padded to a
// gigabyte reads in bounded memory and time); a text or a tag longer than any cell is refused.
TEST(WorkbookReader, LongRunsOfBlanksAreSkippedAndOverlongTextsRefused) {
  const QByteArray pad(8 << 20, ' ');
  const QByteArray longText(5 << 20, 'x');
  struct Case {
    const char* what;
    QByteArray sheetData;
    QVector<QStringList> rows;  // empty when refused
    const char* message;
  };
  const Case cases[] = {
      {"blanks between rows", "<row r=\"1\"><c><v>1</v></c></row>" + pad + "<row r=\"2\"><c><v>2</v></c></row>" + pad,
       {{"1"}, {"2"}}, ""},
      {"a text longer than any cell", "<row r=\"1\"><c t=\"inlineStr\"><is><t>" + longText + "</t></is></c></row>", {},
       "a text longer than any cell holds"},
      {"a tag longer than any cell", "<row r=\"1\"><c a=\"" + longText + "\"><v>1</v></c></row>", {},
       "a tag longer than any cell holds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString error;
    auto r = Open(WorkbookParts({{"S", c.sheetData, ""}}), &error);
    ASSERT_TRUE(r) << error.toStdString();
    Rows rows;
    const bool read = ReadAll(*r, 0, 1, rows, &error);
    // Opening succeeded above even for the refused sheets, so the refusal has to come from
    // ReadRows. Whether it is expected follows from `rows`: a case with no expected rows is one
    // that must fail.
    EXPECT_EQ(read, !c.rows.isEmpty()) << error.toStdString();
    if (read) {
      EXPECT_EQ(rows.cells, c.rows);
    } else {
      EXPECT_TRUE(error.contains(QLatin1String(c.message))) << error.toStdString();
    }
  }
}

// A styles part that cannot be read still lets the rows be read, but no cell is then a date: the
// reader says so, so that the import can tell the user.
TEST(WorkbookReader, UnreadableStylesAreSaidAndDatesComeAsNumbers) {
  const int serial = int(QDate(1899, 12, 30).daysTo(QDate(1920, 3, 12)));
  const QByteArray styles = "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>";
  const QByteArray data = "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>" + QByteArray::number(serial) + "</v></c></row>";
  struct Case {
    const char* what;
    bool dropStyles;  // the relationships name the styles part, which the archive does not hold
    QString cell;
    bool unreadable;
  };
  const Case cases[] = {{"styles read", false, QStringLiteral("12 MAR 1920"), false},
                        {"styles part missing", true, QString::number(serial), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Parts parts = WorkbookParts({{"S", data, ""}}, {}, styles);
    if (c.dropStyles) parts.removeIf([](const auto& p) { return p.first.endsWith(QLatin1String("styles.xml")); });
    QString error;
    auto r = Open(parts, &error);
    ASSERT_TRUE(r) << error.toStdString();
    Rows rows;
    ASSERT_TRUE(ReadAll(*r, 0, 1, rows, &error)) << error.toStdString();
    ASSERT_EQ(rows.cells.size(), 1);
    // With the styles part gone the same cell gives "7377" instead of the date, and the reading
    // still succeeds; stylesUnreadable() is then the sign that dates were lost.
    EXPECT_EQ(rows.cells[0][0], c.cell);
    EXPECT_EQ(r->stylesUnreadable(), c.unreadable);
  }
}

// The same sheet part as UTF-16, which the reader reads with the general XML reader instead of its
// UTF-8 byte scanner.
Parts AsUtf16(Parts parts) {
  for (auto& [name, bytes] : parts) {
    // The tests that use this have one sheet, so one part changes. The others stay UTF-8, and a
    // difference between the two readings can then come from the sheet alone.
    if (!name.endsWith(QLatin1String("sheet1.xml"))) continue;
    QString text = QString::fromUtf8(bytes);
    // The declaration has to name the new encoding, or it would contradict the bytes that follow.
    text.replace(QLatin1String("<?xml version=\"1.0\"?>"), QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"));
    // FF FE is the byte order mark of little-endian UTF-16, the order utf16() has in memory on a
    // little-endian machine. The length is given in bytes, two for each code unit, because the
    // text is full of zero bytes and cannot be measured as a C string.
    bytes = QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  }
  return parts;
}

TEST(WorkbookReader, TheSheetScannerReadsWhatTheXmlReaderReads) {
  struct Case {
    const char* what;
    QByteArray sheetData;
    QVector<QStringList> rows;  // the first three columns of each row; empty when refused
    const char* message;        // a part of the refusal's text
  };
  // Some results need a second look. A cell without a reference takes the place after the last
  // one, so <c/>, B2 and <c> fill columns A, B and C. XML turns a raw CR LF or CR into LF, while
  // the escape _x000D_ is decoded later and stays a CR. Inside CDATA "&amp;" is plain text and is
  // kept as it stands. XFE is the column after XFD, the last one of a sheet.
  const Case cases[] = {
      {"attributes in another order",
       "<row r=\"1\"><c t=\"inlineStr\" r=\"B1\"><is><t>x</t></is></c><c s=\"0\" t=\"s\" r=\"C1\"><v>0</v></c></row>",
       {{"", "x", "one"}}, nullptr},
      {"single quotes", "<row r='1'><c r='A1' t='inlineStr'><is><t>q'\"</t></is></c><c r='B1'><v>7</v></c></row>",
       {{"q'\"", "7", ""}}, nullptr},
      {"self-closing cells", "<row r=\"2\"><c/><c r=\"B2\"/><c><v>3</v></c></row><row r=\"3\"/>",
       {{"", "", "3"}, {"", "", ""}}, nullptr},
      {"whitespace in tags and values",
       "\n <row  r = \"1\" >\n<c r=\"A1\"\t><v> 12 </v></c>\r\n<c r=\"B1\" t=\"s\" ><v>\n0\n</v ></c ></row\n>",
       {{"12", "one", ""}}, nullptr},
      {"entities and character references",
       "<row r=\"1\"><c t=\"inlineStr\"><is><t>&amp; &lt; &gt; &quot;&apos; &#233; &#x20AC; &#65;</t></is></c></row>",
       {{"& < > \"' \u00e9 \u20ac A", "", ""}}, nullptr},
      {"UTF-8 text, line ends and escapes",
       "<row r=\"1\"><c t=\"inlineStr\"><is><t>\u00c5sa\r\nb\rc_x000D_</t></is></c><c t=\"str\"><v>ab</v></c></row>",
       {{"\u00c5sa\nb\nc\r", "ab", ""}}, nullptr},
      {"CDATA, comments and instructions",
       "<!-- rows --><row r=\"1\"><?note x?><c t=\"inlineStr\"><is><t><![CDATA[a<b&amp;]]></t></is></c></row>",
       {{"a<b&amp;", "", ""}}, nullptr},
      {"cells without a reference follow the last",
       "<row r=\"1\"><c r=\"B1\"><v>1</v></c><c><v>2</v></c></row><row><c><v>4</v></c></row>",
       {{"", "1", "2"}, {"4", "", ""}}, nullptr},
      {"numbers as their shortest text",
       "<row r=\"1\"><c><v>007</v></c><c><v>-0</v></c><c><v>123456789012345</v></c></row>"
       "<row r=\"2\"><c><v>1234567890123456</v></c><c><v>-42</v></c><c><v>0</v></c></row>",
       {{"7", "0", "123456789012345"}, {"1234567890123456", "-42", "0"}}, nullptr},
      {"references in lower case or as character references",
       "<row r=\"&#49;\"><c r=\"b1\"><v>1</v></c><c r=\"&#67;1\"><v>2</v></c></row>", {{"", "1", "2"}}, nullptr},
      {"an undeclared entity", "<row r=\"1\"><c t=\"inlineStr\"><is><t>&nbsp;</t></is></c></row>", {}, "line"},
      {"a reference to no character", "<row r=\"1\"><c t=\"inlineStr\"><is><t>&#0;</t></is></c></row>", {}, "line"},
      {"mismatched tags", "<row r=\"1\"><c><v>1</c></v></row>", {}, "line"},
      {"an unclosed row", "<row r=\"1\"><c><v>1</v></c>", {}, "line"},
      {"a cell past the last column", "<row r=\"1\"><c r='XFE1'><v>1</v></c></row>", {}, "outside the sheet"},
      {"a cell in another row", "<row r=\"1\"><c r=\"A2\"><v>1</v></c></row>", {}, "in row 1"},
      {"a repeated attribute", "<row r=\"1\"><c r=\"A1\" r=\"B1\"><v>1</v></c></row>", {}, "line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The single shared string, "one", is what the t="s" cells with value 0 show.
    const Parts parts = WorkbookParts({{"S", c.sheetData, ""}}, "<si><t>one</t></si>");
    QVector<QStringList> results[2];
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "UTF-8" : "UTF-16");
      QString error;
      auto r = Open(pass == 0 ? parts : AsUtf16(parts), &error);
      ASSERT_TRUE(r) << error.toStdString();
      Rows rows;
      const bool read = ReadAll(*r, 0, 3, rows, &error);
      // A null message marks a case that must be read; in the others the message is a fragment
      // that both readers' errors must contain.
      if (!c.message) {
        ASSERT_TRUE(read) << error.toStdString();
        EXPECT_EQ(rows.cells, c.rows);
      } else {
        EXPECT_FALSE(read);
        EXPECT_TRUE(error.contains(QLatin1String(c.message))) << error.toStdString();
      }
      // Kept for refused sheets as well, so the comparison below also demands that both readers
      // deliver the same rows before they give up.
      results[pass] = rows.cells;
    }
    EXPECT_EQ(results[0], results[1]);
  }
}

// The watcher hears of the reading's progress through megabytes of blanks that give no row, in
// both the byte scanner and the general XML reader, and its false stops the reading there.
TEST(WorkbookReader, TheWatcherFollowsARunOfBlanksAndStopsIt) {
  const QByteArray data = "<row r=\"1\"><c><v>1</v></c></row>" + QByteArray(6 << 20, ' ') + "<row r=\"2\"><c><v>2</v></c></row>";
  const Parts parts = WorkbookParts({{"S", data, ""}});
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "UTF-8" : "UTF-16");
    for (const bool stop : {false, true}) {
      SCOPED_TRACE(stop ? "stopped" : "read through");
      QString error;
      auto r = Open(pass == 0 ? parts : AsUtf16(parts), &error);
      ASSERT_TRUE(r) << error.toStdString();
      QVector<int> told;
      // The watcher records the percentage first and then decides, so in the stopping pass its
      // third call is the one that returns false.
      r->SetReadWatcher([&](int percent) {
        told << percent;
        return !(stop && told.size() == 3);
      });
      Rows rows;
      // A stop by the watcher is not an error: ReadAll still gives true, and the missing second
      // row is what shows that the reading ended early.
      ASSERT_TRUE(ReadAll(*r, 0, 1, rows, &error)) << error.toStdString();
      EXPECT_EQ(rows.numbers, stop ? QVector<int>{1} : (QVector<int>{1, 2}));
      // Three calls are the least that lets the stop happen at all; with fewer, the stopping pass
      // would prove nothing.
      ASSERT_GE(told.size(), 3);
      EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
      EXPECT_GT(told.last(), told.first());
      if (stop) {
        // No call may follow the one that returned false.
        EXPECT_EQ(told.size(), 3);
      }
    }
  }
}

// Thousands of generated cells of every kind, read by the byte scanner and by the general XML
// reader (the same part as UTF-16): both give the same texts, cell for cell.
TEST(WorkbookReader, TheSheetScannerAgreesWithTheXmlReaderOnVariedCells) {
  // By position: "plain", "rich & run", "a", CR, "b" as one text, and "Åsa" with its phonetic text
  // left out. The cells of type "s" below use 0 to 3.
  const QByteArray shared = "<si><t>plain</t></si><si><r><t>ri</t></r><r><rPr><b/></rPr><t>ch &amp; run</t></r></si>"
                            "<si><t>a_x000D_b</t></si><si><t>\xC3\x85sa</t><rPh><t>x</t></rPh></si>";
  // Three cell formats, of which 1 and 2 are dates. One kind of cell below asks for s="9", beyond
  // this list, and both readers have to treat it alike.
  const QByteArray styles =
      "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd\"/></numFmts>"
      "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/></cellXfs>";
  // Each kind of cell as it can stand in a sheet, its reference put in place of %1.
  const char* const kinds[] = {
      "<c r=\"%1\" t=\"inlineStr\"><is><t>Bront\xC3\xAB &amp; &lt;sons&gt; &#233;&#x20AC;</t></is></c>",
      "<c r=\"%1\" t=\"inlineStr\"><is><r><t>rich</t></r><r><rPr><i/></rPr><t xml:space=\"preserve\"> text </t></r></is></c>",
      "<c r=\"%1\" t=\"inlineStr\"><is><t>x_x000D_y &#95;x0041&#95; _x005F_x0042_</t></is></c>",
      "<c r=\"%1\" t=\"inlineStr\"><is><t><![CDATA[a<b&amp;]]></t></is></c>",
      "<c r=\"%1\" t=\"inlineStr\"><is><t>&#95;x0043&#95;</t></is></c>",  // an escape made of references
      "<c r=\"%1\" t=\"s\"><v>0</v></c>", "<c r=\"%1\" t=\"s\"><v>1</v></c>", "<c r=\"%1\" t=\"s\"><v>2</v></c>",
      "<c r=\"%1\" t=\"s\"><v>3</v></c>", "<c r=\"%1\"><v>42</v></c>", "<c r=\"%1\"><v>-7</v></c>",
      "<c r=\"%1\"><v>0.1</v></c>", "<c r=\"%1\"><v>1.5E3</v></c>", "<c r=\"%1\"><v>0042</v></c>",
      "<c r=\"%1\" s=\"1\"><v>7011</v></c>", "<c r=\"%1\" s=\"2\"><v>44000.5</v></c>", "<c r=\"%1\" s=\"9\"><v>12</v></c>",
      "<c r=\"%1\" t=\"b\"><v>1</v></c>", "<c r=\"%1\" t=\"b\"><v>0</v></c>", "<c r=\"%1\" t=\"str\"><f>A1</f><v>x&amp;y</v></c>",
      "<c r=\"%1\" t=\"e\"><v>#N/A</v></c>", "<c r=\"%1\" t=\"d\"><v>1920-03-12T00:00:00</v></c>", "<c r=\"%1\"/>",
      "<c r=\"%1\" s=\"0\"></c>", "<c t=\"inlineStr\"><is><t>no reference</t></is></c>", "<c><v>3</v></c>",
      "<c r=\"%1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> kept &amp; _x000D_ </t></is></c>",
      "<c r=\"%1\" t=\"inlineStr\"><is><t xml:space='preserve'>quoted</t></is></c>",
      "<c r=\"%1\" t=\"inlineStr\"><is><t></t></is></c>", "<c r=\"%1\"><v></v></c>",
      "<c r=\"%1\" t=\"inlineStr\"><is><t>ruby</t><rPh><t>x</t></rPh></is></c>",
      "<c r=\"%1\" t=\"inlineStr\"><v>9</v><is><t>both</t></is></c>", "<c r=\"%1\"><v>5</v> </c>",
  };
  // Columns 0 to 29, A to AD, so references of two letters occur as well.
  constexpr int kColumns = 30;  // past Z
  QByteArray data;
  // A fixed seed makes the same sheet on each run, so a mismatch can be repeated. The unsigned
  // arithmetic wraps by definition, and next() drops the low 8 bits because they repeat after
  // short cycles in this kind of generator. A change in the number or order of the next() calls
  // gives a different sheet.
  quint32 seed = 12345;
  const auto next = [&seed](quint32 n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  int rowNumber = 0;
  for (int row = 0; row < 400; ++row) {
    // The number written is never behind the one the reader counts: an unnumbered row moves the
    // reader on by 1 and this counter by 1 or 2. A later numbered row therefore always comes after
    // the last, as the reader requires.
    rowNumber += 1 + int(next(3) == 0);  // some rows missing
    const bool numbered = next(8) != 0;
    // Some numbers get a leading zero, such as "012", which has to be read as 12.
    data += numbered ? "<row r=\"" + QByteArray(next(4) == 0 ? "0" : "") + QByteArray::number(rowNumber) + "\">" : "<row>";
    if (!numbered) rowNumber = rowNumber > 0 ? rowNumber : 1;
    int column = -1;
    while (true) {
      // The same holds for columns: cells without a reference move the reader by one place and
      // this counter by one or two, so a later reference does not point backwards.
      column += 1 + int(next(4) == 0);  // some cells missing
      // Cells go up to column 31, two past those asked for, so that both readers also have to drop
      // what lies beyond.
      if (column >= kColumns + 2) break;
      QString ref = workbook::ColumnLetters(column) + QString::number(rowNumber);
      if (next(10) == 0) ref = ref.toLower();
      QByteArray cell = QString::fromUtf8(kinds[next(std::size(kinds))]).arg(ref).toUtf8();
      // In an unnumbered row the reference could name the wrong row: after row 5 a step of 2 makes
      // rowNumber 7, while the reader counts 6 and would refuse a cell that says 7.
      if (!numbered) cell.replace("r=\"" + ref.toUtf8() + "\"", "");  // a row without a number: cells without one
      data += cell;
      if (next(6) == 0) data += "\n  ";
    }
    data += "</row>";
  }
  const Parts parts = WorkbookParts({{"S", data, ""}}, shared, styles);
  Rows results[2];
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "UTF-8" : "UTF-16");
    QString error;
    auto r = Open(pass == 0 ? parts : AsUtf16(parts), &error);
    ASSERT_TRUE(r) << error.toStdString();
    ASSERT_TRUE(ReadAll(*r, 0, kColumns, results[pass], &error)) << error.toStdString();
  }
  // Equal counts are asserted first, since the loop below indexes both results by the length of
  // one.
  ASSERT_EQ(results[0].numbers, results[1].numbers);
  ASSERT_EQ(results[0].cells.size(), results[1].cells.size());
  for (qsizetype i = 0; i < results[0].cells.size(); ++i) EXPECT_EQ(results[0].cells[i], results[1].cells[i]) << "row " << i;
  // The data holds what the comparison is about.
  const QStringList all = [&] {
    // Two readers that both lost a kind of cell would still agree, so the texts are also looked
    // for one by one. "x\ry A _x0042_" shows the order of decoding: _x000D_ gives the CR,
    // &#95;x0041&#95; first becomes _x0041_ and then "A", and _x005F_ gives an underscore that
    // starts no new escape. "12 MAR 1920" comes from the cell of type "d"; serial 7011 is a year
    // earlier, 12 March 1919.
    QStringList out;
    for (const QStringList& row : results[0].cells) out += row;
    return out;
  }();
  for (const char* text : {"rich text ", "rich & run", "12 MAR 1920", "TRUE", "x&y", "a<b&amp;", "x\ry A _x0042_", "C",
                           " kept & \r ", "quoted", "ruby", "both"})
    EXPECT_TRUE(all.contains(QString::fromUtf8(text))) << text;
  EXPECT_GT(results[0].numbers.size(), 300);
}

TEST(WorkbookReader, TheVisitorStopsTheReading) {
  QByteArray data;
  for (int i = 1; i <= 10; ++i) data += "<row r=\"" + QByteArray::number(i) + "\"><c><v>" + QByteArray::number(i) + "</v></c></row>";
  QString error;
  auto r = Open(WorkbookParts({{"S", data, ""}}), &error);
  ASSERT_TRUE(r);
  int seen = 0;
  // The visitor also gets the row at which it says stop, so `seen` ends at 4, and a stop it asked
  // for counts as success.
  EXPECT_TRUE(r->ReadRows(0, 1, [&](int row, const QStringList&) { seen = row; return row < 4; }, &error));
  EXPECT_EQ(seen, 4);
}

// A sheet part of several megabytes is inflated ahead of the parse: a stop in its first rows, a
// second reading of the same sheet, and damage in its middle all end cleanly.
TEST(WorkbookReader, ALargeSheetStopsRereadsAndReportsDamage) {
  QByteArray data;
  constexpr int kRows = 60000;
  // 7919 and 100003 share no factor, so the 60000 rows all have different texts, which keeps the
  // deflated sheet from shrinking to almost nothing. The largest product, 60000 * 7919 =
  // 475140000, still fits an int.
  for (int i = 1; i <= kRows; ++i)
    data += "<row r=\"" + QByteArray::number(i) + "\"><c t=\"inlineStr\"><is><t>row " + QByteArray::number(i * 7919 % 100003) +
            " of a long sheet</t></is></c><c><v>" + QByteArray::number(i) + "</v></c></row>";
  const QByteArray file = ZipOf(WorkbookParts({{"S", data, ""}}));
  QString error;
  auto r = WorkbookReader::OpenXlsx(file, &error);
  ASSERT_TRUE(r) << error.toStdString();
  int seen = 0;
  EXPECT_TRUE(r->ReadRows(0, 2, [&](int row, const QStringList&) { seen = row; return row < 3; }, &error));
  EXPECT_EQ(seen, 3);
  int rows = 0;
  bool inOrder = true;
  // Uses the reader that was stopped at row 3 above, so the second reading has to begin again at
  // row 1 and not go on from there.
  EXPECT_TRUE(r->ReadRows(0, 2, [&](int row, const QStringList& cells) {
    // `rows` is counted inside the condition: after the first wrong row the && no longer reaches
    // ++rows, so the count below falls short as well.
    inOrder = inOrder && row == ++rows && cells[1] == QString::number(row) &&
              cells[0] == QStringLiteral("row %1 of a long sheet").arg(row * 7919 % 100003);
    return true;
  }, &error)) << error.toStdString();
  EXPECT_EQ(rows, kRows);
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(r->progress(), 100);

  QByteArray damaged = file;
  const qsizetype middle = damaged.indexOf("sheet1.xml") + damaged.size() / 3;  // inside the sheet's deflated bytes
  // Inverting bytes in place keeps the length and all offsets, so the archive's directory still
  // fits and the file opens; the damage shows when the sheet is inflated.
  for (qsizetype i = middle; i < middle + 64; ++i) damaged[i] = char(~damaged[i]);
  auto d = WorkbookReader::OpenXlsx(damaged, &error);
  ASSERT_TRUE(d) << error.toStdString();
  rows = 0;
  // The comma counts the row and then returns true, so it is the damage that ends this reading and
  // not the visitor. Rows from before the damage may arrive, but not all of them.
  EXPECT_FALSE(d->ReadRows(0, 2, [&](int, const QStringList&) { return ++rows, true; }, &error));
  EXPECT_LT(rows, kRows);
  EXPECT_FALSE(error.isEmpty());
}

// A zip's entry of `name` with its CRC-32 changed, in its local header and in the central directory.
QByteArray WithWrongChecksum(QByteArray zip, const QByteArray& name) {
  // The name stands right behind the fixed part of both headers: 30 bytes in a local header, with
  // the CRC at offset 14, and 46 bytes in a directory entry, with the CRC at 16. The signature is
  // checked because the name might also occur elsewhere. XOR with a value other than zero always
  // changes the byte, and with the same change in both places the headers agree with each other
  // but not with the data.
  for (qsizetype at = zip.indexOf(name); at >= 0; at = zip.indexOf(name, at + 1)) {
    if (at >= 30 && zip.mid(at - 30, 4) == "PK\x03\x04") zip[at - 30 + 14] = char(zip[at - 30 + 14] ^ 0x5A);
    if (at >= 46 && zip.mid(at - 46, 4) == "PK\x01\x02") zip[at - 46 + 16] = char(zip[at - 46 + 16] ^ 0x5A);
  }
  return zip;
}

// The reader inflates deflated parts itself: on sound, damaged and mislabelled parts it reads the
// same rows, and refuses with the same message, as libzip's own reading.
TEST(WorkbookReader, OurInflatingReadsWhatLibzipsReads) {
  QByteArray data;
  for (int i = 1; i <= 20000; ++i)
    data += "<row r=\"" + QByteArray::number(i) + "\"><c t=\"inlineStr\"><is><t>row " + QByteArray::number(i * 7919 % 100003) +
            " \xC3\xA9</t></is></c><c><v>" + QByteArray::number(i) + "</v></c></row>";
  const QByteArray sound = ZipOf(WorkbookParts({{"S", data, ""}}));
  QByteArray damaged = sound;
  const qsizetype middle = damaged.indexOf("sheet1.xml") + damaged.size() / 3;
  for (qsizetype i = middle; i < middle + 64; ++i) damaged[i] = char(~damaged[i]);
  QByteArray cut = sound;  // the second half of the sheet's deflated bytes are zeros
  // The 10 is the length of "sheet1.xml", so `start` lies just behind the name. `end` is the next
  // local header, which needs another entry after the sheet: without one it would be -1 and
  // nothing would be zeroed.
  const qsizetype start = cut.indexOf("sheet1.xml") + 10, end = cut.indexOf("PK\x03\x04", start);
  for (qsizetype i = start + (end - start) / 2; i < end; ++i) cut[i] = 0;
  const struct {
    const char* what;
    QByteArray file;
    bool read;
  } cases[] = {
      {"sound", sound, true},
      {"damaged in the middle", damaged, false},
      {"zeros in place of its second half", cut, false},
      {"a checksum that does not match", WithWrongChecksum(sound, "xl/worksheets/sheet1.xml"), false},
      {"a small sheet", ZipOf(WorkbookParts({{"S", "<row r=\"1\"><c><v>1</v></c></row>", ""}})), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rows rows[2];
    QString errors[2];
    for (int pass = 0; pass < 2; ++pass) {
      // Declared before the reader, so in the second pass it covers both the opening and the
      // reading, and it ends with the pass so that the next case starts with the reader's own
      // inflating again.
      std::optional<workbook::ScopedPlainInflate> plain;
      if (pass == 1) plain.emplace();
      QString error;
      auto r = WorkbookReader::OpenXlsx(c.file, &error);
      ASSERT_TRUE(r) << error.toStdString();
      EXPECT_EQ(ReadAll(*r, 0, 2, rows[pass], &errors[pass]), c.read) << errors[pass].toStdString();
    }
    EXPECT_EQ(errors[0], errors[1]);
    // For a refused file both ways must also give up after the same number of rows; the texts are
    // compared just for files that read to the end.
    EXPECT_EQ(rows[0].numbers.size(), rows[1].numbers.size());
    if (c.read) {
      EXPECT_EQ(rows[0].cells, rows[1].cells);
      EXPECT_FALSE(rows[0].cells.isEmpty());
    }
  }
}

TEST(WorkbookReader, DamagedOrHostileFilesAreRefusedWithAMessage) {
  struct Case {
    const char* what;
    QByteArray file;
    const char* message;  // a part of the error text
    ReadLimits limits;
  };
  // Wraps rows in an otherwise sound workbook, so that the rows are the one thing that can be
  // refused.
  const auto sheet = [](const QByteArray& data) { return ZipOf(WorkbookParts({{"S", data, ""}})); };
  QByteArray big;
  for (int i = 1; i <= 2000; ++i) big += "<row r=\"" + QByteArray::number(i) + "\"><c t=\"inlineStr\"><is><t>xxxxxxxxxxxxxxxx</t></is></c></row>";
  ReadLimits smallEntry;
  // The 2000 rows take at least 70 bytes each, over 140000 in all, so the sheet part passes this
  // limit many times over.
  smallEntry.maxEntryBytes = 10000;
  ReadLimits fewCells;
  // The 2000 rows hold one cell each, so the limit is met early in the sheet; the expected message
  // repeats the number 100.
  fewCells.maxCells = 100;
  // A small file whose sheet unfolds into blanks far past what its size allows.
  const QByteArray blanks = "<row r=\"1\"><c><v>1</v></c></row>" + QByteArray(8 << 20, ' ');
  ReadLimits bySize;
  // The sheet unfolds to more than 8 MiB. That is beyond this 1 MiB, and also far beyond 50 times
  // a file in which the blanks shrink to some kilobytes.
  bySize.inflationFloorBytes = 1 << 20;
  bySize.maxInflation = 50;
  // The entity is declared in a document type put behind the XML declaration. The expected message
  // speaks of the document type, so the refusal is for the declaration itself and not for an
  // unknown entity in the text.
  Parts withEntity = WorkbookParts({{"S", "<row r=\"1\"><c t=\"inlineStr\"><is><t>&xxe;</t></is></c></row>", ""}});
  for (auto& [name, bytes] : withEntity)
    if (name.endsWith(QLatin1String("sheet1.xml")))
      bytes.replace("<?xml version=\"1.0\"?>",
                    "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>");
  Parts noSheets = WorkbookParts({});
  Parts notBook = {{QStringLiteral("readme.txt"), "hello"}};
  QByteArray whole = sheet(big);
  // A sheet ends at column XFD and row 1048576, so XFE1 and row 1048577 are each the first place
  // outside. The first case is a cell whose reference is beyond the last row although its row
  // element says 1.
  const Case cases[] = {
      {"cell beyond the last row", sheet("<row r=\"1\"><c r=\"XFD1048577\"><v>1</v></c></row>"), "outside the sheet", {}},
      {"column beyond XFD", sheet("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"), "outside the sheet", {}},
      {"row beyond the last", sheet("<row r=\"1048577\"><c><v>1</v></c></row>"), "out of range", {}},
      {"rows out of order", sheet("<row r=\"5\"><c><v>1</v></c></row><row r=\"3\"><c><v>1</v></c></row>"), "comes after", {}},
      {"missing shared string", sheet("<row r=\"1\"><c t=\"s\"><v>4</v></c></row>"), "shared string", {}},
      {"unclosed element", sheet("<row r=\"1\"><c><v>1</v></row>"), "line", {}},
      {"external entity", ZipOf(withEntity), "document type", {}},
      {"part too large (zip bomb)", whole, "larger than", smallEntry},
      {"too many cells", whole, "more than 100 cells", fewCells},
      {"blanks far past the file's size", sheet(blanks), "larger than", bySize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString error;
    auto r = WorkbookReader::OpenXlsx(c.file, &error, c.limits);
    // These files must open: their faults lie in the sheet or in what it refers to, and are
    // reported when the rows are read. The files further down fail at opening.
    ASSERT_TRUE(r) << error.toStdString();
    Rows rows;
    EXPECT_FALSE(ReadAll(*r, 0, 3, rows, &error));
    EXPECT_TRUE(error.contains(QLatin1String(c.message))) << error.toStdString();
  }
  // Half an archive has lost its directory, which a zip keeps at the end. The last case starts
  // with a zip's signature, so the first bytes alone must not be enough to open it.
  const std::pair<const char*, QByteArray> unopenable[] = {
      {"no workbook part", ZipOf(notBook)},
      {"workbook without sheets", ZipOf(noSheets)},
      {"truncated archive", whole.left(whole.size() / 2)},
      {"not an archive", QByteArray("PK\x03\x04 garbage and more garbage")},
  };
  for (const auto& [what, bytes] : unopenable) {
    SCOPED_TRACE(what);
    QString error;
    EXPECT_FALSE(WorkbookReader::OpenXlsx(bytes, &error));
    EXPECT_TRUE(error.startsWith(QLatin1String("not a workbook"))) << error.toStdString();
  }
}

TEST(WorkbookReader, OpenTellsTheFormatByTheFirstBytesNotTheName) {
  TempHome home;
  const QByteArray xlsx = ZipOf(WorkbookParts({{"S", "<row r=\"1\"><c><v>5</v></c></row>", ""}}));
  ASSERT_TRUE(home.writeFile(QStringLiteral("named.xls"), xlsx));
  ASSERT_TRUE(home.writeFile(QStringLiteral("text.xlsx"), "just some text"));
  QString error;
  // The folder and the name are joined with nothing between them, so path() has to end in a
  // separator.
  auto r = WorkbookReader::Open(home.path() + QStringLiteral("named.xls"), &error);
  ASSERT_TRUE(r) << error.toStdString();
  EXPECT_EQ(r->format(), WorkbookReader::Format::Xlsx);
  EXPECT_FALSE(WorkbookReader::Open(home.path() + QStringLiteral("text.xlsx"), &error));
  // A file of neither format and a file that is not there must give different messages, so the
  // same `error` is checked after each call.
  EXPECT_TRUE(error.contains(QLatin1String("neither"))) << error.toStdString();
  EXPECT_FALSE(WorkbookReader::Open(home.path() + QStringLiteral("missing.xlsx"), &error));
  EXPECT_TRUE(error.contains(QLatin1String("cannot be read"))) << error.toStdString();
}

TEST(WorkbookReader, ColumnLetters) {
  // Columns count from 0 and the letters have no zero digit, so Z (25) is followed by AA (26); 28
  // is one full round of 26 plus 2, which gives "A" and "C". 16383 is the last column of a sheet.
  const std::pair<int, const char*> cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {28, "AC"}, {16383, "XFD"}};
  for (const auto& [n, letters] : cases) EXPECT_EQ(workbook::ColumnLetters(n), QLatin1String(letters));
}

}  // namespace
}  // namespace kf::test
