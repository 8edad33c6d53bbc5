// The exchange workbook without windows: its columns, the import's conversions and names, the
// export and import of a database through the files, and what a bad workbook leaves behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <climits>
#include <optional>

#include <zip.h>

#include "ExchangeTestSupport.h"
#include "kinfolio/app/common/DatabaseFiles.h"
#include "kinfolio/app/common/PersonCapacity.h"
#include "kinfolio/excel/exchange/ExcelExport.h"
#include "kinfolio/excel/exchange/ExcelImport.h"
#include "kinfolio/excel/exchange/ExcelTexts.h"
#include "kinfolio/excel/exchange/ExchangeWorkbook.h"
#include "platform/system/Threads.h"
#include "platform/workbook/WorkbookReader.h"
#include "platform/workbook/WorkbookWriter.h"
#include "support/RecordingUser.h"
#include "support/TestSupport.h"

namespace kf::test {
namespace {

using namespace kf::excel;
using L = LogicalTable;

// Checks the exchange of a database with a workbook at the level of its functions, with no window.
// Most tests take the same path: WriteDatabase makes table files, ExportWorkbook turns them into
// an .xlsx, OpenExchangeWorkbook checks the sheets and hands out a reader, ImportWorkbook fills a
// new database from it, and ReadDatabase gives the rows to compare. A RecordingUser can stand in
// for the person at the window: it records statuses, counters and progress, and asks for a stop at
// a chosen point. The import makes a database only under a free name, so tests that repeat an
// import use a new name or remove the files first.
TEST(ExchangeWorkbook, TheFiftyEightColumnsOfTheSixSheets) {
  // One expected column: its letters in the sheet, the table field behind it, the caption in row
  // 1, and how its cells are converted.
  struct Col {
    const char* letters;
    const char* field;
    const char* caption;
    ColumnKind kind;
  };
  const auto I = ColumnKind::Integer, T = ColumnKind::Text, U = ColumnKind::UpperText;
  // Written out in full and not derived from the program's own list, so that a moved, renamed or
  // retyped column shows up as a difference. The order counts: sheets by position, columns by
  // letter, with AA following Z for the 27th column of Persons. The event date is the one column
  // of kind UpperText.
  const std::pair<const char*, QVector<Col>> expected[] = {
      {"Persons",
       {{"A", "Person_id", "Person id", I},       {"B", "Surname", "Surname", T},
        {"C", "Given", "Given", T},               {"D", "Prefix", "Prefix", T},
        {"E", "Suffix", "Suffix", T},             {"F", "Nickname", "Nickname", T},
        {"G", "Sex", "Sex", T},                   {"H", "Birth_date", "Birth date", T},
        {"I", "Birth_place", "Birth place", T},   {"J", "Death_date", "Death date", T},
        {"K", "Death_place", "Death place", T},   {"L", "Burial_date", "Burial date", T},
        {"M", "Burial_place", "Burial place", T}, {"N", "Afn", "Afn", T},
        {"O", "Ssn", "Ssn", T},                   {"P", "Reference", "Reference", T},
        {"Q", "Famc", "Famc", I},                 {"R", "Change_date", "Change date", T},
        {"S", "Description", "Description", T},   {"T", "Residence", "Residence", T},
        {"U", "Resid_date", "Residence date", T}, {"V", "Resid_place", "Residence place", T},
        {"W", "Note", "Note", T},                 {"X", "Source", "Source", T},
        {"Y", "Form_objet", "Form object", T},    {"Z", "File_objet", "Identity picture", T},
        {"AA", "Title_objet", "Caption picture", T}, {"AB", "Father_id", "Father id", I},
        {"AC", "Mother_id", "Mother id", I}}},
      {"Events",
       {{"A", "Person_id", "Person id", I}, {"B", "Event", "Event", T}, {"C", "Date_ev", "Date", U},
        {"D", "Place", "Place", T}, {"E", "Note", "Note", T}, {"F", "Source", "Source", T},
        {"G", "Spouse", "Spouse id", I}, {"H", "Libelle", "Text", T}}},
      {"Families",
       {{"A", "Family_id", "Family id", I}, {"B", "Husband_id", "Husband id", I}, {"C", "Wife_id", "Wife id", I},
        {"D", "Note", "Note", T}}},
      {"Multimedia",
       {{"A", "Person_id", "Person id", I}, {"B", "Form", "Form", T}, {"C", "File_name", "File_name", T},
        {"D", "Title", "Title", T}, {"E", "Note", "Note", T}}},
      {"Sources",
       {{"A", "Source_id", "Source id", I}, {"B", "Author", "Author", T}, {"C", "Publication", "Publication", T},
        {"D", "Repository", "Repository", T}, {"E", "Texte", "Texte", T}, {"F", "Abbreviation", "Abbreviation", T},
        {"G", "Title", "Title", T}, {"H", "Note", "Note", T}}},
      {"Repositories",
       {{"A", "Repository_id", "Repository id", I}, {"B", "Name", "Name", T}, {"C", "Address", "Address", T},
        {"D", "Phone", "Phone", T}}},
  };
  const QVector<ExchangeSheet>& sheets = ExchangeSheets();
  ASSERT_EQ(sheets.size(), 6);
  int total = 0;
  for (int s = 0; s < 6; ++s) {
    SCOPED_TRACE(expected[s].first);
    EXPECT_EQ(sheets[s].name, QLatin1String(expected[s].first));
    // Positions count from one, while the workbook reader's sheet index counts from zero; callers
    // subtract one.
    EXPECT_EQ(sheets[s].position, s + 1);
    const db::TableSchema& layout = TableLayout(sheets[s].table);
    ASSERT_EQ(sheets[s].columns.size(), expected[s].second.size());
    // Equal sizes together with the name check in the loop show that the sheet and the table have
    // the same fields in the same order. A field added to a table therefore needs a column here as
    // well.
    ASSERT_EQ(layout.fields.size(), expected[s].second.size());  // every field once, nothing else
    for (int c = 0; c < sheets[s].columns.size(); ++c) {
      const ExchangeColumn& got = sheets[s].columns[c];
      const Col& want = expected[s].second[c];
      EXPECT_EQ(got.letters, QLatin1String(want.letters));
      EXPECT_EQ(got.field, QLatin1String(want.field));
      EXPECT_EQ(layout.fields[c].name, QLatin1String(want.field));  // in the table's field order
      EXPECT_EQ(got.caption, QLatin1String(want.caption));
      EXPECT_EQ(got.kind, want.kind) << want.field;
      ++total;
    }
  }
  // 29 columns for Persons, 8 for Events, 4 for Families, 5 for Multimedia, 8 for Sources and 4
  // for Repositories.
  EXPECT_EQ(total, 58);
}

TEST(ExchangeImport, IntegerCells) {
  // Blanks around a number are dropped, a fraction is accepted only as written zeros ("12.0" but
  // neither "12." nor "12.5"), and a leading $, 0x or x marks hexadecimal, so "$1F" is 1 * 16 + 15
  // = 31. Exponents and digits outside ASCII are refused. The range is that of a 32-bit int:
  // 2147483647 passes and 2147483648 does not. The lowest value is written as a difference because
  // 2147483648 alone does not fit an int.
  const std::tuple<const char*, IntegerCell::Kind, int> cases[] = {
      {"12", IntegerCell::Number, 12},     {" 12", IntegerCell::Number, 12},
      {"-3", IntegerCell::Number, -3},     {"12 ", IntegerCell::Number, 12},
      {" 12 ", IntegerCell::Number, 12},   {"12.0", IntegerCell::Number, 12},
      {"12.5", IntegerCell::NotNumber, 0}, {"", IntegerCell::Empty, 0},
      {"abc", IntegerCell::NotNumber, 0},  {"$1F", IntegerCell::Number, 31},
      {"0x1f", IntegerCell::Number, 31},   {"x10", IntegerCell::Number, 16},
      {"2147483648", IntegerCell::NotNumber, 0}, {"2147483647", IntegerCell::Number, 2147483647},
      {"-2147483648", IntegerCell::Number, -2147483647 - 1}, {"1E3", IntegerCell::NotNumber, 0},
      {"12.", IntegerCell::NotNumber, 0},  {"+7", IntegerCell::Number, 7},
      {"1 2", IntegerCell::NotNumber, 0},  {"-", IntegerCell::NotNumber, 0},
      {"٣", IntegerCell::NotNumber, 0},
  };
  for (const auto& [text, kind, value] : cases) {
    const IntegerCell got = ConvertIntegerCell(QString::fromUtf8(text));
    EXPECT_EQ(got.kind, kind) << text;
    // The value is compared for refused and empty cells too: they carry 0, the number that an
    // import stores for an id it cannot read.
    EXPECT_EQ(got.value, value) << text;
  }
}

TEST(ExchangeImport, NamesOfTheNewDatabase) {
  // The extension begins at the last dot, so "archive.tar.xlsx" keeps "archive.tar", and ".xls"
  // alone leaves an empty name. Backslashes separate folders as slashes do. An accented first
  // letter does not count as a letter, which is why "Élise" would have to be renamed.
  const std::tuple<const char*, const char*, const char*, bool> cases[] = {
      // path, name, extension, the name starts with a letter
      {"/home/u/Family/North-West tree.xlsx", "North-West tree", ".xlsx", true},
      {"/data/1850 census.xls", "1850 census", ".xls", false},
      {"/x/family.xlsx", "family", ".xlsx", true},
      {"/x/.xls", "", ".xls", false},
      {"/x/archive.tar.xlsx", "archive.tar", ".xlsx", true},
      {"/x/noextension", "noextension", "", true},
      {"C:\\Family\\Élise.xls", "Élise", ".xls", false},
  };
  for (const auto& [path, name, ext, letter] : cases) {
    const WorkbookName n = WorkbookNameOf(QString::fromUtf8(path));
    EXPECT_EQ(n.name, QString::fromUtf8(name)) << path;
    EXPECT_EQ(n.extension, QString::fromUtf8(ext)) << path;
    EXPECT_EQ(DatabaseNameStartsWithLetter(n.name), letter) << path;
  }
  // The blank and the hyphen both become underscores, while the letters keep their case.
  EXPECT_EQ(NormalizeDatabaseName(WorkbookNameOf(QStringLiteral("/f/North-West tree.xlsx")).name), "North_West_tree");
  // The English status quotes the file name with its extension, the French one without it.
  EXPECT_EQ(ImportStatusText(L::Families, false, QStringLiteral("North-West tree"), QStringLiteral(".xlsx")),
            "Importing families from \"North-West tree.xlsx\"");
  EXPECT_EQ(ImportStatusText(L::Sources, true, QStringLiteral("tree"), QStringLiteral(".xls")),
            "Importation des sources du fichier EXCEL  \"tree\"");
  // Multimedia has no status text of its own, so an import shows five statuses for its six sheets.
  EXPECT_TRUE(ImportStatusText(L::Multimedia, false, QStringLiteral("tree"), QStringLiteral(".xls")).isEmpty());
}

class ExchangeFiles : public ::testing::Test {
 protected:
  // home must stay the first member: the two folders below are made from it by their initialisers,
  // which run in the order of declaration.
  TempHome home;
  QString folder = home.sub(QStringLiteral("dbs"));
  QString books = home.sub(QStringLiteral("books"));

