// Rename, destroy, backup and restore of a database's files, without windows.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

#include "CommandsFixture.h"
#include "TestSupport.h"
#include "kinfolio/shell/DatabaseCommands.h"

using namespace kf;
using namespace kf::test;

namespace {

class DatabaseFilesTest : public ::testing::Test {
 protected:
  // Both folders come back with a trailing slash, so a file name is appended directly, as in dir()
  // + "Smith.kfo".
  QString dir() const { return home.sub("dbs"); }
  QString other() const { return home.sub("elsewhere"); }
  TempHome home;
};

// ---- Rename -------------------------------------------------------------------------------------

TEST_F(DatabaseFilesTest, RenameRoundTripMovesAll15FilesIntoTheTargetFolderWithTheirContents) {
  // MakeDatabase fills each file with its own original name, so after the move "Jones_P.db" must
  // still hold "Smith_P.db". Two files swapped on the way would show up here, which a count of
  // files could not reveal.
  MakeDatabase(other(), "Smith");
  RenameResult r = RenameDatabaseFiles(other() + "Smith.kfo", dir() + "Jones", QString());
  ASSERT_EQ(r.status, RenameResult::Renamed);
  EXPECT_TRUE(r.failed.isEmpty());
  EXPECT_TRUE(FilesIn(other()).isEmpty());
  ASSERT_EQ(FilesIn(dir()).size(), 15);
  for (const QString& s : BackupSuffixes()) EXPECT_EQ(ReadBytes(dir() + "Jones" + s), ("Smith" + s).toUtf8()) << s.toStdString();

  // The way back shows that the renamed set is again a complete database that can be renamed, and
  // that an emptied folder can serve as the target.
  r = RenameDatabaseFiles(dir() + "Jones.kfo", other() + "Smith", QString());
  ASSERT_EQ(r.status, RenameResult::Renamed);
  EXPECT_TRUE(FilesIn(dir()).isEmpty());
  EXPECT_EQ(FilesIn(other()).size(), 15);
}

// A rename is all or nothing: a missing source file or a taken target refuses it before the first
// move. The result then lists every blocking move, not just the first one, so the user can be told
// about them together.
TEST_F(DatabaseFilesTest, RenameRefusalsChangeNoFile) {
  struct Case {
    const char* what;
    QStringList missing;     // suffixes of Smith left out
    QStringList takenByNew;  // suffixes of Jones that already exist
    QStringList expectedFailedSuffixes;
  };
  const Case cases[] = {
      {"missing memo files", {"_F.mb", "_P.mb", "_E.mb", "_S.mb"}, {}, {"_F.mb", "_P.mb", "_E.mb", "_S.mb"}},
      {"one target taken", {}, {"_P.db"}, {"_P.db"}},
      {"every target taken", {}, BackupSuffixes(), RenameSuffixes()},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so that the files a refused rename leaves in place cannot block
    // the next case.
    QTemporaryDir tmp;
    const QString d = tmp.path() + "/";
    MakeDatabase(d, "Smith", c.missing);
    for (const QString& s : c.takenByNew) WriteBytes(d + "Jones" + s, "old");
    const QStringList before = FilesIn(d);

    const RenameResult r = RenameDatabaseFiles(d + "Smith.kfo", d + "Jones", QString());
    EXPECT_EQ(r.status, RenameResult::Refused) << c.what;
    QStringList failed;
    // A failed move carries full paths. Cutting off the folder and the five letters of "Jones"
    // leaves the suffix: d + "Jones_P.db" gives "_P.db".
    for (const FileMove& m : r.failed) {
      EXPECT_TRUE(m.to.startsWith(d + "Jones")) << c.what;
      failed << m.to.mid(d.size() + 5);
    }
    EXPECT_EQ(failed, c.expectedFailedSuffixes) << c.what;  // in rename order
    EXPECT_EQ(FilesIn(d), before) << c.what;
    // The files that stood in the way keep their old content, so a refusal does not overwrite a
    // target either.
    for (const QString& s : c.takenByNew) EXPECT_EQ(ReadBytes(d + "Jones" + s), "old") << c.what;
  }
}

// The third argument is the path of the open database. Here the source goes through a symbolic
// link and the open path through "dbs/../dbs", so the two strings differ while both lead to the
// same file. Comparing the texts would let the open database be renamed.
TEST_F(DatabaseFilesTest, RenameRefusesTheOpenDatabaseWhateverTheSpellingOfItsPath) {
  MakeDatabase(dir(), "Smith");
  QFile::link(dir(), home.path() + "alias");
  const RenameResult r =
      RenameDatabaseFiles(home.path() + "alias/Smith.kfo", dir() + "Jones", home.path() + "dbs/../dbs/Smith.kfo");
  EXPECT_EQ(r.status, RenameResult::OpenDatabase);
  EXPECT_EQ(FilesIn(dir()).size(), 15);
  EXPECT_FALSE(QFile::exists(dir() + "Jones.kfo"));
}

TEST_F(DatabaseFilesTest, RenameFailingHalfWayPutsBackTheFilesAlreadyMoved) {
  MakeDatabase(dir(), "Smith");
  // 251 characters: the descriptor's name fits the file system's 255, the table files' do not, so
  // the first move succeeds and the second fails after every check passed.
  const QString longName(251, QLatin1Char('n'));
  const RenameResult r = RenameDatabaseFiles(dir() + "Smith.kfo", dir() + longName, QString());
  // RolledBack differs from Refused: a move was made and then undone. The one failed entry is the
  // move that stopped the rename, and an empty rollbackFailed says that the descriptor went back
  // to its old name.
  ASSERT_EQ(r.status, RenameResult::RolledBack);
  ASSERT_EQ(r.failed.size(), 1);
  EXPECT_EQ(r.failed[0].from, dir() + "Smith_F.db");
  EXPECT_TRUE(r.rollbackFailed.isEmpty());
  EXPECT_EQ(FilesIn(dir()).size(), 15);
  // The contents are compared as well, since the right names alone would not show that the
  // descriptor came back intact.
  for (const QString& s : BackupSuffixes()) EXPECT_EQ(ReadBytes(dir() + "Smith" + s), ("Smith" + s).toUtf8());
}

// ---- Destroy ------------------------------------------------------------------------------------

TEST_F(DatabaseFilesTest, DestroyWithoutMemoFilesCompletesAndTouchesNoOtherDatabase) {
  // A file that is already absent does not make a destroy incomplete, whereas a rename refuses a
  // database with the same four files missing.
  MakeDatabase(dir(), "Smith", {"_F.mb", "_P.mb", "_E.mb", "_S.mb"});
  // "Smithson" begins with "Smith", so deleting by a pattern such as "Smith*" would take this
  // database too. The files to delete have to be formed from the exact base name and the known
  // suffixes.
  MakeDatabase(dir(), "Smithson");
  const DestroyResult r = DestroyDatabaseFiles(dir() + "Smith.kfo");
  EXPECT_TRUE(r.complete);
  EXPECT_TRUE(r.notDeleted.isEmpty());
  const QStringList left = FilesIn(dir());
  EXPECT_EQ(left.size(), 15);
  for (const QString& f : left) EXPECT_TRUE(f.startsWith("Smithson")) << f.toStdString();
}

// The descriptor goes last, and only once the other files are gone. As long as it stands, the
// database can still be named and the destroy tried again; without it the leftover table file
// would belong to nothing the user can pick.
TEST_F(DatabaseFilesTest, DestroyKeepsTheDescriptorWhenATableFileCannotBeDeleted) {
  // The table file is left out so that a folder can take its name.
  MakeDatabase(dir(), "Smith", {"_S.px"});
  // A non-empty folder under a table file's name cannot be unlinked, even by root.
  QDir().mkpath(dir() + "Smith_S.px/inner");
  const DestroyResult r = DestroyDatabaseFiles(dir() + "Smith.kfo");
  EXPECT_FALSE(r.complete);
  EXPECT_EQ(r.notDeleted, QStringList{dir() + "Smith_S.px"});
  // The stubborn folder is still there, but FilesIn lists files and no folders, so the descriptor
  // is the one name left.
  EXPECT_EQ(FilesIn(dir()), QStringList{"Smith.kfo"});
}

TEST_F(DatabaseFilesTest, DestroyInAReadOnlyFolderReportsIncompleteAndLosesNothing) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root; the folder case above covers the failure";
  MakeDatabase(dir(), "Smith");
  // Removing a file needs write permission on its folder, not on the file itself. The execute
  // right stays, because without it the files inside could not be reached at all.
  QFile::setPermissions(dir(), QFile::ReadOwner | QFile::ExeOwner);
  const DestroyResult r = DestroyDatabaseFiles(dir() + "Smith.kfo");
  // Write permission is given back before the checks, so that the folder can be emptied again when
  // the test ends.
  QFile::setPermissions(dir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_FALSE(r.complete);
  // 14 and not 15: the descriptor is kept on purpose after a failure and is not reported as a file
  // that could not be deleted.
  EXPECT_EQ(r.notDeleted.size(), 14);
  EXPECT_EQ(FilesIn(dir()).size(), 15);
}

// The extension is compared without regard to case, and a name made of the extension alone is
// refused because it leaves no base name to build the other file names from.
TEST(DescriptorPath, OnlyAKfoFileNamesADatabase) {
  EXPECT_TRUE(IsDescriptorPath("/d/Smith.kfo"));
  EXPECT_TRUE(IsDescriptorPath("/d/Smith.KFO"));
  EXPECT_FALSE(IsDescriptorPath("/d/Smith_P.db"));
  EXPECT_FALSE(IsDescriptorPath("/d/Smith.txt"));
  EXPECT_FALSE(IsDescriptorPath("/d/.kfo"));
}

// ---- Backup -------------------------------------------------------------------------------------

class BackupTest : public DatabaseFilesTest {
 protected:
  // A skip in SetUp keeps the test body from running, so a machine without unzip reports skipped
  // tests and not failures.
  void SetUp() override {
    if (!HaveCommand("unzip")) GTEST_SKIP() << "unzip is missing";
  }
  // Lists the entry names as stored, one per line and in archive order, so a comparison also
  // catches duplicates and a changed order. The check is an EXPECT because an ASSERT cannot be
  // used in a function that returns a value.
  QStringList entries(const QString& zip) {
    QByteArray out;
    EXPECT_TRUE(RunUnzip({"-Z1", zip}, &out));
    return QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
  }
  QStringList expectedNames(const QString& base) {
    QStringList n;
    for (const QString& s : BackupSuffixes()) n << base + s;
    return n;
  }
};

TEST_F(BackupTest, BackupHoldsExactlyThe15BareNamesInTheirOrderAndPassesUnzipTest) {
  MakeDatabase(other(), "Smith");
  // This namesake lacks its descriptor, so a backup that read this folder in place of the given
  // one could not gather 15 files.
  MakeDatabase(dir(), "Smith", {".kfo"});  // a namesake in the databases folder is not taken
  const QString zip = BackupZipPath(dir(), "Smith");
  // The last argument chooses between replacing the archive as a whole (true, the manual backup)
  // and updating the one that is there (false, the automatic backup).
  const BackupResult r = WriteBackupZip(zip, other(), "Smith", true);
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(r.count, 15);
  EXPECT_EQ(entries(zip), expectedNames("Smith"));
  EXPECT_TRUE(RunUnzip({"-tq", zip}));
  QByteArray content;
  ASSERT_TRUE(RunUnzip({"-p", zip, "Smith_P.db"}, &content));
  EXPECT_EQ(content, "Smith_P.db");
}

TEST_F(BackupTest, ManualBackupOverAnOldArchiveKeepsOnlyThe15Files) {
  MakeDatabase(dir(), "Smith");
  const QString zip = BackupZipPath(dir(), "Smith");
  // The old archive holds one foreign entry and one that the backup writes too. The first must
  // vanish and the second must not appear twice.
  ASSERT_TRUE(MakeZip(zip, {"stray.txt", "Smith.kfo"}));
  ASSERT_TRUE(WriteBackupZip(zip, dir(), "Smith", true).ok());
  EXPECT_EQ(entries(zip), expectedNames("Smith"));
}

TEST_F(BackupTest, SecondAutomaticBackupReplacesItsEntries) {
  MakeDatabase(dir(), "Smith");
  const QString zip = AutoSaveZipPath(dir(), "Smith");
  EXPECT_EQ(zip, dir() + "Smith_AutoSave.zip");
  ASSERT_TRUE(WriteBackupZip(zip, dir(), "Smith", false).ok());
  // One file changes between the two backups. The name list then shows that no entry was doubled,
  // and the extracted content shows that the newer version won.
  WriteBytes(dir() + "Smith_P.db", "second");
  ASSERT_TRUE(WriteBackupZip(zip, dir(), "Smith", false).ok());
  EXPECT_EQ(entries(zip), expectedNames("Smith"));
  QByteArray content;
  ASSERT_TRUE(RunUnzip({"-p", zip, "Smith_P.db"}, &content));
  EXPECT_EQ(content, "second");
  EXPECT_TRUE(RunUnzip({"-tq", zip}));
}

// A backup needs all 15 files. With one missing it reports a count of 0 and an error, and the
// earlier archive keeps its exact bytes in both modes, so a failed backup does not cost the user
// the last good one.
TEST_F(BackupTest, FailedBackupKeepsThePreviousArchive) {
  MakeDatabase(dir(), "Smith");
  const QString zip = BackupZipPath(dir(), "Smith");
  ASSERT_TRUE(WriteBackupZip(zip, dir(), "Smith", true).ok());
  const QByteArray before = ReadBytes(zip);
  QFile::remove(dir() + "Smith_R.px");
  for (bool replace : {true, false}) {
    const BackupResult r = WriteBackupZip(zip, dir(), "Smith", replace);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.count, 0);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(ReadBytes(zip), before);
  }
  // A place that cannot be written fails as well, and leaves nothing behind.
  const BackupResult r = WriteBackupZip("/proc/kinfolio-test.zip", dir(), "Smith", true);
  EXPECT_FALSE(r.ok());
  // 14 remaining database files and the archive make 15. A temporary file left behind by a failed
  // attempt would make it 16.
  EXPECT_EQ(FilesIn(dir()).size(), 15);
}

