// The public sample files: import, export, the grammar checker and gramps as peers, and the round trip
// import -> export -> import.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "GedcomTestUtil.h"
#include "support/TestSupport.h"

namespace kf::gedcom {
namespace {

using test::Import;
using test::ImportResult;
using test::ReadAll;

QStringList SampleFiles() {
  QStringList files, names;
  const QDir dir(kf::test::TestDataDir() + QStringLiteral("gedcom/"));
  for (const QString& n : dir.entryList({QStringLiteral("*.ged")}, QDir::Files, QDir::Name)) {
    files << dir.filePath(n);
    names << n;
  }
  // A test data folder beside the checkout adds the files the project does not hold.
  if (const QString extra = kf::test::ExtraTestDataDir(); !extra.isEmpty()) {
    const QDir more(extra + QStringLiteral("gedcom/"));
    for (const QString& n : more.entryList({QStringLiteral("*.ged")}, QDir::Files, QDir::Name))
      if (!names.contains(n)) files << more.filePath(n);
  }
  for (const char* extra : {"/usr/share/doc/libgedcom-perl/examples/royal.ged",
                            "/usr/share/doc/gramps/example/gedcom/sample.ged"})
    if (QFileInfo::exists(QString::fromLatin1(extra))) files << QString::fromLatin1(extra);
  return files;
}

// Records of one type in a GEDCOM file, counted on its level-0 lines.
int CountRecords(const QByteArray& bytes, const char* type) {
  const QRegularExpression re(QStringLiteral("^[ \\t]*0[ \\t]+@[^@\\n]+@[ \\t]+%1[ \\t\\r]*$").arg(QLatin1String(type)),
                              QRegularExpression::MultilineOption);
  return int(QString::fromLatin1(bytes).count(re));
}

// Every row of a table as one text, sorted: two tables hold the same rows when these are equal.
// Events of no one (a family event of a family without husband and wife) are left out: the export
// has no record to write them in.
std::vector<std::string> RowTexts(LogicalTable t, const QVector<db::Row>& rows) {
  std::vector<std::string> out;
  for (const db::Row& r : rows) {
    if (t == LogicalTable::Events && RowNumber(r, ef::Person_id) == 0 && RowNumber(r, ef::Spouse) == 0) continue;
    QStringList f;
    for (const QVariant& v : r) f << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    out.push_back(f.join(QLatin1Char('|')).toStdString());
  }
  std::sort(out.begin(), out.end());
  return out;
}

void ExpectSameRows(LogicalTable t, const QVector<db::Row>& got, const QVector<db::Row>& want) {
  const auto a = RowTexts(t, got), b = RowTexts(t, want);
  EXPECT_EQ(a.size(), b.size()) << LogicalTableName(t).toStdString();
  const auto diff = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (diff.first != a.end() || diff.second != b.end())
    ADD_FAILURE() << LogicalTableName(t).toStdString() << " differs:\n got  "
                  << (diff.first != a.end() ? *diff.first : "<end>") << "\n want "
                  << (diff.second != b.end() ? *diff.second : "<end>");
}

// The errors of a gramps import report, less those that come from gramps itself: it reads
// "1 CHAR ANSI" as Latin-1 and flags every Windows-1252 letter from 80 to 9F (curly quotes, dashes),
// and it flags every object whose file is not on this machine ("Could not import" its path).
int GrampsErrors(const QString& err, QString* rest) {
  const QRegularExpression count(QStringLiteral("GEDCOM import report: (\\d+) errors detected"));
  const auto m = count.match(err);
  if (err.contains(QLatin1String("GEDCOM import report: No errors detected"))) return 0;
  if (!m.hasMatch()) return -1;
  const int all = m.captured(1).toInt();
  const int c1 = int(err.count(QLatin1String("DEL or C1 control chars in line did you mean CHAR cp1252")));
  const int missingFiles = int(err.count(QLatin1String("Could not import ")));
  *rest = err.mid(m.capturedStart());
  return all - c1 - missingFiles;
}

// A gramps run (import a file, export what it read) started in the background.
struct GrampsRun {
  QString label;
  QString exportPath;
  std::unique_ptr<QTemporaryDir> home;
  std::unique_ptr<QProcess> process;
  int expectedPersons = 0, expectedFamilies = 0;
};

void StartGramps(GrampsRun& run, const QString& input, const QString& output) {
  run.home = std::make_unique<QTemporaryDir>();
  run.exportPath = output;
  run.process = std::make_unique<QProcess>();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), run.home->path());
  env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
  run.process->setProcessEnvironment(env);
  run.process->start(QStringLiteral("gramps"), {QStringLiteral("-y"), QStringLiteral("-i"), input,
                                               QStringLiteral("-e"), output});
}