  QStringList FilesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }

  // Checks the workbook and imports it into the test's folder under the given name. It returns a
  // value, so gtest's ASSERT macros cannot be used inside it; a workbook that is refused fails the
  // expectation and gives back an empty result.
  ImportResult Import(const QString& workbook, const QString& name, CommandUser* user = nullptr) {
    WorkbookCheck check = OpenExchangeWorkbook(workbook);
    EXPECT_EQ(check.outcome, WorkbookCheck::Outcome::Ok) << check.detail.toStdString();
    if (!check.reader) return {};
    return ImportWorkbook(*check.reader, BuildProgramDir(), folder, name,
                          excel::SheetProgress{user, false, name, QStringLiteral(".xlsx")});
  }
};

TEST_F(ExchangeFiles, ExportThenImportGivesTheSameSixTables) {
  const Tables tables = SampleTables();
  WriteDatabase(folder, QStringLiteral("bronte"), tables);
  const QString path = books + QStringLiteral("bronte.xlsx");
  const ExportResult exported = ExportWorkbook(path, TablePaths(folder, QStringLiteral("bronte")));
  ASSERT_TRUE(exported.ok()) << exported.detail.toStdString();
  EXPECT_EQ(exported.personRows, 3);
  EXPECT_TRUE(exported.refused.isEmpty());
  EXPECT_EQ(FilesIn(books), QStringList{"bronte.xlsx"});

  const ImportResult imported = Import(path, QStringLiteral("copy"));
  ASSERT_EQ(imported.outcome, ImportResult::Outcome::Imported) << imported.failure.detail.toStdString();
  const Tables back = ReadDatabase(folder, QStringLiteral("copy"));
  // The expected rows are read back from the source database and not taken from the sample, so
  // that whatever storing does to a value affects both sides alike. Two differences that the
  // exchange itself makes are then applied to them.
  Tables want = ReadDatabase(folder, QStringLiteral("bronte"));
  // The events come in ascending Person_id, one person's events in their stored order.
  std::stable_sort(want[int(L::Events)].begin(), want[int(L::Events)].end(),
                   [](const db::Row& a, const db::Row& b) { return a[0].toLongLong() < b[0].toLongLong(); });
  // An empty number field goes out as 0, and comes back as 0.
  for (LogicalTable t : kAllTables)
    for (db::Row& row : want[int(t)])
      for (int f = 0; f < row.size(); ++f)
        if (TableLayout(t).fields[f].type == db::FieldType::Number && row[f].isNull()) row[f] = qint64(0);
  // Sizes are asserted before the rows are compared, since the loops index both sides with the
  // expected number of rows.
  for (LogicalTable t : kAllTables) {
    SCOPED_TRACE(LogicalTableName(t).toStdString());
    ASSERT_EQ(back[int(t)].size(), want[int(t)].size());
    for (int r = 0; r < want[int(t)].size(); ++r)
      for (int f = 0; f < want[int(t)][r].size(); ++f)
        EXPECT_EQ(back[int(t)][r][f], want[int(t)][r][f])
            << "row " << r << " field " << f << ": " << back[int(t)][r][f].toString().toStdString() << " / "
            << want[int(t)][r][f].toString().toStdString();
  }
  // Field 22 is the note. Person 1 stands second in the sample and first after the import, and
  // this note with its line ends must equal the original text, not just what the source database
  // gave back.
  EXPECT_EQ(back[int(L::Persons)][0][22].toString(), tables[int(L::Persons)][1][22].toString());
  EXPECT_EQ(imported.of(L::Persons).posted, 3);
  EXPECT_EQ(imported.of(L::Families).posted, 2);
  EXPECT_EQ(imported.of(L::Events).posted, 4);
  EXPECT_EQ(imported.of(L::Multimedia).posted, 2);
  // The captions are row 1 and the three persons rows 2 to 4, so the sheet ends at row 5, the
  // first without an id.
  EXPECT_EQ(imported.of(L::Persons).endRow, 5);

  if (!HavePython("openpyxl")) return;
  // The peer sees the sheets in order, ids as numbers and every text as it is stored (a carriage
  // return in the escaped form of the file format, which openpyxl does not decode).
  QProcess p;
  // A second program reads the file, because an error made alike by our writer and our reader
  // would cancel out in the round trip above.
  p.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import sys, openpyxl\n"
                          "wb = openpyxl.load_workbook(sys.argv[1])\n"
                          "print('|'.join(wb.sheetnames))\n"
                          "ws = wb['Persons']\n"
                          "print(repr([c.value for c in ws[2]]))\n"
                          "print(repr([c.value for c in wb['Families'][1]]))\n"),
           path});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
  ASSERT_GE(lines.size(), 3) << p.readAllStandardError().toStdString();
  EXPECT_EQ(lines[0], "Persons|Events|Families|Multimedia|Sources|Repositories");
  // Empty texts are missing cells (None), ids are numbers, and the source '0012' stays a text,
  // which keeps its leading zeros.
  EXPECT_EQ(lines[1], "[1, 'Brontë', 'Émilie Jane', 'Dr', 'Jr', 'Em', 'F', '12 MAR 1920', 'Thornton, Yorkshire', None, "
                      "None, None, None, None, None, None, 2, None, None, None, None, None, 'First line_x000D_\\nSecond line "
                      "& <more> \"quoted\" \\'single\\'', '0012', None, None, None, 3, 4]");
  EXPECT_EQ(lines[2], "['Family id', 'Husband id', 'Wife id', 'Note']");
}

// A workbook whose styles cannot be read is imported, its dates as the numbers the cells hold, and
// the summary says so in both languages.
TEST_F(ExchangeFiles, UnreadableStylesAreARemarkOfTheSummary) {
  WriteDatabase(folder, QStringLiteral("bronte"), SampleTables());
  const QString path = books + QStringLiteral("bronte.xlsx");
  ASSERT_TRUE(ExportWorkbook(path, TablePaths(folder, QStringLiteral("bronte"))).ok());
  // The same workbook with its styles in place comes first, to show that the remark below is
  // caused by the missing part alone.
  const ImportResult sound = Import(path, QStringLiteral("sound"));
  ASSERT_EQ(sound.outcome, ImportResult::Outcome::Imported) << sound.failure.detail.toStdString();
  EXPECT_FALSE(sound.datesAsNumbers);
  EXPECT_FALSE(ImportSummaryText(sound, path, QStringLiteral("sound"), false).contains(QStringLiteral("styles")));
  {
    int code = 0;
    // Takes the styles part out of the .xlsx, which is a zip archive. zip_delete only marks the
    // entry; the file is rewritten by zip_close, so its result has to be checked as well before
    // the import.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), 0, &code);
    ASSERT_NE(za, nullptr);
    const zip_int64_t styles = zip_name_locate(za, "xl/styles.xml", 0);
    ASSERT_GE(styles, 0);
    ASSERT_EQ(zip_delete(za, zip_uint64_t(styles)), 0);
    ASSERT_EQ(zip_close(za), 0);
  }
  // A new name, since the database "sound" of the first import is still in the folder.
  const ImportResult r = Import(path, QStringLiteral("plain"));
  ASSERT_EQ(r.outcome, ImportResult::Outcome::Imported) << r.failure.detail.toStdString();
  EXPECT_TRUE(r.datesAsNumbers);
  EXPECT_TRUE(ImportSummaryText(r, path, QStringLiteral("plain"), false)
                  .contains("\n- the styles of the workbook could not be read: dates were imported as numbers."));
  EXPECT_TRUE(ImportSummaryText(r, path, QStringLiteral("plain"), true)
                  .contains("\n- les styles du classeur n'ont pas pu être lus : les dates ont été importées "
                            "comme des nombres."));
}