TEST_F(BackupTest, ATargetThatIsOneOfTheDatabaseFilesIsRecognisedInAnySpelling) {
  // The list is made before the files exist: it is built from the folder and the base name, not
  // read from the disk.
  const QStringList files = BackupFileList(dir(), "Smith");
  MakeDatabase(dir(), "Smith");
  EXPECT_TRUE(IsOneOfFiles(dir() + "Smith_P.db", files));
  EXPECT_TRUE(IsOneOfFiles(home.path() + "dbs/../dbs/Smith.kfo", files));
  EXPECT_FALSE(IsOneOfFiles(dir() + "Smith.zip", files));
  // Writing the archive over one of its own sources would destroy that file, so WriteBackupZip
  // refuses by itself, and the content check below shows it did so before touching the file.
  EXPECT_FALSE(WriteBackupZip(dir() + "Smith_S.mb", dir(), "Smith", true).ok());
  EXPECT_EQ(ReadBytes(dir() + "Smith_S.mb"), "Smith_S.mb");
}

// ---- Restore ------------------------------------------------------------------------------------

TEST_F(BackupTest, RestoreOfABackupWritesThe15FilesBesideTheZip) {
  MakeTableDatabase(dir(), "Smith");
  // The archive lies in the other folder, so the originals remain in place for comparison with the
  // restored copies.
  const QString zip = other() + "Smith.zip";
  ASSERT_TRUE(WriteBackupZip(zip, dir(), "Smith", true).ok());
  RestorePlan plan = PlanRestore(zip);
  EXPECT_TRUE(plan.error.isEmpty());
  EXPECT_FALSE(plan.mustAsk());
  const RestoreResult r = RestoreZip(zip);
  EXPECT_TRUE(r.ok()) << r.error.toStdString();
  for (const QString& s : BackupSuffixes()) EXPECT_EQ(ReadBytes(other() + "Smith" + s), ReadBytes(dir() + "Smith" + s));

  // The same archive planned again now finds its 15 targets on disk, so the user must be asked,
  // and the question names the descriptor.
  plan = PlanRestore(zip);
  EXPECT_TRUE(plan.mustAsk());
  EXPECT_EQ(plan.askedPath(), other() + "Smith.kfo");
  EXPECT_EQ(plan.existingTargets.size(), 15);
}