TEST(GedcomSamples, ImportExportRoundTripAndPeers) {
  // The public sample files come with the shared data beside the checkout.
  if (!QFileInfo::exists(kf::test::TestDataDir() + QStringLiteral("gedcom/")))
    GTEST_SKIP() << "no sample files in " << kf::test::TestDataDir().toStdString();
  const QStringList files = SampleFiles();
  ASSERT_GE(files.size(), 8) << "sample files missing in " << kf::test::TestDataDir().toStdString();
  QTemporaryDir tmp;
  const bool haveGramps = kf::test::HaveCommand(QStringLiteral("gramps"));
  const bool havePerl = kf::test::HaveCommand(QStringLiteral("perl"));
  std::vector<GrampsRun> runs;

  for (const QString& path : files) {
    SCOPED_TRACE(path.toStdString());
    const QString name = QFileInfo(path).completeBaseName();
    const QByteArray original = ReadAll(path);
    const ImportResult first = Import(original);
    ASSERT_TRUE(first.report.ok) << first.report.errorEn.toStdString();
    const int persons = CountRecords(original, "INDI"), families = CountRecords(original, "FAM");
    EXPECT_EQ(first.report.persons, persons);
    EXPECT_EQ(first.report.families, families);  // the file's families, not the empty family
    EXPECT_TRUE(first.report.trailerSeen);

    const ExportResult exported = WriteGedcom(first.tables, test::TestExportOptions());
    ASSERT_FALSE(exported.bytes.isEmpty());
    EXPECT_EQ(exported.report.charsReplaced, 0);
    const QString out = tmp.filePath(name + QStringLiteral("_export.ged"));
    {
      QFile f(out);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(exported.bytes);
    }
    EXPECT_EQ(CountRecords(exported.bytes, "INDI"), persons);
    EXPECT_EQ(CountRecords(exported.bytes, "FAM"), families);

    // Our export read back gives the same rows.
    const ImportResult again = Import(exported.bytes);
    ASSERT_TRUE(again.report.ok);
    EXPECT_EQ(again.report.charset, Charset::Cp1252);
    for (LogicalTable t : kAllTables)
      ExpectSameRows(t, again.tables.of(t), first.tables.of(t));

    if (havePerl) {
      QProcess lint;
      lint.start(QStringLiteral("perl"), {kf::test::ToolsDir() + QStringLiteral("gedlint.pl"), out, QStringLiteral("5.5")});
      ASSERT_TRUE(lint.waitForFinished(120000));
      EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().left(3000).toStdString()
                                    << lint.readAllStandardOutput().toStdString();
    }
    if (haveGramps) {
      for (const QString& in : {path, out}) {
        GrampsRun& run = runs.emplace_back();
        run.label = in;
        run.expectedPersons = persons;
        run.expectedFamilies = families;
        StartGramps(run, in, tmp.filePath(QFileInfo(in).completeBaseName() + QStringLiteral("_gramps.ged")));
      }
    }
  }
  if (!havePerl) std::cout << "perl missing: the GEDCOM 5.5 grammar check was skipped\n";
  if (!haveGramps) GTEST_SKIP() << "gramps is not installed: the peer import was skipped";

  // gramps counts the same persons and families, and reads our exports without an error.
  for (GrampsRun& run : runs) {
    SCOPED_TRACE(run.label.toStdString());
    ASSERT_TRUE(run.process->waitForFinished(600000));
    const QString err = QString::fromUtf8(run.process->readAllStandardError());
    const QByteArray read = ReadAll(run.exportPath);
    EXPECT_EQ(CountRecords(read, "INDI"), run.expectedPersons);
    EXPECT_EQ(CountRecords(read, "FAM"), run.expectedFamilies);
    if (run.label.endsWith(QLatin1String("_export.ged"))) {
      QString rest;
      EXPECT_EQ(GrampsErrors(err, &rest), 0) << rest.left(4000).toStdString();
    }
  }
}

}  // namespace
}  // namespace kf::gedcom