TEST_F(ExchangeFiles, RowsPastTheLegacyLimitAreRead) {
  Tables tables;
  // An .xls sheet ends at row 65536. With the captions these ids reach row 65541, so a reader or
  // writer that kept to the old limit would lose the last ones. The rows hold just an id to keep
  // the file small.
  for (int i = 1; i <= 65540; ++i) tables[int(L::Repositories)].push_back(RowOf(L::Repositories, {qint64(i)}));
  WriteDatabase(folder, QStringLiteral("many"), tables);
  const QString path = books + QStringLiteral("many.xlsx");
  ASSERT_TRUE(ExportWorkbook(path, TablePaths(folder, QStringLiteral("many"))).ok());
  const ImportResult r = Import(path, QStringLiteral("back"));
  ASSERT_EQ(r.outcome, ImportResult::Outcome::Imported) << r.failure.detail.toStdString();
  EXPECT_EQ(r.of(L::Repositories).posted, 65540);
  EXPECT_EQ(ReadDatabase(folder, QStringLiteral("back"))[int(L::Repositories)].size(), 65540);
}

TEST_F(ExchangeFiles, PersonsAboveTheCapacityAreCountedBeforeTheImport) {
  WriteDatabase(folder, QStringLiteral("bronte"), SampleTables());  // 3 persons
  const QString path = books + QStringLiteral("bronte.xlsx");
  ASSERT_TRUE(ExportWorkbook(path, TablePaths(folder, QStringLiteral("bronte"))).ok());
  // One workbook with a capacity, and the count that PersonRowsAboveCapacity must give for it.
  struct Case {
    const char* name;
    QString workbook;
    int declared;  // rows the persons sheet declares, captions included
    qint64 capacity, above;
  };
  // The result is the number of persons in the workbook when it exceeds the capacity, and 0
  // otherwise. Three persons against a capacity of 2 therefore give 3, not the one that is too
  // many, and exactly at the limit they give 0.
  std::vector<Case> cases = {
      {"exported, under", path, 4, 4, 0}, {"exported, at the limit", path, 4, 3, 0}, {"exported, above", path, 4, 2, 3}};
  if (HavePython("openpyxl")) {
    // Column A ends at row 3: row 5 declares the sheet larger than the rows that would be imported.
    const QString gap = books + QStringLiteral("gap.xlsx");
    ASSERT_TRUE(WriteWithOpenpyxl(gap, QStringLiteral("{'Persons': [[1], [2], None, [4]]}")));
    // Five declared rows allow for up to four persons, which is above 2, so the rows are really
    // counted. The count stops at the gap in row 4 and finds 2, which fits.
    cases.push_back({"declared above, counted at the limit", gap, 5, 2, 0});
    // The same two persons against a capacity of 1 are too many, so the count 2 comes back.
    cases.push_back({"declared above, counted above", gap, 5, 1, 2});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkbookCheck check = OpenExchangeWorkbook(c.workbook);
    ASSERT_TRUE(check.reader);
    // The reader numbers sheets from zero, hence the position less one. The declared number
    // includes the caption row, so three persons declare 4.
    EXPECT_EQ(check.reader->DeclaredRowCount(SheetFor(L::Persons).position - 1), c.declared);
    // The limit stays in force until the end of the round, so the import below runs under it too
    // and must still accept a workbook exactly at the limit.
    ScopedPersonCapacity limit(c.capacity);
    EXPECT_EQ(PersonRowsAboveCapacity(*check.reader), c.above);
    // The reader still reads the whole import afterwards.
    if (c.above == 0) {
      const ImportResult r = ImportWorkbook(*check.reader, BuildProgramDir(), folder, QStringLiteral("back"));
      EXPECT_EQ(r.outcome, ImportResult::Outcome::Imported);
      // Four declared rows are the captions and three persons; the workbook with the gap declares
      // five but yields only the two persons above the gap.
      EXPECT_EQ(r.of(L::Persons).posted, c.declared == 4 ? 3 : 2);
      // Frees the name "back" for the next case, as an import does not write over an existing
      // database.
      for (const QString& f : r.files.tableFiles) QFile::remove(f);
      QFile::remove(r.files.descriptor);
    }
  }
}

TEST_F(ExchangeFiles, AnAbortedExportLeavesTheOldFile) {
  WriteDatabase(folder, QStringLiteral("bronte"), SampleTables());
  const QString path = books + QStringLiteral("bronte.xlsx");
  ASSERT_TRUE(home.writeFile(QStringLiteral("books/bronte.xlsx"), "previous"));
  RecordingUser user;
  user.AbortAfterStatuses(2);  // after the first source row
  const ExportResult r = ExportWorkbook(path, TablePaths(folder, QStringLiteral("bronte")), ExportUser{&user, false});
  EXPECT_EQ(r.outcome, ExportResult::Outcome::Aborted);
  EXPECT_EQ(user.statuses(),
            (QStringList{ExportStatusText(LogicalTable::Repositories, false), ExportStatusText(LogicalTable::Sources, false)}));
  // Both counters read 0 because the export counts rows from zero: one repository is row 0, and
  // the first source is row 0 of its own sheet.
  EXPECT_EQ(user.counts(kExportCounter), (QVector<int>{0, 0}));  // the one repository, the first source
  EXPECT_EQ(home.readFile(QStringLiteral("books/bronte.xlsx")), "previous");
  EXPECT_EQ(FilesIn(books), QStringList{"bronte.xlsx"});
}

// A stop asked for at a point of the export ends it with the old file kept and nothing beside it;
// without one the workbook is written. The progress rises within each sheet.
TEST_F(ExchangeFiles, AStopAtAnyPointOfTheExportKeepsTheOldFile) {
  WriteDatabase(folder, QStringLiteral("bronte"), SampleTables());
  const QString path = books + QStringLiteral("bronte.xlsx");
  // Each case sets off one of two triggers: the number of times the export asks whether to stop,
  // or the number of statuses shown. INT_MAX switches a trigger off, so the last case runs
  // through.
  const struct {
    int polls, statuses;
    bool aborted;
    int sheetsBegun;
  } cases[] = {{1, INT_MAX, true, 1},  // at the first sheet's start
               {3, INT_MAX, true, 1},  // at the check after the first row
               {INT_MAX, 4, true, 4},  // when the fourth sheet begins
               {INT_MAX, INT_MAX, false, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.polls << " " << c.statuses);
    // Written anew for each case, so that the comparison below does not depend on what the round
    // before left in the file.
    ASSERT_TRUE(home.writeFile(QStringLiteral("books/bronte.xlsx"), "previous"));
    RecordingUser user;
    user.AbortAfterPolls(c.polls).AbortAfterStatuses(c.statuses);
    const ExportResult r = ExportWorkbook(path, TablePaths(folder, QStringLiteral("bronte")), ExportUser{&user, true});
    EXPECT_EQ(r.outcome, c.aborted ? ExportResult::Outcome::Aborted : ExportResult::Outcome::Written);
    // Compares two truth values: the old content must be there exactly when the export was
    // aborted, and must be gone when it was not.
    EXPECT_EQ(home.readFile(QStringLiteral("books/bronte.xlsx")) == "previous", c.aborted);
    EXPECT_EQ(FilesIn(books), QStringList{"bronte.xlsx"});
    EXPECT_TRUE(user.ProgressRises());
    // One status is shown as each sheet begins, so their number tells how far the export came
    // before it stopped.
    EXPECT_EQ(user.statuses().size(), c.sheetsBegun);
  }
}

// A stop asked for at a point of the import leaves no file of the new database; without one the
// database is made. Each sheet's counter rises row by row.
TEST_F(ExchangeFiles, AStopAtAnyPointOfTheImportLeavesNoFiles) {
  WriteDatabase(folder, QStringLiteral("bronte"), SampleTables());
  const QString path = books + QStringLiteral("bronte.xlsx");
  ASSERT_TRUE(ExportWorkbook(path, TablePaths(folder, QStringLiteral("bronte"))).ok());
  // The folder already holds the exported database, so a clean stop is measured against this list
  // and not against an empty folder.
  const QStringList before = FilesIn(folder);
  // As for the export, INT_MAX switches a trigger off. Only the last case makes a database, which
  // is why the rounds can share the name "copy".
  const struct {
    int polls, statuses;
    bool aborted;
  } cases[] = {{1, INT_MAX, true},  // at the families' start: after the first family
               {INT_MAX, 2, true},  // when the persons begin
               {INT_MAX, 5, true},  // when the repositories begin
               {INT_MAX, INT_MAX, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.polls << " " << c.statuses);
    RecordingUser user;
    user.AbortAfterPolls(c.polls).AbortAfterStatuses(c.statuses);
    const ImportResult r = Import(path, QStringLiteral("copy"), &user);
    EXPECT_EQ(r.outcome, c.aborted ? ImportResult::Outcome::Aborted : ImportResult::Outcome::Imported);
    EXPECT_EQ(FilesIn(folder) == before, c.aborted);
    EXPECT_TRUE(user.ProgressRises());
    // The import has five counters, one for each sheet that shows a status. Unlike the export's
    // they start at 1 and go up by one, also when a stop cuts the row of values short.
    for (int counter = 0; counter < 5; ++counter) {
      const QVector<int> counts = user.counts(counter);
      for (int i = 0; i < counts.size(); ++i) EXPECT_EQ(counts[i], i + 1) << counter;
    }
    if (!c.aborted) {
      EXPECT_EQ(user.counts(1), (QVector<int>{1, 2, 3}));
    }
  }
}

