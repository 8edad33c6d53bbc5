// Zip backups: bare names in order, replaced entries, atomic updates, damaged archives, and
// extraction that stays inside its folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>
#include <zip.h>

#include "platform/zip/ZipArchive.h"
#include "platform/zip/ZipTesting.h"
#include "support/TestSupport.h"

namespace kf::zip {
namespace {

// What one run of the unzip program gave back. Unzip fills both fields; the -1 stands for a run
// that did not exit normally, so it cannot pass for the 0 of a successful check.
struct UnzipRun {
  int exitCode = -1;
  QString output;
};

// Blocks until the program ends, for at most 30 seconds, and hands back its standard output only;
// what it writes to stderr is not part of the result.
UnzipRun Unzip(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("unzip"), args);
  p.waitForFinished(30000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput())};
}

// Writes an archive with libzip whose entries carry exactly the given names, so that hostile names
// ("../x", "/tmp/x") can be made. Names ending in ".jpg" are stored, so their bytes stand as given.
void WriteRawArchive(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& entries) {
  int code = 0;
  // ZIP_TRUNCATE starts from an empty archive even if the path holds one already, so a test may
  // write the same path again in each round of a loop.
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  // A fatal assertion in a helper leaves the helper only, not the test that called it. It also
  // needs the helper to return void.
  ASSERT_NE(za, nullptr);
  for (const auto& [name, data] : entries) {
    // The final 0 leaves the bytes with the caller, and libzip reads them as late as zip_close, so
    // `entries` must stay alive and unchanged until then.
    zip_source_t* src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
    // Without an overwrite flag libzip refuses a name the archive already holds. An archive with a
    // file twice therefore cannot be made here: the test that needs one patches the finished
    // bytes.
    const zip_int64_t idx = zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(idx, 0) << name.constData();
    zip_set_file_compression(za, zip_uint64_t(idx), name.endsWith(".jpg") ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  // The archive is written to disk here, so a failure to read a source or write the file shows up
  // in this result.
  ASSERT_EQ(zip_close(za), 0);
}

// Maps each entry name to its compression method. The map sorts by name, so it says nothing about
// the order in the archive, and looking up an absent name yields 0, which equals ZIP_CM_STORE:
// check separately that the entry exists.
QMap<QString, zip_uint16_t> CompressionMethods(const QString& path) {
  QMap<QString, zip_uint16_t> out;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
  EXPECT_NE(za, nullptr);
  // The expectation above records the failure but lets the code run on, so this return keeps a
  // null archive away from the libzip calls below.
  if (!za) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(za, zip_uint64_t(i), 0, &st);
    out[QString::fromUtf8(st.name)] = st.comp_method;
  }
  zip_discard(za);
  return out;
}

// Lists an archive that is expected to be readable. A failure is recorded with its error text and
// the calling test carries on with whatever names were filled in.
QStringList Entries(const QString& zipPath) {
  QStringList names;
  QString error;
  EXPECT_TRUE(ListEntries(zipPath, names, &error)) << error.toStdString();
  return names;
}

// Includes hidden and system entries so that a leftover temporary file with a dot name is seen as
// well. Subfolders are left out, and the result is sorted by name, so expected lists must be
// sorted too.
QStringList FolderFiles(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// GoogleTest builds a new fixture for each test, so every test starts with its own home folder and
// an empty list of archives. Sources go into db/ and archives mostly beside it, which lets a test
// list the archive's folder without meeting the sources.
class ZipArchiveTest : public testing::Test {
 protected:
  void SetUp() override { db = home.sub("db"); }

  // Writes files into db/ and returns their paths in the given order.
  QStringList MakeFiles(const QStringList& names, const QByteArray& tag = "v1") {
    QStringList paths;
    for (const QString& n : names) {
      // The content names its version and its file, for example "v1 of Smith.kfo" followed by 300
      // times "x", so a test can tell with startsWith which version came out of an archive.
      EXPECT_TRUE(home.writeFile("db/" + n, tag + " of " + n.toUtf8() + QByteArray(300, 'x')));
      paths << db + n;
    }
    return paths;
  }

  // Its paths end in a slash, as do those from sub(), so file names are appended to them directly.
  test::TempHome home;
  QString db;
};

TEST_F(ZipArchiveTest, ArchiveHoldsTheBareNamesInTheGivenOrder) {
  // The names are deliberately unsorted: Smith_P.db stands before Smith_E.mb, so an archive that
  // sorted its entries would fail. The capital letters in photo.JPG check that the choice to store
  // a picture uncompressed ignores case.
  const QStringList names{"Smith.kfo", "Smith_E.db", "Smith_P.db", "Smith_E.mb", "photo.JPG", "Smith_P.px"};
  const QString zipPath = home.path() + "Smith.zip";
  const AddResult r = AddFiles(zipPath, MakeFiles(names), AddMode::Replace);
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(r.added, 6);
  EXPECT_EQ(Entries(zipPath), names);

  const auto methods = CompressionMethods(zipPath);
  EXPECT_EQ(methods.value("photo.JPG"), ZIP_CM_STORE);
  EXPECT_EQ(methods.value("Smith_E.db"), ZIP_CM_DEFLATE);
  EXPECT_TRUE(FolderFiles(home.path()).contains("Smith.zip"));
  EXPECT_EQ(FolderFiles(home.path()).size(), 1);  // no temporary file left beside it

  // The skip ends the test here, after the checks that need no outside program have already run.
  if (!test::HaveCommand("unzip")) GTEST_SKIP() << "unzip is not installed: peer check skipped";
  // The option -Z1 prints bare entry names, one a line; -tq below reads every entry and checks it
  // against its checksum.
  const UnzipRun list = Unzip({"-Z1", zipPath});
  EXPECT_EQ(list.exitCode, 0);
  EXPECT_EQ(list.output.split('\n', Qt::SkipEmptyParts), names);
  EXPECT_EQ(Unzip({"-tq", zipPath}).exitCode, 0);
}

TEST_F(ZipArchiveTest, UpdateReplacesSameNamedEntriesAndReplaceStartsAfresh) {
  const QString zipPath = home.path() + "Smith_AutoSave.zip";
  const QStringList first = MakeFiles({"Smith.kfo", "Smith_P.db"});
  ASSERT_TRUE(AddFiles(zipPath, MakeFiles({"extra.txt"}) + first, AddMode::Replace).ok());

  // Rewrites the same two paths, so the list in `first` now leads to the v2 contents.
  MakeFiles({"Smith.kfo", "Smith_P.db"}, "v2");
  const AddResult r = AddFiles(zipPath, first, AddMode::Update);
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(r.added, 2);
  // The replaced entries appear once each and extra.txt, which was not among the files of the
  // update, is kept. The count of 2 above covers replaced entries, not just new names.
  EXPECT_EQ(Entries(zipPath), QStringList({"extra.txt", "Smith.kfo", "Smith_P.db"}));

  const QString out = home.sub("out");
  ASSERT_TRUE(ExtractAll(zipPath, out).ok());
  EXPECT_TRUE(home.readFile("out/Smith_P.db").startsWith("v2 of Smith_P.db"));
  EXPECT_TRUE(home.readFile("out/extra.txt").startsWith("v1 of extra.txt"));

  ASSERT_TRUE(AddFiles(zipPath, first, AddMode::Replace).ok());
  EXPECT_EQ(Entries(zipPath), QStringList({"Smith.kfo", "Smith_P.db"}));
}

TEST_F(ZipArchiveTest, FailedWriteKeepsThePreviousArchive) {
  const QString zipPath = home.path() + "Smith.zip";
  const QStringList files = MakeFiles({"Smith.kfo", "Smith_P.db"});
  ASSERT_TRUE(AddFiles(zipPath, files, AddMode::Replace).ok());
  const QByteArray before = home.readFile("Smith.zip");
  // Needed for the case that names this table as the archive to write: a refusal must leave the
  // source itself unchanged.
  const QByteArray tableBefore = home.readFile("db/Smith_P.db");

  // Each case must fail as a whole. The missing table stands last in one case and first in
  // another, so the outcome does not depend on how many good files come before it.
  const struct {
    const char* why;
    QString zip;
    QStringList files;
    AddMode mode;
  } cases[] = {
      {"missing source", zipPath, files + QStringList{db + "Smith_S.db"}, AddMode::Replace},
      {"missing source, update", zipPath, QStringList{db + "Smith_S.db"} + files, AddMode::Update},
      {"empty list", zipPath, {}, AddMode::Replace},
      {"same bare name twice", zipPath, files + QStringList{home.sub("other") + "Smith.kfo"}, AddMode::Replace},
      {"archive is a source", db + "Smith_P.db", files, AddMode::Replace},
      {"a folder as source", zipPath, files + QStringList{home.sub("dir.db")}, AddMode::Update},
      // A read error while libzip reads the sources at the very end (EIO from the kernel).
      {"unreadable source", zipPath, files + QStringList{"/proc/self/mem"}, AddMode::Replace},
  };
  // This file has to exist, or the case with the same bare name twice would fail for a missing
  // source instead.
  home.writeFile("other/Smith.kfo", "x");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const AddResult r = AddFiles(c.zip, c.files, c.mode);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.added, 0);
    EXPECT_EQ(home.readFile("Smith.zip"), before);
    EXPECT_EQ(home.readFile("db/Smith_P.db"), tableBefore);
  }
  // Checked before notes.zip is written below, so the earlier archive is the one file expected
  // here; a temporary file left by any of the cases would show.
  EXPECT_EQ(FolderFiles(home.path()), QStringList{"Smith.zip"});
  EXPECT_EQ(FolderFiles(db), QStringList({"Smith.kfo", "Smith_P.db"}));

  // A non-zip file of that name is neither read as an archive nor replaced by an update.
  home.writeFile("notes.zip", "plain text");
  EXPECT_FALSE(AddFiles(home.path() + "notes.zip", files, AddMode::Update).ok());
  EXPECT_EQ(home.readFile("notes.zip"), "plain text");
}

