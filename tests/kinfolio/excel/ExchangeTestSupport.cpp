/*
 * Builds fixture rows for the exchange tests, puts them into table files and reads them back, and
 * makes workbooks through a Python child process. Rows are positional: a value's index is its
 * field, and a table's index in the arrays is its LogicalTable value, so rows, paths and files
 * line up without names. A database has to be written before it is read, because both steps open
 * the files at the same computed paths.
 */
#include "ExchangeTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "kinfolio/app/common/DatabaseFiles.h"
#include "support/TestSupport.h"

namespace kf::test {

db::Row RowOf(LogicalTable t, const QVariantList& values) {
  db::Row row(TableLayout(t).fields.size());
  // The second bound drops values past the table's last field, so the row keeps the table's width.
  for (int i = 0; i < values.size() && i < row.size(); ++i) row[i] = values[i];
  return row;
}

Tables SampleTables() {
  using L = LogicalTable;
  const QString memo = QStringLiteral("First line\r\nSecond line & <more> \"quoted\" 'single'");
  Tables t;
  db::Row p1 = RowOf(L::Persons, {qint64(1), QStringLiteral("Brontë"), QStringLiteral("Émilie Jane"), QStringLiteral("Dr"),
                                  QStringLiteral("Jr"), QStringLiteral("Em"), QStringLiteral("F"),
                                  QStringLiteral("12 MAR 1920"), QStringLiteral("Thornton, Yorkshire")});
  p1[16] = qint64(2);                  // Famc
  p1[22] = memo;                       // Note
  p1[23] = QStringLiteral("0012");     // Source, digits as text
  // Fields 27 and 28 are the father and mother ids, counting the Persons captions below from 0.
  // They agree with field 16: family 2 has husband 3 and wife 4.
  p1[27] = qint64(3);
  p1[28] = qint64(4);
  t[int(L::Persons)] = {RowOf(L::Persons, {qint64(3), QStringLiteral("Brontë"), QStringLiteral("Patrick"), {}, {}, {},
                                           QStringLiteral("M")}),
                        p1, RowOf(L::Persons, {qint64(4), QStringLiteral("Branwell"), QStringLiteral("Maria")})};
  t[int(L::Families)] = {RowOf(L::Families, {qint64(0), qint64(0), qint64(0)}),
                         RowOf(L::Families, {qint64(2), qint64(3), qint64(4), memo})};
  t[int(L::Events)] = {RowOf(L::Events, {qint64(4), QStringLiteral("BIRT"), QStringLiteral("15 APR 1783")}),
                       RowOf(L::Events, {qint64(1), QStringLiteral("BIRT"), QStringLiteral("30 JUL 1818"),
                                         QStringLiteral("Thornton"), memo, QStringLiteral("1"), qint64(0),
                                         QStringLiteral("Naissance")}),
                       RowOf(L::Events, {qint64(3), QStringLiteral("MARR"), QStringLiteral("29 DEC 1812"), {}, {}, {},
                                         qint64(4)}),
                       RowOf(L::Events, {qint64(1), QStringLiteral("DEAT"), QStringLiteral("19 DEC 1848")})};
  t[int(L::Multimedia)] = {RowOf(L::Multimedia, {qint64(3), QStringLiteral("jpg"), QStringLiteral("C:\\pics\\patrick.jpg"),
                                                 QStringLiteral("Portrait")}),
                           RowOf(L::Multimedia, {qint64(1), QStringLiteral("txt"), QStringLiteral("notes.txt")})};
  // The fourth value is a repository id held as text: "1" matches the integer id 1 of the
  // repository below, as the "1" in person 1's birth event matches this source.
  t[int(L::Sources)] = {RowOf(L::Sources, {qint64(1), QStringLiteral("Gaskell"), QStringLiteral("Life"), QStringLiteral("1"),
                                           QStringLiteral("texte"), QStringLiteral("LCB"), QStringLiteral("The Life"), memo})};
  t[int(L::Repositories)] = {RowOf(L::Repositories, {qint64(1), QStringLiteral("Parsonage"), QStringLiteral("Haworth"),
                                                     QStringLiteral("01535 642323")})};
  return t;
}

// The parts are joined as they are, so the folder must end with a separator: "/x" and "A" would
// give a path starting with "/xA".
std::array<QString, 6> TablePaths(const QString& folder, const QString& name) {
  std::array<QString, 6> out;
  for (LogicalTable t : kAllTables) out[int(t)] = folder + name + TableSuffix(t) + QStringLiteral(".db");
  return out;
}

void WriteDatabase(const QString& folder, const QString& name, const Tables& tables) {
  DatabaseFileSet files;
  const CreateResult r = CreateDatabaseFiles(BuildProgramDir(), folder, name, files);
  // A failed assertion returns from this function alone; the caller runs on unless it checks for a
  // fatal failure itself.
  ASSERT_TRUE(r.ok()) << r.file.toStdString();
  const auto paths = TablePaths(folder, name);
  for (LogicalTable t : kAllTables) {
    auto f = db::OpenParadoxTable(paths[int(t)]);
    f->beginBatch();
    for (const db::Row& row : tables[int(t)]) f->insertRow(row);
    f->commitBatch();
  }
}

Tables ReadDatabase(const QString& folder, const QString& name) {
  Tables out;
  const auto paths = TablePaths(folder, name);
  for (LogicalTable t : kAllTables) out[int(t)] = db::OpenParadoxTable(paths[int(t)])->readAll();
  return out;
}

bool HavePython(const char* module) {
  // The file check comes first, so no process is started without the interpreter. A missing module
  // makes the import exit with a nonzero code, which counts as false.
  return QFile::exists(QStringLiteral("/usr/bin/python3")) &&
         QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import ") + module}) == 0;
}

bool WriteWithOpenpyxl(const QString& path, const QString& sheetsPython) {
  // The argument replaces %1 and must be a dict literal, since the script calls rows.get on it. A
  // sheet it lacks gets its captions only, and None leaves a blank row: {'Families': [[1,2,3],
  // None, [4,5,6]]} puts family 1 in row 2 and family 4 in row 4.
  const QString script = QStringLiteral(
      "import sys, openpyxl\n"
      "captions = {'Persons': ['Person id','Surname','Given','Prefix','Suffix','Nickname','Sex','Birth date',"
      "'Birth place','Death date','Death place','Burial date','Burial place','Afn','Ssn','Reference','Famc',"
      "'Change date','Description','Residence','Residence date','Residence place','Note','Source','Form object',"
      "'Identity picture','Caption picture','Father id','Mother id'],"
      " 'Events': ['Person id','Event','Date','Place','Note','Source','Spouse id','Text'],"
      " 'Families': ['Family id','Husband id','Wife id','Note'],"
      " 'Multimedia': ['Person id','Form','File_name','Title','Note'],"
      " 'Sources': ['Source id','Author','Publication','Repository','Texte','Abbreviation','Title','Note'],"
      " 'Repositories': ['Repository id','Name','Address','Phone']}\n"
      "rows = %1\n"
      "wb = openpyxl.Workbook()\n"
      "wb.remove(wb.active)\n"
      "for name in ['Persons','Events','Families','Multimedia','Sources','Repositories']:\n"
      "    ws = wb.create_sheet(name)\n"
      "    ws.append(captions[name])\n"
      "    for r in rows.get(name, []):\n"
      "        if r is None:\n"
      "            ws.append([])\n"
      "        else:\n"
      "            ws.append(r)\n"
      "wb.save(sys.argv[1])\n")
                             .arg(sheetsPython);
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
  // The wait also fails when Python cannot start. After a timeout of two minutes, the destructor
  // of p kills the child.
  if (!p.waitForFinished(120000) || p.exitCode() != 0) {
    // ADD_FAILURE records the error without returning, which a bool function needs; the ASSERT
    // macros compile only in void ones.
    ADD_FAILURE() << p.readAllStandardError().toStdString();
    return false;
  }
  return true;
}

}  // namespace kf::test