// The workbook reader's details read in French when the program speaks French, their names and
// numbers kept; in English they stay as the reader gave them.
TEST(ExchangeTexts, TheReadersDetailsAreInTheProgramsLanguage) {
  // The details carry sheet names, row numbers, sizes and part names that differ each time, and
  // some chain several phrases with colons. The pairs cover such chains as well as messages of the
  // XML parser, and follow the French habit of a blank before the colon.
  const struct {
    const char* en;
    const char* fr;
  } cases[] = {
      {"not a workbook: the file is neither an .xlsx nor an .xls workbook",
       "pas un classeur : le fichier n'est ni un classeur .xlsx ni un classeur .xls"},
      {"the part xl/worksheets/sheet1.xml is larger than 1000 bytes: it inflates to 5000",
       "la partie xl/worksheets/sheet1.xml dépasse 1000 octets : elle se décompresse en 5000"},
      {"sheet \"Persons\", line 3: Opening and ending tag mismatch.",
       "feuille \"Persons\", ligne 3 : Balises d'ouverture et de fermeture différentes."},
      {"sheet \"Events\", row 7 comes after row 9", "feuille \"Events\", la ligne 7 vient après la ligne 9"},
      {"the legacy workbook is damaged: its reader stopped on it",
       "l'ancien classeur est endommagé : son lecteur s'est arrêté dessus"},
      {"the workbook has no sheet 4", "le classeur n'a pas de feuille 4"},
      {"not a workbook: the legacy file is damaged: the sheet \"Persons\" is cut short",
       "pas un classeur : l'ancien fichier est endommagé : la feuille \"Persons\" est tronquée"},
      {"not a workbook: the legacy file is damaged: the sheet \"Notes\" names shared string 12, which is missing",
       "pas un classeur : l'ancien fichier est endommagé : la feuille \"Notes\" nomme le texte partagé 12, qui manque"},
      {"sheet \"Families\", line 2: Entity 'nbsp' not declared.",
       "feuille \"Families\", ligne 2 : Entité 'nbsp' non déclarée."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReaderDetailText(QString::fromUtf8(c.en), true), QString::fromUtf8(c.fr));
    EXPECT_EQ(ReaderDetailText(QString::fromUtf8(c.en), false), QString::fromUtf8(c.en));
  }
  // A failed import gives the sheet's detail in the language of its message.
  ImportResult r;
  // Row 0 stands for a failure that belongs to no single row. The detail is put into the message
  // in the language asked for, although the result stores it in English.
  r.failure = {QStringLiteral("Persons"), 0, QStringLiteral("sheet \"Persons\", more than 100 cells")};
  EXPECT_TRUE(ImportFailureText(r, "/b/x.xlsx", true).contains(QString::fromUtf8("feuille \"Persons\", plus de 100 cellules")));
  EXPECT_TRUE(ImportFailureText(r, "/b/x.xlsx", false).contains("sheet \"Persons\", more than 100 cells"));
}

TEST(ExchangeTexts, CountsOfOneAreSingularInBothLanguages) {
  // A count, a language, and the phrases that the import summary must then contain.
  struct Case {
    int n;
    bool french;
    QStringList parts;  // each is in the summary
  };
  const Case cases[] = {
      {1, false, {"- 1 family,", "- 1 individual,", "- 1 event,", "- 1 source,", "- 1 repository.",
                  "sheet Persons: 1 non-empty row after row 4 was not imported.",
                  "sheet Persons: 1 id that is not a whole number was stored as 0 (in A2).",
                  "sheet Persons: 1 text longer than its field was cut (in B2).",
                  "sheet Persons: 1 character that the database cannot hold was replaced by \"?\"."}},
      {2, false, {"- 2 families,", "- 2 individuals,", "- 2 events,", "- 2 sources,", "- 2 repositories.",
                  "sheet Persons: 2 non-empty rows after row 4 were not imported.",
                  "sheet Persons: 2 ids that are not whole numbers were stored as 0 (the first in A2).",
                  "sheet Persons: 2 texts longer than their field were cut (the first in B2).",
                  "sheet Persons: 2 characters that the database cannot hold were replaced by \"?\"."}},
      {1, true, {"- 1 famille,", "- 1 personne,", "- 1 évenement,", "- 1 source,", "- 1 conservatoire.",
                 "feuille Persons : 1 ligne non vide après la ligne 4 n'a pas été importée.",
                 "feuille Persons : 1 identifiant qui n'est pas un nombre entier a été mis à 0 (en A2).",
                 "feuille Persons : 1 texte plus long que son champ a été coupé (en B2).",
                 "feuille Persons : 1 caractère que la base ne peut pas contenir a été remplacé par \"?\"."}},
      {3, true, {"- 3 familles,", "- 3 personnes,", "- 3 évenements,", "- 3 sources,", "- 3 conservatoires.",
                 "feuille Persons : 3 lignes non vides après la ligne 4 n'ont pas été importées.",
                 "feuille Persons : 3 identifiants qui ne sont pas des nombres entiers ont été mis à 0 (le premier en A2).",
                 "feuille Persons : 3 textes plus longs que leur champ ont été coupés (le premier en B2).",
                 "feuille Persons : 3 caractères que la base ne peut pas contenir ont été remplacés par \"?\"."}},
  };
  for (const Case& c : cases) {
    ImportResult r;
    for (SheetReport& sheet : r.sheets) sheet.posted = c.n;
    SheetReport& persons = r.sheets[int(L::Persons)];
    // Filled by position: the rows posted, the end row 4, the four counts for the remarks, then
    // the cell of the first cut text (B2) and of the first zeroed id (A2). The four counts are
    // equal, so each remark has to agree in number with the same n. A field added to SheetReport
    // in between would shift these values.
    persons = {c.n, 4, c.n, c.n, c.n, c.n, QStringLiteral("B2"), QStringLiteral("A2")};
    const QString text = ImportSummaryText(r, QStringLiteral("/b/x.xlsx"), QStringLiteral("x"), c.french);
    for (const QString& part : c.parts) EXPECT_TRUE(text.contains(part)) << c.n << " " << part.toStdString() << "\n" << text.toStdString();
    ExportResult e;
    e.personRows = c.n;
    for (int i = 0; i < c.n; ++i) {
      // The row is i + 2 because row 1 holds the captions, so the first refused cell is C2.
      e.refused.push_back({QStringLiteral("Persons"), i + 2, QStringLiteral("C")});
      e.cut.push_back({QStringLiteral("Persons"), i + 2, QStringLiteral("D")});
    }
    const QString done = ExportDoneText(e, QStringLiteral("/b/x.xlsx"), c.french);
    // With one cell the text names the cell itself; with more it gives the count and names the
    // first cell only.
    const QString cells = c.french ? (c.n == 1 ? QString::fromUtf8("1 cellule n'a pas pu être écrite (feuille Persons, cellule C2).")
                                               : QString::fromUtf8("%1 cellules n'ont pas pu être écrites (la première : "
                                                                "feuille Persons, cellule C2).").arg(c.n))
                                   : (c.n == 1 ? QStringLiteral("1 cell could not be written (sheet Persons, cell C2).")
                                               : QStringLiteral("%1 cells could not be written (the first: sheet "
                                                                "Persons, cell C2).").arg(c.n));
    EXPECT_TRUE(done.contains(cells)) << done.toStdString();
    if (c.french) {
      // "entrée" is also the beginning of "entrées", so the singular is looked for together with
      // the line end that follows it. The plural could not satisfy that.
      EXPECT_TRUE(done.contains(QStringLiteral("Il contient %1 %2").arg(c.n).arg(c.n == 1 ? "entrée\n" : "entrées")))
          << done.toStdString();
    }
  }
}

TEST_F(ExchangeFiles, TheExportReportsCutMemos) {
  Tables tables;
  // A cell of an .xlsx workbook holds at most 32767 characters, so 7233 of these 40000 cannot be
  // written.
  const QString longNote = QString(40000, u'n');
  tables[int(L::Families)] = {RowOf(L::Families, {qint64(1), qint64(0), qint64(0), longNote})};
  WriteDatabase(folder, QStringLiteral("long"), tables);
  const QString path = books + QStringLiteral("long.xlsx");
  const ExportResult r = ExportWorkbook(path, TablePaths(folder, QStringLiteral("long")));
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r.cut.size(), 1);
  EXPECT_EQ(r.cut[0].sheet, "Families");
  // The first family stands in row 2, below the captions, and its note in column D.
  EXPECT_EQ(r.cut[0].row, 2);
  EXPECT_EQ(r.cut[0].column, "D");
  EXPECT_EQ(ExportDoneText(r, path, false),
            "File \n\n" + path + " \n\nsuccessfully created.\n\nRemarks:\n- 1 text longer than 32767 characters was cut "
                                 "(sheet Families, cell D2).");
  // The French text gives the number of persons, which is 0 in this database of one family, and
  // uses the plural for it.
  EXPECT_EQ(ExportDoneText(r, path, true), "Fichier  " + path +
                                               " créè\n\nIl contient 0 entrées\n\nRemarques :\n- 1 texte de plus de "
                                               "32767 caractères a été coupé (feuille Families, cellule D2).");
  const ImportResult back = Import(path, QStringLiteral("back"));
  ASSERT_EQ(back.outcome, ImportResult::Outcome::Imported);
  // The cut keeps the beginning of the note, up to the limit, and that is what comes back.
  EXPECT_EQ(ReadDatabase(folder, QStringLiteral("back"))[int(L::Families)][0][3].toString(), longNote.left(32767));
}

