/*
 * Checks the way from a typed database name to its files on disk. The text is normalized first,
 * the result is judged usable or not, and a name is combined with a folder into one descriptor
 * path and a list of table paths. Creation makes those files from the program's templates and
 * returns either success or a reason with the file concerned. The tests that write work in a
 * temporary home, where folder contents and file bytes can be compared around a refusal.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/TestSupport.h"
#include "kinfolio/app/common/DatabaseFiles.h"
#include "kinfolio/app/common/TableLayouts.h"
#include "platform/db/TableFile.h"

namespace kf {
namespace {

// A letter here is an unaccented A to Z in either case. The last two cases start with the
// characters just after Z and just after z in the code table, where a range test off by one would
// show.
TEST(DatabaseNames, FirstLetterRule) {
  const struct {
    const char16_t* text;
    bool letter;
  } cases[] = {{u"Smith", true}, {u"z", true},  {u"1900", false}, {u" Smith", false}, {u"Émile", false},
               {u"émile", false}, {u"_a", false}, {u"", false},     {u"[x", false},     {u"{x", false}};
  for (const auto& c : cases)
    EXPECT_EQ(DatabaseNameStartsWithLetter(QString::fromUtf16(c.text)), c.letter) << QString::fromUtf16(c.text).toStdString();
}

// The name kept is what follows the last slash or backslash. Spaces and hyphens become underscores
// one for one, so the three characters of " - " give three underscores, while dots, apostrophes,
// accents and even a tab are kept.
TEST(DatabaseNames, NormalizeAndUsableName) {
  const struct {
    QString text, name;
    bool usable;
  } cases[] = {
      {QStringLiteral("Smith family-tree"), QStringLiteral("Smith_family_tree"), true},
      {QStringLiteral("Le Roy - Dupont"), QStringLiteral("Le_Roy___Dupont"), true},
      {QStringLiteral("D:\\Old\\Smith"), QStringLiteral("Smith"), true},
      {QStringLiteral("/home/u/dbs/Smith"), QStringLiteral("Smith"), true},
      {QStringLiteral("a/1900"), QStringLiteral("1900"), false},
      {QStringLiteral("a\\1900"), QStringLiteral("1900"), false},
      {QStringLiteral("a\\"), QString(), false},
      {QString(), QString(), false},
      {QStringLiteral(".."), QStringLiteral(".."), false},
      {QStringLiteral("x/."), QStringLiteral("."), false},
      {QStringLiteral("O'Brien.v2"), QStringLiteral("O'Brien.v2"), true},
      {QStringLiteral("Tab\there"), QStringLiteral("Tab\there"), false},
      {QStringLiteral("Zoé"), QStringLiteral("Zoé"), true},
  };
  for (const auto& c : cases) {
    const QString name = NormalizeDatabaseName(c.text);
    EXPECT_EQ(name, c.name) << c.text.toStdString();
    // Usability is judged on the normalized name, not on the text typed: "a/1900" begins with a
    // letter but keeps "1900", which is refused.
    EXPECT_EQ(IsUsableDatabaseName(name), c.usable) << c.text.toStdString();
  }
  // Cut to 999 characters; the automatic backup's file name then limits what may be used.
  const QString longText = QStringLiteral("a").repeated(1200);
  EXPECT_EQ(NormalizeDatabaseName(longText), QStringLiteral("a").repeated(999));
  EXPECT_FALSE(IsUsableDatabaseName(NormalizeDatabaseName(longText)));
  // The backup's name adds 13 bytes and a file name may take 255: 242 letters give 255 and pass,
  // 243 give 256 and fail.
  EXPECT_TRUE(IsUsableDatabaseName(QStringLiteral("a").repeated(255 - 13)));
  EXPECT_FALSE(IsUsableDatabaseName(QStringLiteral("a").repeated(256 - 13)));
  // Bytes count, not characters: 122 letters would pass if unaccented, but these reach 257 bytes.
  EXPECT_FALSE(IsUsableDatabaseName(QStringLiteral("é").repeated(122)));  // 244 bytes in UTF-8 + 13
}

TEST(DatabaseFiles, FileSetNaming) {
  const DatabaseFileSet set = MakeDatabaseFileSet(QStringLiteral("/data"), QStringLiteral("Smith"));
  EXPECT_EQ(set.descriptor, QStringLiteral("/data/Smith.kfo"));
  ASSERT_EQ(set.tableFiles.size(), 14);
  EXPECT_EQ(set.tableFiles.first(), QStringLiteral("/data/Smith_F.db"));
  EXPECT_EQ(set.tableFiles.last(), QStringLiteral("/data/Smith_R.px"));
  EXPECT_EQ(set.tableNames, (QStringList{"Smith_F.db", "Smith_P.db", "Smith_E.db", "Smith_M.db", "Smith_S.db",
                                         "Smith_R.db"}));
  // One template for the descriptor and one for each of the 14 table files. The two lists run in
  // parallel, so an entry added to one needs its partner at the same index in the other.
  EXPECT_EQ(TableTemplates().size(), 15);
  EXPECT_EQ(TableTemplates().at(12), QStringLiteral("SOURCE_PX.ref"));
  EXPECT_EQ(TemplateDestinations().at(12), QStringLiteral("_S.px"));
  // A folder without its final separator gets one; an empty folder is the current one, never "/".
  EXPECT_EQ(MakeDatabaseFileSet(QStringLiteral("/data"), QStringLiteral("Smith")).descriptor, "/data/Smith.kfo");
  EXPECT_EQ(MakeDatabaseFileSet(QString(), QStringLiteral("Smith")).descriptor, "Smith.kfo");
}

// A new database made from the templates of the build opens with the six layouts, empty.
TEST(DatabaseFiles, CreatedDatabaseOpensWithTheLayouts) {
  test::TempHome home;
  const QString dbs = home.sub(QStringLiteral("dbs"));
  DatabaseFileSet files;
  ASSERT_TRUE(CreateDatabaseFiles(test::BuildProgramDir(), dbs, QStringLiteral("Smith"), files).ok());
  EXPECT_TRUE(QFile::exists(files.descriptor));
  for (const QString& f : files.tableFiles) EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
  for (LogicalTable t : kAllTables) {
    auto table = db::OpenParadoxTable(dbs + QStringLiteral("Smith") + TableSuffix(t));
    const db::TableSchema& want = TableLayout(t);
    ASSERT_EQ(table->schema().fields.size(), want.fields.size());
    for (int i = 0; i < want.fields.size(); ++i) {
      EXPECT_EQ(table->schema().fields[i].name, want.fields[i].name);
      EXPECT_EQ(table->schema().fields[i].type, want.fields[i].type);
      // Sizes are compared for the other types only; a Paradox Number has a fixed width.
      if (want.fields[i].type != db::FieldType::Number) {
        EXPECT_EQ(table->schema().fields[i].size, want.fields[i].size);
      }
    }
    EXPECT_EQ(table->schema().keyFieldCount, want.keyFieldCount);
    EXPECT_EQ(table->rowCount(), 0);
  }
  // The same name again: refused, and nothing of the first database changes.
  const QByteArray before = home.readFile(QStringLiteral("dbs/Smith_P.db"));
  const CreateResult again = CreateDatabaseFiles(test::BuildProgramDir(), dbs, QStringLiteral("Smith"), files);
  EXPECT_EQ(again.failure, CreateFailure::TargetExists);
  EXPECT_EQ(home.readFile(QStringLiteral("dbs/Smith_P.db")), before);
}

TEST(DatabaseFiles, FailedCreationLeavesNoDebris) {
  test::TempHome home;
  const QString dbs = home.sub(QStringLiteral("dbs"));
  const QString program = home.sub(QStringLiteral("program"));
  // The templates are copied because one of them is deleted further down, and the build's own
  // folder must stay complete.
  for (const QString& t : TableTemplates())
    ASSERT_TRUE(QFile::copy(test::BuildProgramDir() + t, program + t)) << t.toStdString();
  // One leftover file of the set is enough to refuse the name, even when neither the descriptor
  // nor a table exists.
  ASSERT_TRUE(home.writeFile(QStringLiteral("dbs/Smith_E.mb"), "old memo file"));
  DatabaseFileSet files;
  CreateResult r = CreateDatabaseFiles(program, dbs, QStringLiteral("Smith"), files);
  EXPECT_EQ(r.failure, CreateFailure::TargetExists);
  EXPECT_EQ(r.file, dbs + QStringLiteral("Smith_E.mb"));
  EXPECT_EQ(home.readFile(QStringLiteral("dbs/Smith_E.mb")), QByteArray("old memo file"));
  EXPECT_EQ(QDir(dbs).entryList(QDir::Files), QStringList{"Smith_E.mb"});
  EXPECT_EQ(files.descriptor, dbs + QStringLiteral("Smith.kfo"));  // the file set is filled anyway

  ASSERT_TRUE(QFile::remove(program + QStringLiteral("SOURCE_PX.ref")));
  r = CreateDatabaseFiles(program, dbs, QStringLiteral("Jones"), files);
  EXPECT_EQ(r.failure, CreateFailure::TemplateMissing);
  EXPECT_EQ(r.file, program + QStringLiteral("SOURCE_PX.ref"));
  // The template is still missing here, yet the reason given is the name: the name is checked
  // first.
  for (const QString& bad : {QStringLiteral(".."), QString(), QStringLiteral("1900")}) {
    EXPECT_EQ(CreateDatabaseFiles(program, dbs, bad, files).failure, CreateFailure::BadName);
  }
  EXPECT_EQ(QDir(dbs).entryList(QDir::Files), QStringList{"Smith_E.mb"});
  EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList());
}

}  // namespace
}  // namespace kf