TEST_F(BackupTest, RestoreAsksWhenAnotherDatabasesFilesWouldBeOverwritten) {
  MakeDatabase(dir(), "Jones");
  const QString zip = other() + "Archive.zip";
  ASSERT_TRUE(WriteBackupZip(zip, dir(), "Jones", true).ok());
  // A single table file without its descriptor is enough to require the question. The path asked
  // about is then that file, and once the descriptor exists as well it takes precedence.
  WriteBytes(other() + "Jones_E.db", "precious");
  RestorePlan plan = PlanRestore(zip);
  EXPECT_FALSE(plan.namedDescriptorExists);
  EXPECT_TRUE(plan.mustAsk());
  EXPECT_EQ(plan.askedPath(), other() + "Jones_E.db");
  EXPECT_FALSE(plan.askedIsDatabase());
  WriteBytes(other() + "Jones.kfo", "x");
  plan = PlanRestore(zip);
  EXPECT_EQ(plan.askedPath(), other() + "Jones.kfo");
  EXPECT_TRUE(plan.askedIsDatabase());
}

// An archive that lacks one of the database's 15 files, or holds a 16th file that is none of them,
// is a failure that writes nothing; the missing file is named.
TEST_F(BackupTest, RestoreOfAnArchiveOf14Or16FilesIsAFailure) {
  QStringList names;
  for (const QString& s : BackupSuffixes()) names << "Smith" + s;
  MakeTableDatabase(dir(), "Smith");
  for (int count : {14, 16}) {
    QTemporaryDir tmp;
    const QString d = tmp.path() + "/";
    // The first 14 names leave out the last suffix. The case of 16 adds that one back together
    // with a foreign file, so its only fault is the extra entry.
    QStringList e = names.mid(0, 14);
    if (count == 16) e << names[14] << "extra.txt";
    QList<std::pair<QString, QByteArray>> entries;
    for (const QString& n : e) entries.push_back({n, n == "extra.txt" ? QByteArray("extra") : ReadBytes(dir() + n)});
    ASSERT_TRUE(MakeZipOf(d + "Smith.zip", entries));
    // The two faults surface at different stages: a foreign entry already makes the plan fail,
    // while a missing file passes the plan and is reported by the restore itself.
    EXPECT_EQ(PlanRestore(d + "Smith.zip").error.isEmpty(), count == 14);
    const RestoreResult r = RestoreZip(d + "Smith.zip");
    EXPECT_FALSE(r.ok()) << count;
    EXPECT_EQ(r.written, 0);
    if (count == 14) {
      EXPECT_EQ(r.damagedFile, names[14]);
    }
    EXPECT_EQ(FilesIn(d), QStringList{"Smith.zip"}) << count;
  }
}