TEST_F(ExchangeFiles, SheetChecksRefuseBeforeAnythingIsCreated) {
  if (!HavePython("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
  struct Case {
    const char* what;
    const char* script;  // sheet names in order
    bool ok;
  };
  // The first six sheets must have the exact names, in upper and lower case as given, and stand in
  // this order. Sheets after the sixth do no harm.
  const Case cases[] = {
      {"five sheets", "['Persons','Events','Families','Multimedia','Sources']", false},
      {"lower case", "['persons','Events','Families','Multimedia','Sources','Repositories']", false},
      {"another order", "['Events','Persons','Families','Multimedia','Sources','Repositories']", false},
      {"a seventh sheet", "['Persons','Events','Families','Multimedia','Sources','Repositories','Extra']", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = books + QStringLiteral("check.xlsx");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, openpyxl\nwb = openpyxl.Workbook()\nwb.remove(wb.active)\n"
                            "for n in %1:\n    wb.create_sheet(n)['A1'] = 'id'\nwb.save(sys.argv[1])\n")
                 .arg(QLatin1String(c.script)),
             path});
    ASSERT_TRUE(p.waitForFinished(60000));
    // A script that failed would leave the workbook of the round before in place, and the check
    // would then judge the wrong file.
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const WorkbookCheck check = OpenExchangeWorkbook(path);
    EXPECT_EQ(check.outcome == WorkbookCheck::Outcome::Ok, c.ok) << check.detail.toStdString();
    // A refused workbook gives no reader, so a caller cannot go on to import from it.
    EXPECT_EQ(check.reader != nullptr, c.ok);
  }
  EXPECT_TRUE(FilesIn(folder).isEmpty());
}