TEST_F(ZipArchiveTest, ReadOnlyFolderKeepsThePreviousArchive) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: folder permissions do not apply";
  const QString out = home.sub("ro");
  const QString zipPath = out + "Smith.zip";
  const QStringList files = MakeFiles({"Smith.kfo", "Smith_P.db"});
  ASSERT_TRUE(AddFiles(zipPath, files, AddMode::Replace).ok());
  const QByteArray before = home.readFile("ro/Smith.zip");
  // Without write permission no file can be created or renamed in the folder, while the archive in
  // it can still be read.
  ASSERT_TRUE(QFile::setPermissions(out, QFile::ReadOwner | QFile::ExeOwner));
  // New contents make sure that an archive updated in spite of the failure would differ from the
  // bytes kept in `before`.
  MakeFiles({"Smith.kfo", "Smith_P.db"}, "v2");
  const AddResult r = AddFiles(zipPath, files, AddMode::Update);
  // Write permission comes back before the checks, so the folder can be cleaned up whatever they
  // find.
  QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(home.readFile("ro/Smith.zip"), before);
}

TEST_F(ZipArchiveTest, DamagedOrForeignArchivesGiveAClearError) {
  const QString zipPath = home.path() + "good.zip";
  ASSERT_TRUE(AddFiles(zipPath, MakeFiles({"a.db", "b.db"}), AddMode::Replace).ok());
  const QByteArray good = home.readFile("good.zip");
  // A zip keeps its directory at the end of the file, so cutting 30 bytes there damages the part a
  // reader needs first, although the entries' data before it is whole.
  home.writeFile("cut.zip", good.left(good.size() - 30));
  home.writeFile("text.zip", "not a zip at all, just some text\n");
  home.writeFile("empty.zip", "");
  const QString restore = home.sub("restore");

  // No file called missing.zip is ever written: it stands for an archive that does not exist.
  for (const char* name : {"cut.zip", "text.zip", "empty.zip", "missing.zip"}) {
    SCOPED_TRACE(name);
    QStringList names;
    QString error;
    EXPECT_FALSE(ListEntries(home.path() + name, names, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(PlanExtraction(home.path() + name, restore).ok());
    const ExtractResult r = ExtractAll(home.path() + name, restore);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.written, 0);
  }
  // The archive is good here; the target folder is what is missing, and extraction is expected to
  // fail, not to create it.
  EXPECT_FALSE(ExtractAll(zipPath, home.path() + "no-such-folder").ok());
  EXPECT_TRUE(FolderFiles(restore).isEmpty());
}

// An archive that holds one file twice (its second entry renamed like the first, byte for byte) is
// refused with the name of that file, by every reader of archives, and nothing is written.
TEST_F(ZipArchiveTest, AnArchiveHoldingAFileTwiceSaysWhichFile) {
  const QString zipPath = home.path() + "twice.zip";
  WriteRawArchive(zipPath, {{"Smith_P.db", "one"}, {"Smith_F.db", "two"}, {"Smith.kfo", "kfo"}});
  QByteArray bytes = home.readFile("twice.zip");
  ASSERT_EQ(bytes.count("Smith_F.db"), 2);  // its local header and its central entry
  // Both names are 10 bytes long, so the offsets and name lengths recorded in the archive stay
  // right. The checksums cover the entries' data, not their names, so the repeated name is the one
  // thing wrong.
  home.writeFile("twice.zip", bytes.replace("Smith_F.db", "Smith_P.db"));
  const QString expected = "The zip file \"" + zipPath + "\" holds the file \"Smith_P.db\" twice.";
  const QString restore = home.sub("restore");
  QStringList names;
  QString error;
  EXPECT_FALSE(ListEntries(zipPath, names, &error));
  EXPECT_EQ(error, expected);
  EXPECT_EQ(PlanExtraction(zipPath, restore).error, expected);
  const ExtractResult r = ExtractAll(zipPath, restore);
  EXPECT_EQ(r.error, expected);
  EXPECT_EQ(r.written, 0);
  EXPECT_TRUE(QDir(restore).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ZipArchiveTest, ExtractionStaysInsideItsFolder) {
  const QString zipPath = home.path() + "hostile.zip";
  // The process id and the name of this test's own folder make the name unique, so a file in /tmp
  // from another run cannot upset the check below. Chopping the trailing slash matters: fileName()
  // of a path ending in a slash is empty.
  const QByteArray outsideName = "kf-zip-slip-" + QByteArray::number(qint64(::getpid())) + "-" +
                                 QFileInfo(home.path().chopped(1)).fileName().toUtf8();
  WriteRawArchive(zipPath, {{"../up.db", "up"},
                            {"/tmp/" + outsideName, "abs"},
                            {"a/b.db", "nested"},
                            {"c\\d.db", "windows"},
                            {"dir/", ""},
                            {"e/..", "dots"},
                            {"ok.db", "first"},
                            {"sub/ok.db", "second"},
                            {"tab\tname", "control"}});
  const QString restore = home.sub("restore");
  home.writeFile("restore/ok.db", "old");

  const ExtractPlan plan = PlanExtraction(zipPath, restore);
  ASSERT_TRUE(plan.ok()) << plan.error.toStdString();
  EXPECT_EQ(plan.existingTargets(), QStringList{restore + "ok.db"});
  // "e/.." comes down to "..", "sub/ok.db" to a name that ok.db has already taken, and the last
  // holds a control character. The folder entry "dir/" is not reported as refused.
  EXPECT_EQ(plan.refused, QStringList({"e/..", "sub/ok.db", "tab\tname"}));
  EXPECT_EQ(home.readFile("restore/ok.db"), "old");  // planning writes nothing

  const ExtractResult r = ExtractAll(zipPath, restore);
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  // Nine entries: 3 refused, 1 a folder that yields no file, and 5 written under their last name
  // part. A backslash separates parts too, so c\d.db becomes d.db.
  EXPECT_EQ(r.written, 5);
  EXPECT_EQ(r.refused, plan.refused);
  EXPECT_EQ(FolderFiles(restore), QStringList({"b.db", "d.db", QString::fromUtf8(outsideName), "ok.db", "up.db"}));
  EXPECT_EQ(home.readFile("restore/up.db"), "up");
  EXPECT_EQ(home.readFile("restore/ok.db"), "first");
  // These are the places the hostile names point to: one level above restore/, the absolute path
  // in /tmp, and a subfolder "a" inside restore/.
  EXPECT_FALSE(QFileInfo::exists(home.path() + "up.db"));
  EXPECT_FALSE(QFileInfo::exists("/tmp/" + QString::fromUtf8(outsideName)));
  EXPECT_FALSE(QFileInfo::exists(restore + "a"));
}

TEST_F(ZipArchiveTest, ExtractionReplacesALinkInsteadOfWritingThroughIt) {
  const QString outside = home.sub("outside");
  home.writeFile("outside/secret.db", "secret");
  const QString restore = home.sub("restore");
  ASSERT_TRUE(QFile::link(outside + "secret.db", restore + "Smith_P.db"));
  const QString zipPath = home.path() + "Smith.zip";
  WriteRawArchive(zipPath, {{"Smith_P.db", "restored"}});

  // A link counts as an existing target, so the plan reports it as something that would be
  // replaced.
  EXPECT_EQ(PlanExtraction(zipPath, restore).existingTargets(), QStringList{restore + "Smith_P.db"});
  ASSERT_TRUE(ExtractAll(zipPath, restore).ok());
  EXPECT_EQ(home.readFile("outside/secret.db"), "secret");
  // Reading the target alone would not tell the two outcomes apart, since "restored" would also be
  // read back through a link that had been written through.
  EXPECT_FALSE(QFileInfo(restore + "Smith_P.db").isSymLink());
  EXPECT_EQ(home.readFile("restore/Smith_P.db"), "restored");
}

TEST_F(ZipArchiveTest, DamagedEntryWritesNothing) {
  const QString zipPath = home.path() + "crc.zip";
  // The damaged entry comes second, so a reader that placed each file as it went would already
  // have replaced first.db. The .jpg name keeps the payload uncompressed, so it can be found in
  // the file's bytes.
  WriteRawArchive(zipPath, {{"first.db", "first table"}, {"second.jpg", "UNIQUE-PAYLOAD-BYTES"}});
  QByteArray bytes = home.readFile("crc.zip");
  const qsizetype at = bytes.indexOf("UNIQUE-PAYLOAD-BYTES");
  // indexOf gives -1 when the payload is not found, and changing a byte at that index would be
  // invalid.
  ASSERT_GT(at, 0);
  bytes[at] = 'X';  // the stored data no longer matches its checksum
  home.writeFile("crc.zip", bytes);

  const QString restore = home.sub("restore");
  home.writeFile("restore/first.db", "kept");
  const ExtractResult r = ExtractAll(zipPath, restore);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.written, 0);
  EXPECT_EQ(FolderFiles(restore), QStringList{"first.db"});
  EXPECT_EQ(home.readFile("restore/first.db"), "kept");
}

// Names are checked before anything is written: with the list of names the archive may restore, an
// entry outside it, or one the folder cannot hold, fails the whole extraction.
TEST_F(ZipArchiveTest, AnEntryOutsideTheAllowedNamesOrTooLongWritesNothing) {
  const QStringList allowed{"Smith_P.db", "Smith_F.db", "Smith_E.db"};
  // With its suffix the name is 303 bytes long, above the 255 bytes that common Linux file systems
  // allow for one name.
  const QByteArray tooLong = QByteArray(300, 'n') + ".db";
  const struct {
    const char* why;
    QByteArray odd;
  } cases[] = {{"a name of 300 characters", tooLong}, {"a file of no table", "notes.txt"},
               {"a name allowed only in another case", "SMITH_E.DB"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const QString zipPath = home.path() + "Smith.zip";
    // The odd entry stands third, with allowed ones on both sides. Writing before all names are
    // checked would change the old P and F files or add Smith_E.db, which the folder does not hold
    // beforehand.
    WriteRawArchive(zipPath, {{"Smith_P.db", "new P"}, {"Smith_F.db", "new F"}, {c.odd, "odd"}, {"Smith_E.db", "new E"}});
    const QString restore = home.sub("restore");
    home.writeFile("restore/Smith_P.db", "old P");
    home.writeFile("restore/Smith_F.db", "old F");
    const ExtractPlan plan = PlanExtraction(zipPath, restore, allowed);
    EXPECT_FALSE(plan.ok());
    EXPECT_EQ(plan.refused, QStringList{QString::fromUtf8(c.odd)});
    const ExtractResult r = ExtractAll(zipPath, restore, allowed);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.written, 0);
    EXPECT_EQ(FolderFiles(restore), QStringList({"Smith_F.db", "Smith_P.db"}));
    EXPECT_EQ(home.readFile("restore/Smith_P.db"), "old P");
    EXPECT_EQ(home.readFile("restore/Smith_F.db"), "old F");
    // Clears the folder so that nothing from one case can affect the listing of the next, which
    // sets it up again.
    QDir(restore).removeRecursively();
  }
  // Without a list of names, the name the folder cannot hold is refused and the others written.
  WriteRawArchive(home.path() + "any.zip", {{"a.db", "a"}, {tooLong, "long"}, {"b.db", "b"}});
  const ExtractResult r = ExtractAll(home.path() + "any.zip", home.sub("any"));
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(r.refused, QStringList{QString::fromUtf8(tooLong)});
  EXPECT_EQ(FolderFiles(home.path() + "any"), QStringList({"a.db", "b.db"}));
}

// A rename that fails while the files are put in place: every target gets back what it held, the
// files it replaced and the absence of those it did not, and nothing else stays in the folder.
TEST_F(ZipArchiveTest, AFailedRenameLeavesTheFolderAsItWas) {
  const QString zipPath = home.path() + "Smith.zip";
  WriteRawArchive(zipPath, {{"Smith.kfo", "new kfo"}, {"Smith_P.db", "new P"}, {"Smith_F.db", "new F"},
                            {"Smith_E.db", "new E"}});
  const QString restore = home.sub("restore");
  // Two of the four entries meet an existing file and two do not, so undoing has to cover both
  // putting old files back and removing new ones.
  home.writeFile("restore/Smith_P.db", "old P");
  home.writeFile("restore/Smith_E.db", "old E");
  home.writeFile("restore/unrelated", "mine");
  // 4 entries, 2 of them over existing files: 6 renames.
  for (int after = 0; after < 6; ++after) {
    SCOPED_TRACE(after);
    // The number is how many renames succeed before one fails: 0 fails the first and 5 the sixth,
    // so the loop breaks the placing at each possible point.
    SetRenameFault(after);
    const ExtractResult r = ExtractAll(zipPath, restore);
    // The fault is a setting outside the call, so it is switched off straight away, before any
    // check and before the undisturbed run below.
    SetRenameFault(-1);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.written, 0);
    EXPECT_EQ(FolderFiles(restore), QStringList({"Smith_E.db", "Smith_P.db", "unrelated"}));
    EXPECT_EQ(home.readFile("restore/Smith_P.db"), "old P");
    EXPECT_EQ(home.readFile("restore/Smith_E.db"), "old E");
  }
  // With the fault off the same archive goes into the same folder, which shows that six failed
  // attempts left nothing behind that hinders a later one.
  const ExtractResult r = ExtractAll(zipPath, restore);
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(r.written, 4);
  EXPECT_EQ(FolderFiles(restore), QStringList({"Smith.kfo", "Smith_E.db", "Smith_F.db", "Smith_P.db", "unrelated"}));
  EXPECT_EQ(home.readFile("restore/Smith_E.db"), "new E");
}

}  // namespace
}  // namespace kf::zip