// The database's files are known by its descriptor in the archive: an automatic backup, named
// otherwise, restores them; a file of another database in the same archive is refused.
TEST_F(BackupTest, RestoreTakesTheNamesOfTheDatabaseInTheArchive) {
  MakeTableDatabase(dir(), "Smith");
  const QString zip = other() + "Smith_AutoSave.zip";
  ASSERT_TRUE(WriteBackupZip(zip, dir(), "Smith", true).ok());
  EXPECT_TRUE(RestoreZip(zip).ok());
  for (const QString& s : BackupSuffixes()) EXPECT_EQ(ReadBytes(other() + "Smith" + s), ReadBytes(dir() + "Smith" + s));

  QTemporaryDir tmp;
  const QString d = tmp.path() + "/";
  QStringList e;
  for (const QString& s : BackupSuffixes()) e << "Smith" + s;
  // The database named by the descriptor is complete here, so the refusal comes from the one file
  // of another database.
  e << "Jones_P.db";
  ASSERT_TRUE(MakeZip(d + "Smith.zip", e));
  const RestoreResult r = RestoreZip(d + "Smith.zip");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.written, 0);
  EXPECT_EQ(FilesIn(d), QStringList{"Smith.zip"});
}

TEST_F(BackupTest, BadArchivesWriteNothing) {
  MakeDatabase(dir(), "Smith");
  const QString good = other() + "good.zip";
  ASSERT_TRUE(WriteBackupZip(good, dir(), "Smith", true).ok());
  QByteArray damaged = ReadBytes(good);
  // Corrupt the data of the first entry (after its 30-byte header and name), keep the directory.
  for (int i = 60; i < 80; ++i) damaged[i] = char(damaged[i] ^ 0x5a);
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  const Case cases[] = {{"damaged", damaged}, {"not a zip", QByteArray("PK this is plain text, not an archive")},
                        {"empty file", QByteArray()}};
  for (const Case& c : cases) {
    QTemporaryDir tmp;
    const QString d = tmp.path() + "/";
    // An existing database file beside the archive must survive a failed restore, so a restore may
    // not clear or overwrite targets before the archive has proved readable.
    WriteBytes(d + "Smith.kfo", "keep");
    // For the empty array the answer of WriteBytes does not count. The file list checked below
    // still requires Bad.zip to exist.
    ASSERT_TRUE(WriteBytes(d + "Bad.zip", c.bytes) || c.bytes.isEmpty());
    const RestoreResult r = RestoreZip(d + "Bad.zip");
    EXPECT_FALSE(r.ok()) << c.what;
    EXPECT_EQ(r.written, 0) << c.what;
    EXPECT_EQ(FilesIn(d), (QStringList{"Bad.zip", "Smith.kfo"})) << c.what;
    EXPECT_EQ(ReadBytes(d + "Smith.kfo"), "keep") << c.what;
  }
}