TEST_F(ExchangeFiles, AnOpenpyxlWorkbookImportsWithEveryRemarkCounted) {
  if (!HavePython("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
  const QString path = books + QStringLiteral("peer.xlsx");
  // Families: ids as numbers, as texts with blanks and decimals, one that is no number; a gap at row
  // 5 with two rows below it. Persons: a sex too long for its field, a name outside Windows-1252.
  ASSERT_TRUE(WriteWithOpenpyxl(
      path, QStringLiteral(
                "{'Families': [[1, ' 2', '3 '], [2, '12.0', 'abc', 'note'], [3, '1E3', 0], None, [9], [10]],"
                " 'Persons': [[1, 'Smith', 'Ann', None, None, None, 'Female'], [2, 'Łukasz', 'Jan']],"
                " 'Events': [[1, 'BIRT', 'abt 1850 é']],"
                " 'Repositories': [[7, 'Archive']]}")));
  const ImportResult r = Import(path, QStringLiteral("peer"));
  ASSERT_EQ(r.outcome, ImportResult::Outcome::Imported) << r.failure.detail.toStdString();
  const Tables t = ReadDatabase(folder, QStringLiteral("peer"));
  ASSERT_EQ(t[int(L::Families)].size(), 3);
  // The texts ' 2' and '3 ' become 2 and 3 without a remark, because blanks around a number are
  // allowed.
  EXPECT_EQ(t[int(L::Families)][0], RowOf(L::Families, {qint64(1), qint64(2), qint64(3)}));
  // '12.0' is a whole number and gives 12. 'abc' in cell C3 is none, so it is stored as 0 and
  // counted, while the rest of the row is kept.
  EXPECT_EQ(t[int(L::Families)][1], RowOf(L::Families, {qint64(2), qint64(12), qint64(0), QStringLiteral("note")}));
  // '1E3' in B4 is the second text stored as 0. The 0 beside it is a true number and is not
  // counted.
  EXPECT_EQ(t[int(L::Families)][2], RowOf(L::Families, {qint64(3), qint64(0), qint64(0)}));
  // The field for the sex holds one character, so 'Female' in G2 is cut to its first letter and
  // counted as a cut text.
  EXPECT_EQ(t[int(L::Persons)][0][6].toString(), "F");
  EXPECT_EQ(t[int(L::Persons)][1][1].toString(), "?ukasz");
  // The import raises the letters a to z of an event date to capitals but leaves the accented
  // letter as it is.
  EXPECT_EQ(t[int(L::Events)][0][2].toString(), "ABT 1850 é");
  const SheetReport& f = r.of(L::Families);
  // Families fill rows 2 to 4, row 5 is empty and ends the sheet, and the ids 9 and 10 in rows 6
  // and 7 are counted but not imported.
  EXPECT_EQ(f.posted, 3);
  EXPECT_EQ(f.endRow, 5);
  EXPECT_EQ(f.rowsAfterEnd, 2);
  EXPECT_EQ(f.zeroed, 2);
  EXPECT_EQ(f.firstZeroed, "C3");
  // The remarks follow the order of the sheets in the workbook, so Persons comes before Families
  // even though the families are imported first. Remarks with a count of zero are left out.
  EXPECT_EQ(ImportSummaryText(r, path, QStringLiteral("peer"), false),
            "The EXCEL file\n" + path +
                "\nhas been imported successfully.\n\nIt made reference to : \n- 3 families,\n- 2 individuals,\n- 1 "
                "event,\n- 0 sources,\n- 1 repository. \n\nYou can now open the database  \"peer.kfo\"\n\nRemarks:"
                "\n- sheet Persons: 1 text longer than its field was cut (in G2)."
                "\n- sheet Persons: 1 character that the database cannot hold was replaced by \"?\"."
                "\n- sheet Families: 2 non-empty rows after row 5 were not imported."
                "\n- sheet Families: 2 ids that are not whole numbers were stored as 0 (the first in C3).");
  EXPECT_EQ(ImportSummaryText(r, path, QStringLiteral("peer"), true),
            "Le fichier EXCEL\n\"" + path +
                "\" \na été importé.\n\nIl comprenait : \n- 3 familles,\n- 2 personnes,\n- 1 évenement,\n- 0 "
                "sources,\n- 1 conservatoire. \n\nVous pouvez à présent ouvrir la base  \"peer.kfo\"\n\nRemarques :"
                "\n- feuille Persons : 1 texte plus long que son champ a été coupé (en G2)."
                "\n- feuille Persons : 1 caractère que la base ne peut pas contenir a été remplacé par \"?\"."
                "\n- feuille Families : 2 lignes non vides après la ligne 5 n'ont pas été importées."
                "\n- feuille Families : 2 identifiants qui ne sont pas des nombres entiers ont été mis à 0 (le premier "
                "en C3).");
}

// An id that is no whole number is stored as 0; where a row before holds 0 already (the empty
// family), its row is left out and counted with the others, and the import goes on.
TEST_F(ExchangeFiles, AnIdThatIsNoWholeNumberNeverEndsTheImport) {
  if (!HavePython("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
  const QString path = books + QStringLiteral("zeroed.xlsx");
  ASSERT_TRUE(WriteWithOpenpyxl(
      path, QStringLiteral("{'Families': [[0], [1, 2, 3], ['1a', 4, 5], [2]],"
                           " 'Persons': [['p1', 'Roe'], [2, 'Doe'], ['p3', 'Poe']]}")));
  const ImportResult r = Import(path, QStringLiteral("zeroed"));
  ASSERT_EQ(r.outcome, ImportResult::Outcome::Imported) << r.failure.detail.toStdString();
  const Tables t = ReadDatabase(folder, QStringLiteral("zeroed"));
  // The ids 0, 1 and 2 remain. '1a' in row 4 turns into 0, which row 2 already holds, so that row
  // is left out with its 4 and 5.
  ASSERT_EQ(t[int(L::Families)].size(), 3);
  // The row written first wins: it still has its own zeros and not the values of the row that was
  // left out.
  EXPECT_EQ(t[int(L::Families)][0], RowOf(L::Families, {qint64(0), qint64(0), qint64(0)}));  // still empty
  EXPECT_EQ(t[int(L::Families)][2], RowOf(L::Families, {qint64(2), qint64(0), qint64(0)}));
  ASSERT_EQ(t[int(L::Persons)].size(), 2);
  // 'p1' is the first id to become 0 and is stored. 'p3' becomes 0 as well, finds the place taken
  // and is left out, so Roe stays and Poe is missing.
  EXPECT_EQ(t[int(L::Persons)][0][1].toString(), "Roe");
  EXPECT_EQ(r.of(L::Families).posted, 3);
  EXPECT_EQ(r.of(L::Persons).posted, 2);
  const QString summary = ImportSummaryText(r, path, QStringLiteral("zeroed"), false);
  EXPECT_TRUE(summary.contains("\n- sheet Families: 1 id that is not a whole number was stored as 0 (in A4)."))
      << summary.toStdString();
  // Both unreadable ids are counted, the stored one and the one whose row was left out, so two are
  // reported for a single row lost.
  EXPECT_TRUE(summary.contains("\n- sheet Persons: 2 ids that are not whole numbers were stored as 0 (the first in A2)."))
      << summary.toStdString();
  EXPECT_TRUE(ImportSummaryText(r, path, QStringLiteral("zeroed"), true)
                  .contains("\n- feuille Families : 1 identifiant qui n'est pas un nombre entier a été mis à 0 (en A4)."));
}

// The sheets' rows are written on a thread of their own; when the system refuses it, they are
// written as they are read, with the same tables and counts.
TEST_F(ExchangeFiles, AnImportWithoutThreadsGivesTheSameTables) {
  WriteDatabase(folder, QStringLiteral("bronte"), SampleTables());
  const QString path = books + QStringLiteral("bronte.xlsx");
  ASSERT_TRUE(ExportWorkbook(path, TablePaths(folder, QStringLiteral("bronte"))).ok());
  const ImportResult threaded = Import(path, QStringLiteral("threaded"));
  ASSERT_EQ(threaded.outcome, ImportResult::Outcome::Imported) << threaded.failure.detail.toStdString();
  // Declared outside the block so that the result outlives the thread limit, which must be lifted
  // before the rest of the test goes on.
  ImportResult alone;
  {
    ScopedThreadStartLimit none(0);
    alone = Import(path, QStringLiteral("alone"));
    // Shows that the import did ask for a thread and was refused. Without it the test could pass
    // although the path without threads was not taken.
    EXPECT_GT(none.refused(), 0);
  }
  ASSERT_EQ(alone.outcome, ImportResult::Outcome::Imported) << alone.failure.detail.toStdString();
  // Compares whole databases, so the rows written directly must match those written by the thread
  // in value and in order.
  EXPECT_EQ(ReadDatabase(folder, QStringLiteral("alone")), ReadDatabase(folder, QStringLiteral("threaded")));
  for (LogicalTable t : kAllTables) {
    EXPECT_EQ(alone.of(t).posted, threaded.of(t).posted);
    EXPECT_EQ(alone.of(t).endRow, threaded.of(t).endRow);
  }
  EXPECT_EQ(alone.of(L::Persons).posted, 3);
}

// A database of every table large enough that its later sheets are still being read while the
// first ones are shown: accents, memos with line ends and signs of XML, event dates in small letters.
Tables GeneratedTables(int persons) {
  // The "&" and the angle brackets have to be escaped in the sheet's XML and come back unchanged,
  // as must the accents and the apostrophe.
  static const char* const kSurnames[] = {"Brontë", "Gaskell", "Lefèvre", "O'Neill", "Dupont & fils", "<Anon>"};
  static const char* const kGiven[] = {"Émilie", "Anne", "Charlotte", "Patrick", "Élise Marie"};
  static const char* const kEvents[] = {"BIRT", "DEAT", "MARR", "BURI"};
  Tables t;
  for (int i = 1; i <= persons; ++i) {
    // The values are derived from i alone, so each call with the same number of persons gives the
    // same rows.
    db::Row p = RowOf(L::Persons, {qint64(i), QString::fromUtf8(kSurnames[i % 6]), QString::fromUtf8(kGiven[i % 5]), {}, {},
                                   {}, i % 2 ? QStringLiteral("F") : QStringLiteral("M"),
                                   QStringLiteral("%1 MAR %2").arg(i % 28 + 1).arg(1700 + i % 300)});
    // Every seventh person gets a note with a carriage return and also with the literal text
    // _x000D_, which is how the file format writes a carriage return. The two must stay apart on
    // the way out and back.
    if (i % 7 == 0) p[22] = QStringLiteral("Line %1\r\nand \"more\" <%2> & _x000D_ rest").arg(i).arg(i * 3);
    p[16] = qint64(i / 2);
    // The remainder plus one lies between 1 and the number of persons, so the father's id in field
    // 27 is always that of an existing row.
    p[27] = qint64((i * 7) % persons + 1);
    t[int(L::Persons)] << p;
  }
  // Two events for each person, stored in two rounds over all persons: with 1500 persons, k = 0
  // and k = 1500 both belong to person 1. The events are therefore not in the order of their
  // persons, and the dates begin with small letters that the import has to raise.
  for (int k = 0; k < persons * 2; ++k)
    t[int(L::Events)] << RowOf(L::Events, {qint64(k % persons + 1), QString::fromLatin1(kEvents[k / persons % 4]),
                                           QStringLiteral("abt %1").arg(1750 + k % 200), QStringLiteral("Haworth"),
                                           k % 5 ? QVariant() : QVariant(QStringLiteral("Note\r\n%1").arg(k))});
  for (int f = 1; f <= persons / 2; ++f)
    t[int(L::Families)] << RowOf(L::Families, {qint64(f), qint64(2 * f), qint64(2 * f + 1)});
  for (int m = 1; m <= 40; ++m)
    t[int(L::Multimedia)] << RowOf(L::Multimedia, {qint64(m), QStringLiteral("jpg"), QStringLiteral("C:\\pics\\%1.jpg").arg(m)});
  for (int r = 1; r <= 30; ++r) {
    t[int(L::Sources)] << RowOf(L::Sources, {qint64(r), QStringLiteral("Author %1").arg(r), QStringLiteral("Title é%1").arg(r)});
    t[int(L::Repositories)] << RowOf(L::Repositories, {qint64(r), QStringLiteral("Archive %1").arg(r)});
  }
  return t;
}

// What a user saw of an import beside its progress bar: the statuses and the counters, in order.
QStringList StatusesAndCounts(const RecordingUser& user) {
  // Progress values are left out, because only statuses and counters are expected to be the same
  // in each run; of the progress the tests ask just that it rises.
  QStringList out;
  for (const RecordingUser::Said& s : user.said()) {
    if (s.kind == RecordingUser::Said::Status) out << s.text;
    else if (s.kind == RecordingUser::Said::Count) out << QStringLiteral("%1=%2").arg(s.counter).arg(s.value);
  }
  return out;
}

// Asks for the stop once a counter has shown a value (a row in the middle of a sheet).
class StopAtCountUser : public RecordingUser {
 public:
  StopAtCountUser(int counter, int value) : counter_(counter), value_(value) {}
  void SetCount(int counter, int value) override {
    // The count is recorded before the stop is set, so the value that caused the stop is the last
    // one in the record.
    RecordingUser::SetCount(counter, value);
    if (counter == counter_ && value >= value_) stop_ = true;
  }
  // Once set, the stop stays set, so it does not matter how long after the count the import asks.
  // A stop that the base class was told to make still works.
  bool AbortPending() const override { return RecordingUser::AbortPending() || stop_; }

 private:
  int counter_, value_;
  bool stop_ = false;
};

// The sheets after the first are read on threads of their own, each with a reader of its own.
// Whichever threads the system refuses (none, all, or some of the sheets' and their helpers'), the
// database, the sheets' reports and what the user saw are those of an import on one thread; a stop
// in the middle of a sheet read ahead ends the import there and leaves no file.
TEST_F(ExchangeFiles, SheetsReadSideBySideGiveWhatOneThreadGives) {
  // 1500 persons give 3000 events and 750 families, enough for several sheets to be in work at
  // once.
  WriteDatabase(folder, QStringLiteral("big"), GeneratedTables(1500));
  const QString path = books + QStringLiteral("big.xlsx");
  ASSERT_TRUE(ExportWorkbook(path, TablePaths(folder, QStringLiteral("big"))).ok());
  const QStringList before = FilesIn(folder);
  const auto same = [](const ImportResult& a, const ImportResult& b) {
    for (LogicalTable t : kAllTables) {
      SCOPED_TRACE(LogicalTableName(t).toStdString());
      EXPECT_EQ(a.of(t).posted, b.of(t).posted);
      EXPECT_EQ(a.of(t).endRow, b.of(t).endRow);
      EXPECT_EQ(a.of(t).rowsAfterEnd, b.of(t).rowsAfterEnd);
      // The three remark counts are compared as one sum, while posted rows, end row and rows after
      // the end are compared one by one.
      EXPECT_EQ(a.of(t).cut + a.of(t).zeroed + a.of(t).replaced, b.of(t).cut + b.of(t).zeroed + b.of(t).replaced);
    }
  };
  // An import with `allowed` thread starts (-1: all), its tables read back, its files removed.
  const auto importWith = [&](int allowed, RecordingUser& user, Tables* tables) {
    ImportResult r;
    {
      // The optional leaves the limit out altogether for -1. It lives only in this block, so
      // reading the tables back is not subject to it.
      std::optional<ScopedThreadStartLimit> limit;
      if (allowed >= 0) limit.emplace(allowed);
      r = Import(path, QStringLiteral("copy"), &user);
    }
    if (r.outcome == ImportResult::Outcome::Imported) {
      if (tables) *tables = ReadDatabase(folder, QStringLiteral("copy"));
      // Only an import that succeeded has files to remove. They must go so that the next run can
      // use the name "copy" again and the folder can be compared with its first state.
      for (const QString& f : r.files.tableFiles) QFile::remove(f);
      QFile::remove(r.files.descriptor);
    }
    return r;
  };
  // The import with no thread at all is the measure for the runs that follow: its tables, its
  // reports and what its user saw.
  RecordingUser aloneUser;
  Tables want;
  const ImportResult alone = importWith(0, aloneUser, &want);
  ASSERT_EQ(alone.outcome, ImportResult::Outcome::Imported) << alone.failure.detail.toStdString();
  EXPECT_EQ(alone.of(L::Persons).posted, 1500);
  EXPECT_EQ(alone.of(L::Events).posted, 3000);
  EXPECT_EQ(want[int(L::Persons)].size(), 1500);
  // Each limit lets that many thread starts through and refuses the later ones, so the point at
  // which the import has to do the work itself moves from run to run. -1 sets no limit.
  for (const int allowed : {-1, 1, 2, 3, 5, 8, 13}) {
    SCOPED_TRACE(testing::Message() << "threads allowed: " << allowed);
    RecordingUser user;
    Tables got;
    const ImportResult r = importWith(allowed, user, &got);
    ASSERT_EQ(r.outcome, ImportResult::Outcome::Imported) << r.failure.detail.toStdString();
    EXPECT_TRUE(got == want);
    same(r, alone);
    // Sheets may be read ahead, but the user must see them one after the other, with the same
    // statuses and counts as on one thread.
    EXPECT_EQ(StatusesAndCounts(user), StatusesAndCounts(aloneUser));
    EXPECT_TRUE(user.ProgressRises());
  }
  EXPECT_EQ(FilesIn(folder), before);

  const struct {
    // The stops lie at the first row, inside a sheet and, with 1500 persons, at the very last row
    // of one. By then later sheets may already have been read, and none of that may show.
    int counter, value;  // the stop: persons 1, events 2, sources 3
  } stops[] = {{1, 1}, {1, 700}, {1, 1500}, {2, 1}, {2, 2000}, {3, 15}};
  for (const auto& stop : stops) {
    SCOPED_TRACE(testing::Message() << "stop at counter " << stop.counter << " = " << stop.value);
    StopAtCountUser inTurn(stop.counter, stop.value), ahead(stop.counter, stop.value);
    // The same stop with no threads and with all of them. Both must name the same sheet and row,
    // so the place of a stop is that of the row shown and not of the row read.
    const ImportResult a = importWith(0, inTurn, nullptr);
    const ImportResult b = importWith(-1, ahead, nullptr);
    EXPECT_EQ(b.outcome, ImportResult::Outcome::Aborted);
    EXPECT_EQ(a.outcome, ImportResult::Outcome::Aborted);
    EXPECT_EQ(b.failure.sheet, a.failure.sheet);
    EXPECT_EQ(b.failure.row, a.failure.row);
    // No further row of the sheet is counted once the stop has been asked for, even if it was
    // already read.
    EXPECT_EQ(ahead.counts(stop.counter).last(), stop.value);
    EXPECT_EQ(StatusesAndCounts(ahead), StatusesAndCounts(inTurn));
    EXPECT_EQ(FilesIn(folder), before);
  }
}

TEST_F(ExchangeFiles, AFailedOrAbortedImportLeavesNoFiles) {
  if (!HavePython("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
  const QString dup = books + QStringLiteral("dup.xlsx");
  // With the captions in row 1, the second 2 stands in row 4 and the first one in row 3.
  ASSERT_TRUE(WriteWithOpenpyxl(dup, QStringLiteral("{'Families': [[1], [2], [2]]}")));
  ImportResult r = Import(dup, QStringLiteral("dup"));
  EXPECT_EQ(r.outcome, ImportResult::Outcome::Failed);
  EXPECT_EQ(r.failure.sheet, "Families");
  EXPECT_EQ(r.failure.row, 4);
  EXPECT_FALSE(r.failure.detail.isEmpty());
  EXPECT_TRUE(FilesIn(folder).isEmpty());
  EXPECT_TRUE(ImportFailureText(r, dup, false).startsWith("The EXCEL file\n" + dup + "\ncould not be imported (sheet Families, row 4):\n"));
  // The id used twice is named with its row and the row that holds it first, in both languages.
  EXPECT_EQ(r.failure.id, 2);
  EXPECT_EQ(r.failure.firstRow, 3);
  EXPECT_EQ(ImportFailureText(r, dup, false),
            "The EXCEL file\n" + dup +
                "\ncould not be imported (sheet Families, row 4):\nthe id 2 of row 4 is already that of row 3.\n\nThe "
                "files of the new database were removed.");
  EXPECT_EQ(ImportFailureText(r, dup, true),
            "Le fichier EXCEL\n" + dup +
                "\nn'a pas pu être importé (feuille Families, ligne 4) :\nl'identifiant 2 de la ligne 4 est déjà celui "
                "de la ligne 3.\n\nLes fichiers de la nouvelle base ont été supprimés.");
  // Ids are compared after their conversion: ' 5 ' is 5 and repeats row 2, and '2.0' is 2 and
  // repeats row 3.
  const struct {
    const char* sheets;
    const char* sheet;
    qint64 id;
    int row, firstRow;
  } twice[] = {
      {"{'Persons': [[5], [7], [' 5 ']]}", "Persons", 5, 4, 2},
      {"{'Sources': [[1], [2], [3], ['2.0']]}", "Sources", 2, 5, 3},
      // An id stored as 0 holds 0 as any other: a 0 written after it is the one used twice.
      {"{'Families': [['x'], [0]]}", "Families", 0, 3, 2},
  };
  // A failed import leaves no database, so each round can use the name "twice" again; the workbook
  // is written over.
  for (const auto& c : twice) {
    SCOPED_TRACE(c.sheets);
    const QString path = books + QStringLiteral("twice.xlsx");
    ASSERT_TRUE(WriteWithOpenpyxl(path, QString::fromLatin1(c.sheets)));
    const ImportResult t = Import(path, QStringLiteral("twice"));
    EXPECT_EQ(t.outcome, ImportResult::Outcome::Failed);
    EXPECT_EQ(t.failure.sheet, c.sheet);
    EXPECT_EQ(t.failure.row, c.row);
    EXPECT_EQ(t.failure.id, c.id);
    EXPECT_EQ(t.failure.firstRow, c.firstRow);
    EXPECT_TRUE(FilesIn(folder).isEmpty());
  }

  const QString ok = books + QStringLiteral("ok.xlsx");
  ASSERT_TRUE(WriteWithOpenpyxl(ok, QStringLiteral("{'Families': [[1], [2]], 'Persons': [[1], [2], [3]]}")));
  RecordingUser user;
  // The first status belongs to the families and the second to the persons. The stop is noticed
  // after the first person, so the families and one person were already written and have to be
  // removed again.
  user.AbortAfterStatuses(2);  // at the first person
  r = Import(ok, QStringLiteral("ok"), &user);
  EXPECT_EQ(r.outcome, ImportResult::Outcome::Aborted);
  EXPECT_EQ(user.counts(1), QVector<int>{1});
  EXPECT_TRUE(FilesIn(folder).isEmpty());

  // A database of the same name that exists already is never touched.
  WriteDatabase(folder, QStringLiteral("ok"), SampleTables());
  const QStringList before = FilesIn(folder);
  r = Import(ok, QStringLiteral("ok"));
  // The clean-up after a failure removes files, so it is checked here that it leaves alone those
  // that this import did not make: the list of files and the three persons are as before.
  EXPECT_EQ(r.outcome, ImportResult::Outcome::CreateFailed);
  EXPECT_EQ(FilesIn(folder), before);
  EXPECT_EQ(ReadDatabase(folder, QStringLiteral("ok"))[int(L::Persons)].size(), 3);
}

// The progress shown while the persons counter stood at two (the second person's own, then the
// reading's through what follows it); asks for the stop once it has moved five times there.
class BlankRunUser : public RecordingUser {
 public:
  // Off for the round that reads the sheet through, on for the one that stops in it.
  bool stopInTheRun = false;
  // Goes through the record with a flag: it is on from the moment the persons counter, number 1,
  // shows 2, and off at the next status or the next value of that counter. The progress values in
  // between are collected, so for the counts 1, 2, 3 only those between 2 and 3 are returned.
  QVector<int> BlankRun() const {
    QVector<int> out;
    bool in = false;
    for (const Said& s : said()) {
      if (s.kind == Said::Status || (s.kind == Said::Count && s.counter == 1)) in = s.kind == Said::Count && s.value == 2;
      else if (in && s.kind == Said::Progress) out << s.value;
    }
    return out;
  }
  bool AbortPending() const override {
    // The base class is asked first on each call, whatever the run of blanks says, so its own
    // count of polls stays right.
    const bool asked = RecordingUser::AbortPending();
    return asked || (stopInTheRun && BlankRun().size() >= 5);
  }
};

// A persons sheet that inflates to megabytes of blanks after its second row: the progress moves
// through them while no row is posted, and an abort asked for there stops the import, which leaves
// no file behind.
TEST_F(ExchangeFiles, ALongRunOfBlanksShowsProgressAndTakesTheAbort) {
  WriteDatabase(folder, QStringLiteral("bronte"), SampleTables());
  const QString path = books + QStringLiteral("blanks.xlsx");
  ASSERT_TRUE(ExportWorkbook(path, TablePaths(folder, QStringLiteral("bronte"))).ok());
  {
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), 0, &code);
    ASSERT_NE(za, nullptr);
    const char* part = "xl/worksheets/sheet1.xml";  // Persons, the first sheet
    const zip_int64_t index = zip_name_locate(za, part, 0);
    ASSERT_GE(index, 0);
    zip_stat_t st;
    // The size given is that of the part when inflated, which is the length that the buffer needs
    // and that the read must return.
    ASSERT_EQ(zip_stat_index(za, zip_uint64_t(index), 0, &st), 0);
    QByteArray xml(qsizetype(st.size), '\0');
    zip_file_t* in = zip_fopen_index(za, zip_uint64_t(index), 0);
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(zip_fread(in, xml.data(), st.size), zip_int64_t(st.size));
    zip_fclose(in);
    // Row 4 holds the third person, after the captions and two persons. Blanks between two rows
    // have no meaning in the XML, so the sheet keeps its content and only takes longer to read.
    const qsizetype third = xml.indexOf("<row r=\"4\"");
    ASSERT_GT(third, 0);
    // 24 MiB of spaces and 4 MiB of line feeds, 28 MiB in all, which compress to very little in
    // the archive.
    xml.insert(third, QByteArray(24 << 20, ' ') + QByteArray(4 << 20, '\n'));
    // The last argument 0 leaves the buffer with the caller. libzip reads it only when the archive
    // is closed, so xml must live until after zip_close, as it does in this block.
    zip_source_t* src = zip_source_buffer(za, xml.constData(), zip_uint64_t(xml.size()), 0);
    ASSERT_GE(zip_file_replace(za, zip_uint64_t(index), src, 0), 0);
    ASSERT_EQ(zip_close(za), 0);
  }
  const QStringList before = FilesIn(folder);
  // The full read comes first and has its files removed, so the aborted round finds the folder as
  // it was and can use the same name.
  for (const bool abort : {false, true}) {
    SCOPED_TRACE(abort ? "aborted in the blanks" : "read through");
    BlankRunUser user;
    user.stopInTheRun = abort;
    const ImportResult r = Import(path, QStringLiteral("blanks"), &user);
    const QVector<int> run = user.BlankRun();
    // Fewer than five steps would mean that the bar stood still during the blanks; the stop in the
    // second round also waits for the fifth.
    ASSERT_GE(run.size(), 5);
    EXPECT_TRUE(std::is_sorted(run.begin(), run.end()));
    EXPECT_GT(run.last(), run.first());
    if (abort) {
      EXPECT_EQ(r.outcome, ImportResult::Outcome::Aborted);
      // The third person, behind the blanks, was not reached.
      EXPECT_EQ(user.counts(1).last(), 2);
      // The stop was taken well inside the run and not after all the blanks had been read.
      EXPECT_LT(run.last(), 90);
      EXPECT_EQ(FilesIn(folder), before);
    } else {
      ASSERT_EQ(r.outcome, ImportResult::Outcome::Imported) << r.failure.detail.toStdString();
      EXPECT_EQ(r.of(L::Persons).posted, 3);
      EXPECT_EQ(user.counts(1).last(), 3);
      // The blanks are nearly all of the sheet: the progress crossed them.
      EXPECT_GT(run.last() - run.first(), 80);
      for (const QString& f : r.files.tableFiles) QFile::remove(f);
      QFile::remove(r.files.descriptor);
    }
  }
}

TEST_F(ExchangeFiles, ALegacyWorkbookThatXlwtWritesImports) {
  if (!HavePython("xlwt")) GTEST_SKIP() << "python3-xlwt is not installed";
  const QString path = books + QStringLiteral("1850 census.xls");
  QProcess p;
  // The sheets have captions only, apart from Persons, whose ids come once as a number and once as
  // the text '2', with 2.0 as the father's id in column 27.
  p.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import sys, xlwt\nwb = xlwt.Workbook(encoding='utf-8')\n"
                          "for n in ['Persons','Events','Families','Multimedia','Sources','Repositories']:\n"
                          "    ws = wb.add_sheet(n)\n    ws.write(0, 0, n + ' id')\n"
                          "    if n == 'Persons':\n"
                          "        ws.write(1, 0, 1); ws.write(1, 1, 'Brontë'); ws.write(1, 27, 2.0)\n"
                          "        ws.write(2, 0, '2'); ws.write(2, 1, 'Branwell')\n"
                          "wb.save(sys.argv[1])\n"),
           path});
  ASSERT_TRUE(p.waitForFinished(60000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  // The file name begins with a digit and could not name a database, so the name is given here as
  // the prompt of the main window would supply it.
  const ImportResult r = Import(path, QStringLiteral("Census_1850"));
  ASSERT_EQ(r.outcome, ImportResult::Outcome::Imported) << r.failure.detail.toStdString();
  const Tables t = ReadDatabase(folder, QStringLiteral("Census_1850"));
  ASSERT_EQ(t[int(L::Persons)].size(), 2);
  EXPECT_EQ(t[int(L::Persons)][0][1].toString(), "Brontë");
  // Numbers in an .xls may be stored as floating point, so 2.0 has to arrive as the whole number
  // 2.
  EXPECT_EQ(t[int(L::Persons)][0][27].toLongLong(), 2);
  EXPECT_EQ(t[int(L::Persons)][1][0].toLongLong(), 2);
}

// Our workbook of many persons with long notes, saved as .xls by LibreOffice Calc, imports to the same
// persons: notes longer than a record of the format, letters stored two bytes each and hundreds of
// shared strings.
TEST_F(ExchangeFiles, OurWorkbookSavedAsXlsByLibreOfficeImportsWhole) {
  if (!HaveCommand(QStringLiteral("soffice"))) GTEST_SKIP() << "soffice is not installed";
  Tables tables = SampleTables();
  QVector<db::Row>& persons = tables[int(L::Persons)];
  // The phrase contains the oe ligature and the euro sign, which lie outside Latin-1, so the .xls
  // cannot store these notes with one byte for each letter. Windows-1252 has both, so the database
  // can hold them.
  const QString phrase = QString::fromUtf8("Hélène de Besançon, François à Zürich, œuvre à 5 € ");
  for (int id = 10; id < 700; ++id) {
    db::Row p = RowOf(L::Persons, {qint64(id), QStringLiteral("Sur%1").arg(id % 211), QStringLiteral("Given %1").arg(id)});
    // The multiples of 25 from 25 to 675 get a long note, which makes the 27 that are counted at
    // the end.
    if (id % 25 == 0) {
      // Spreads the lengths between 9000 and 30999: id 25 gives 197975 % 22000 = 21975 and so
      // 30975 characters. With the id added at the end the notes stay below the 32767 that a cell
      // can hold, so the export cuts none.
      const int n = 9000 + (id * 7919) % 22000;
      p[22] = phrase.repeated(n / phrase.size() + 1).left(n) + QStringLiteral(" #%1").arg(id);
    } else if (id % 3 == 0) {
      p[22] = QStringLiteral("Note of %1").arg(id);
    }
    persons << p;
  }
  WriteDatabase(folder, QStringLiteral("royal"), tables);
  const QString xlsx = books + QStringLiteral("royal.xlsx");
  ASSERT_TRUE(ExportWorkbook(xlsx, TablePaths(folder, QStringLiteral("royal"))).ok());
  // A profile of its own inside the test's home keeps the conversion apart from the settings of
  // the user and from an office that is already running.
  const QString profile = QStringLiteral("-env:UserInstallation=file://") + home.path() + QStringLiteral("profile");
  QProcess office;
  office.start(QStringLiteral("soffice"), {profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                           QStringLiteral("xls"), QStringLiteral("--outdir"), books, xlsx});
  ASSERT_TRUE(office.waitForFinished(300000)) << "soffice did not finish";
  const QString xls = books + QStringLiteral("royal.xls");
  // The converted file is what counts, so its presence is checked and the error output of the
  // program is shown if it is missing.
  ASSERT_TRUE(QFile::exists(xls)) << office.readAllStandardError().toStdString();

  const ImportResult imported = Import(xls, QStringLiteral("royal_xls"));
  ASSERT_EQ(imported.outcome, ImportResult::Outcome::Imported) << imported.failure.detail.toStdString();
  const QVector<db::Row> back = ReadDatabase(folder, QStringLiteral("royal_xls"))[int(L::Persons)];
  const QVector<db::Row> want = ReadDatabase(folder, QStringLiteral("royal"))[int(L::Persons)];
  ASSERT_EQ(back.size(), want.size());
  int longNotes = 0;
  for (int r = 0; r < want.size(); ++r) {
    // The id, surname, given name and note, which are the fields that the generated persons fill.
    for (int f : {0, 1, 2, 22}) {
      // Calc keeps a line break of a cell as a line feed alone when it saves an .xls.
      const QString stored = want[r][f].toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      ASSERT_EQ(back[r][f].toString().toStdString(), stored.toStdString())
          << "person " << want[r][0].toLongLong() << " field " << f;
    }
    // 8224 bytes are the most that one record of an .xls holds, so a longer text must continue in
    // further records. The comparison adds 1 for each such note.
    longNotes += want[r][22].toString().size() > 8224;
  }
  // Makes sure that the long notes really were in the database that was compared, and that none
  // was shortened on the way.
  EXPECT_EQ(longNotes, 27);
}

TEST_F(ExchangeFiles, TheExportRefusesAFolderThatTakesNoFile) {
  WriteDatabase(folder, QStringLiteral("bronte"), SampleTables());
  // The folder "missing" is not there and is not made by the export, so no file can be created in
  // it. The detail has to name the path, because the message shown to the user is built from it.
  const ExportResult r = ExportWorkbook(home.path() + QStringLiteral("missing/bronte.xlsx"),
                                        TablePaths(folder, QStringLiteral("bronte")));
  EXPECT_EQ(r.outcome, ExportResult::Outcome::WriteFailed);
  EXPECT_TRUE(r.detail.contains(QLatin1String("missing"))) << r.detail.toStdString();
}

}  // namespace
}  // namespace kf::test