// Entry names may carry parent folders, absolute paths or backslashes. The folder part is dropped,
// so whatever is restored lands beside the zip; here "../x" taken literally would end up in
// "deep", one level above.
TEST_F(BackupTest, EntriesWithFolderNamesStayInsideTheZipFolder) {
  const QString d = home.sub("deep/inner");
  const QString outside = home.path() + "deep/";
  // /tmp is shared by the whole machine, so the process id keeps another run's files from being
  // mistaken for an escaped entry.
  const QString tmpName = QStringLiteral("kinfolio-slip-%1").arg(::getpid());
  ASSERT_TRUE(MakeZip(d + "Slip.zip", {"../x", "/tmp/" + tmpName, "a/../../y", "..\\z", ".."}));
  const RestorePlan plan = PlanRestore(d + "Slip.zip");
  EXPECT_FALSE(plan.error.isEmpty());  // none of them is a file of the database
  const RestoreResult r = RestoreZip(d + "Slip.zip");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(FilesIn(d), (QStringList{"Slip.zip"}));
  EXPECT_EQ(FilesIn(outside), QStringList{});
  EXPECT_FALSE(QFile::exists("/tmp/" + tmpName));

  // Folder parts in front of the database's own names: the files land beside the zip.
  const QString base = QStringLiteral("Slip%1").arg(::getpid());
  const QString source = home.sub("slipsource");
  MakeTableDatabase(source, base);
  const QStringList fronts = {"../", "/tmp/", "a/../../", "..\\"};
  QList<std::pair<QString, QByteArray>> entries;
  QStringList expected = {"Slip.zip", base + ".zip"};
  // The four fronts take turns over the 15 names: index 0 gets "../", index 1 "/tmp/", and index
  // 14 gets "a/../../", since 14 % 4 is 2.
  for (int i = 0; i < BackupSuffixes().size(); ++i) {
    const QString name = base + BackupSuffixes()[i];
    entries.push_back({fronts[i % fronts.size()] + name, ReadBytes(source + name)});
    expected << name;
  }
  expected.sort();
  ASSERT_TRUE(MakeZipOf(d + base + ".zip", entries));
  EXPECT_TRUE(PlanRestore(d + base + ".zip").error.isEmpty());
  EXPECT_EQ(RestoreZip(d + base + ".zip").written, 15);
  // 17 names are expected: the 15 restored files and the two archives lying in this folder. Both
  // lists are sorted, because the expected one was built in suffix order.
  QStringList placed = FilesIn(d);
  placed.sort();
  EXPECT_EQ(placed, expected);
  EXPECT_EQ(FilesIn(outside), QStringList{});
  for (const QString& s : BackupSuffixes()) EXPECT_FALSE(QFile::exists("/tmp/" + base + s));
}

}  // namespace
