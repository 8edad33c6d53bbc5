// One writer per database: a second program beside the test (kf_lock_child) holds a database, or is
// refused it; a backup is checked whole before it replaces anything; what a killed restore or a
// killed create left is cleared by the next start or open.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTest>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <zlib.h>

#include "support/kinfolio/WindowFixture.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/OpenDatabaseLock.h"
#include "kinfolio/app/common/DatabaseAccess.h"
#include "kinfolio/app/common/DatabaseLock.h"
#include "kinfolio/app/common/DatabaseStaging.h"
#include "kinfolio/persons/PersonDialog.h"
#include "kinfolio/persons/PersonsTab.h"
#include "kinfolio/shell/DatabaseCommandFlows.h"
#include "kinfolio/shell/DatabaseCommands.h"
#include "kinfolio/shell/MainWindow.h"
#include "platform/system/Paths.h"
#include "platform/zip/ZipArchive.h"

namespace kf::test {
namespace {

// The second program: started with its arguments, answering one line a step.
// The other user of the two-user cases: nobody, through setpriv (the tests run as root).
const QStringList kAsNobody = {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                               QStringLiteral("--clear-groups")};

class Child {
 public:
  explicit Child(const QStringList& args, bool asNobody = false) {
    if (asNobody) {
      process_.setProgram(QStandardPaths::findExecutable(QStringLiteral("setpriv")));
      process_.setArguments(kAsNobody + QStringList{QStringLiteral(KF_LOCK_CHILD)} + args);
    } else {
      process_.setProgram(QStringLiteral(KF_LOCK_CHILD));
      process_.setArguments(args);
    }
    process_.start();
    started_ = process_.waitForStarted(60000);
  }
  ~Child() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(60000);
    }
  }
  qint64 pid() const { return process_.processId(); }
  // The next line it says; empty when it ended first. The wait only guards against a hang.
  QString line() {
    while (!process_.canReadLine())
      if (!process_.waitForReadyRead(60000)) break;
    return QString::fromUtf8(process_.readLine()).trimmed();
  }
  QString ask(const QString& command) {
    process_.write(command.toUtf8() + '\n');
    process_.waitForBytesWritten(60000);
    return line();
  }
  // Ends its input and waits for its end; its exit code, -1 when it was killed.
  int finish() {
    process_.closeWriteChannel();
    process_.waitForFinished(60000);
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }
  // Killed (SIGKILL), as a crash or kill -9 ends it.
  void kill() {
    process_.kill();
    process_.waitForFinished(60000);
  }
  bool started() const { return started_; }

 private:
  QProcess process_;
  bool started_ = false;
};

LockHolder Holder(qint64 pid) {
  LockHolder h;
  h.pid = pid;
  h.host = QSysInfo::machineHostName();
  return h;
}

// A window that confirms every question and counts them.
struct ConfirmingWindow : CommandWindow {
  bool Confirm(const ConfirmRequest&) override { return ++asked > 0; }
  void SetCaption(const QString&) override {}
  void ResetForDestroy() override { Form1->ResetToNoDatabase(); }
  bool PersonsTableHasRows() override { return false; }
  int asked = 0;
};

QStringList HiddenEntries(const QString& folder) {
  QStringList out;
  for (const QString& n : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    if (n.startsWith(QLatin1Char('.'))) out << n;
  return out;
}

// Every file of the folder with its bytes.
std::map<QString, QByteArray> FolderBytes(const QString& folder) {
  std::map<QString, QByteArray> out;
  for (const QString& n : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    QFile f(folder + n);
    out[n] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
  }
  return out;
}

class DatabaseLocks : public DatabaseWindowsTest {
 protected:
  QString MakeSmith() {
    const QString path = CreateDatabase(QStringLiteral("Smith"));
    AddRows(QStringLiteral("Smith"), LogicalTable::Persons,
            {PersonRow(1, QStringLiteral("Smith"), QStringLiteral("Ann")),
             PersonRow(2, QStringLiteral("Smith"), QStringLiteral("Bob"))});
    return path;
  }
  QVector<qint64> PersonIds(const QString& name) {
    QVector<qint64> ids;
    for (const db::Row& r : db::OpenParadoxTable(folder + name + QStringLiteral("_P.db"))->readAll()) ids << r[0].toLongLong();
    return ids;
  }
};

TEST(DatabaseLock, TheSecondHolderIsRefusedAndADeadOnesLockIsTakenOver) {
  TempHome home;
  const QString descriptor = home.path() + QStringLiteral("Smith.kfo");
  const QString lockFile = home.path() + QStringLiteral(".Smith.kf-lock");
  EXPECT_EQ(DatabaseLockPath(descriptor), lockFile);

  Child first({QStringLiteral("hold"), descriptor});
  ASSERT_TRUE(first.started());
  ASSERT_EQ(first.line(), QStringLiteral("held"));
  DatabaseLock mine;
  ASSERT_EQ(mine.Take(descriptor), DatabaseLock::Outcome::HeldElsewhere);
  EXPECT_EQ(mine.holder().pid, first.pid());
  EXPECT_EQ(mine.holder().host, QSysInfo::machineHostName());
  LockHolder seen;
  EXPECT_TRUE(DatabaseHeldElsewhere(descriptor, &seen));
  EXPECT_EQ(seen.pid, first.pid());

  // Killed without giving the lock back: its file stays, and is taken over.
  first.kill();
  ASSERT_TRUE(QFile::exists(lockFile));
  ASSERT_EQ(mine.Take(descriptor), DatabaseLock::Outcome::Taken);
  QFile f(lockFile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "pid " + QByteArray::number(qint64(::getpid())) + "\nhost " +
                             QSysInfo::machineHostName().toUtf8() + '\n');
  f.close();

  // Now this program holds it: another program and another lock of this one are refused.
  Child second({QStringLiteral("hold"), descriptor});
  EXPECT_EQ(second.line(), QStringLiteral("elsewhere %1 %2").arg(::getpid()).arg(QSysInfo::machineHostName()));
  EXPECT_EQ(second.finish(), 4);
  DatabaseLock again;
  EXPECT_EQ(again.Take(descriptor), DatabaseLock::Outcome::HeldElsewhere);
  EXPECT_FALSE(DatabaseHeldElsewhere(descriptor, nullptr, &mine));  // its own lock does not count

  mine.Release();
  EXPECT_FALSE(QFile::exists(lockFile));
  Child third({QStringLiteral("hold"), descriptor});
  EXPECT_EQ(third.line(), QStringLiteral("held"));
  EXPECT_EQ(third.finish(), 0);
  EXPECT_FALSE(QFile::exists(lockFile));
}

// The second Kinfolio is refused the database the first holds: a message names it, and the
// database open in the second stays open; the first's rows are all there afterwards.
TEST_F(DatabaseLocks, AnotherProgramsDatabaseIsNotOpenedAndItsRowsStayWhole) {
  const QString smith = MakeSmith();
  const QString jones = CreateDatabase(QStringLiteral("Jones"));
  AddRows(QStringLiteral("Jones"), LogicalTable::Persons, {PersonRow(7, QStringLiteral("Jones"), QStringLiteral("Cy"))});
  OpenDescriptor(jones);
  ASSERT_TRUE(PS.database.DatabaseOpen);

  Child other({QStringLiteral("hold"), smith});
  ASSERT_EQ(other.line(), QStringLiteral("held"));
  ASSERT_EQ(other.ask(QStringLiteral("write %1 10 3").arg(folder + QStringLiteral("Smith_P.db"))), QStringLiteral("done"));
  fake().messages.clear();
  fake().messageAnswers = {0};
  OpenDescriptor(smith);
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].text, OpenElsewhereText(false, smith, Holder(other.pid())));
  EXPECT_EQ(fake().messages[0].text,
            QStringLiteral("The database :\n%1\nis open in another program (process %2 on %3).\n\nFirst close it in "
                           "that program: nothing has been changed.")
                .arg(smith)
                .arg(other.pid())
                .arg(QSysInfo::machineHostName()));
  EXPECT_TRUE(PS.database.DatabaseOpen);
  EXPECT_EQ(PS.database.OpenDatabasePath, jones);
  EXPECT_EQ(DM->Persons().RecordCount(), 1);
  EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Jones"));

  ASSERT_EQ(other.ask(QStringLiteral("write %1 13 2").arg(folder + QStringLiteral("Smith_P.db"))), QStringLiteral("done"));
  EXPECT_EQ(other.finish(), 0);
  OpenDescriptor(smith);
  ASSERT_TRUE(PS.database.DatabaseOpen);
  EXPECT_EQ(PS.database.OpenDatabasePath, smith);
  EXPECT_EQ(DM->Persons().RecordCount(), 7);
  EXPECT_EQ(PersonIds(QStringLiteral("Smith")), (QVector<qint64>{1, 2, 10, 11, 12, 13, 14}));

  // This program holds Smith now: the other is refused it and writes nothing; a person created
  // here is kept with every row before it.
  Child late({QStringLiteral("hold"), smith});
  EXPECT_EQ(late.line(), QStringLiteral("elsewhere %1 %2").arg(::getpid()).arg(QSysInfo::machineHostName()));
  EXPECT_EQ(late.finish(), 4);
  fake().messages.clear();
  Form1->_persons->BitBtn3Click();
  ASSERT_TRUE(Form3->isVisible());
  Form3->BitBtn1Click();
  for (const auto& m : fake().messages) ADD_FAILURE() << m.text.toStdString();
  EXPECT_EQ(DM->Persons().RecordCount(), 8);
  Form1->ResetToNoDatabase();
  EXPECT_EQ(PersonIds(QStringLiteral("Smith")), (QVector<qint64>{1, 2, 10, 11, 12, 13, 14, 15}));
  EXPECT_FALSE(QFile::exists(DatabaseLockPath(smith)));
}

// The person list (a query) and the persons table of the data module write one file through the one
// handle their session shares: their writes in turn are all kept.
TEST_F(DatabaseLocks, ThePersonListAndThePersonsTableShareTheirTableFile) {
  const QString smith = MakeSmith();
  OpenDescriptor(smith);
  ASSERT_TRUE(PS.database.DatabaseOpen);
  for (int round = 0; round < 3; ++round) {
    Form1->_persons->BitBtn3Click();
    ASSERT_TRUE(Form3->isVisible());
    Form3->BitBtn1Click();
    db::Table& persons = DM->Persons();
    persons.Insert();
    persons.FieldByName(QStringLiteral("Person_id")).SetAsInteger(100 + round);
    persons.FieldByName(QStringLiteral("Surname")).SetAsString(QStringLiteral("Table"));
    persons.Post();
  }
  EXPECT_TRUE(fake().messages.isEmpty()) << fake().messages.value(0).text.toStdString();
  Form1->ResetToNoDatabase();
  EXPECT_EQ(PersonIds(QStringLiteral("Smith")), (QVector<qint64>{1, 2, 3, 4, 5, 100, 101, 102}));
}

// A rename, a destroy, a restore over it and a new database built under its name are refused while
// another program holds the database; none of its files changes.
TEST_F(DatabaseLocks, RenameDestroyRestoreAndBuildAreRefusedWhileAnotherProgramHoldsIt) {
  const QString smith = MakeSmith();
  const QString zip = folder + QStringLiteral("Smith.zip");
  ASSERT_TRUE(WriteBackupZip(zip, folder, QStringLiteral("Smith"), true).ok());
  AddRows(QStringLiteral("Smith"), LogicalTable::Persons, {PersonRow(3, QStringLiteral("Smith"), QStringLiteral("Cy"))});
  Child other({QStringLiteral("hold"), smith});
  ASSERT_EQ(other.line(), QStringLiteral("held"));
  const LockHolder holder = Holder(other.pid());
  const auto before = FolderBytes(folder);

  const RenameResult renamed = RenameDatabaseFiles(smith, folder + QStringLiteral("Jones"), QString());
  EXPECT_EQ(renamed.status, RenameResult::OpenElsewhere);
  EXPECT_EQ(renamed.holder.pid, other.pid());
  const DestroyResult destroyed = DestroyDatabaseFiles(smith);
  EXPECT_TRUE(destroyed.openElsewhere);
  EXPECT_FALSE(destroyed.complete);
  const RestoreResult restored = RestoreZip(zip);
  EXPECT_TRUE(restored.openElsewhere);
  EXPECT_EQ(restored.written, 0);
  bool built = false;
  const StagedBuild staged = BuildStagedDatabase(folder, QStringLiteral("Smith"), [&](const QString&) { return built = true; });
  EXPECT_EQ(staged.placing.failure, CreateFailure::OpenElsewhere);
  EXPECT_EQ(staged.holder.pid, other.pid());
  EXPECT_FALSE(built);
  EXPECT_EQ(FolderBytes(folder), before);

  // The commands say so, in both languages, and change nothing either.
  fake().messages.clear();
  fake().messageAnswers = {0, 0, 0};
  ReportRename(renamed, smith);
  ConfirmingWindow window;
  fake().fileAnswers = {zip};
  RestoreDatabaseCommand(window);
  EXPECT_FALSE(DestroyDatabaseCommand(smith, window));
  EXPECT_EQ(window.asked, 0);
  ASSERT_EQ(fake().messages.size(), 3);
  for (const MessageRequest& m : fake().messages) EXPECT_EQ(m.text, OpenElsewhereText(false, smith, holder));
  EXPECT_EQ(OpenElsewhereText(true, smith, holder),
            QStringLiteral("La base de données :\n%1\nest ouverte dans un autre programme (processus %2 sur %3).\n\n"
                           "Fermez-la d'abord dans ce programme : rien n'a été modifié.")
                .arg(smith)
                .arg(other.pid())
                .arg(QSysInfo::machineHostName()));
  EXPECT_EQ(FolderBytes(folder), before);

  // Once it has ended, each of them goes through.
  EXPECT_EQ(other.finish(), 0);
  EXPECT_TRUE(RestoreZip(zip).ok());
  EXPECT_EQ(PersonIds(QStringLiteral("Smith")), (QVector<qint64>{1, 2}));
  EXPECT_EQ(RenameDatabaseFiles(smith, folder + QStringLiteral("Jones"), QString()).status, RenameResult::Renamed);
  EXPECT_TRUE(DestroyDatabaseFiles(folder + QStringLiteral("Jones.kfo")).complete);
  EXPECT_TRUE(HiddenEntries(folder).isEmpty()) << HiddenEntries(folder).join(u' ').toStdString();
}

// ---- A damaged backup ---------------------------------------------------------------------------

// A zip file written by hand: stored entries, and one deflated entry given as its compressed bytes.
struct ZipEntry {
  QString name;
  QByteArray data;       // stored as it is, unless `deflated` is set
  QByteArray deflated;   // raw deflate stream
  quint32 crc = 0;       // of the inflated bytes, with `size`, when deflated
  quint32 size = 0;
};

ZipEntry Stored(const QString& name, const QByteArray& data) { return {name, data, {}, 0, 0}; }

void Put16(QByteArray& b, quint32 v) { b.append(char(v)).append(char(v >> 8)); }
void Put32(QByteArray& b, quint32 v) { Put16(b, v & 0xFFFF); Put16(b, v >> 16); }

bool WriteZip(const QString& path, const QVector<ZipEntry>& entries) {
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QByteArray central;
  for (const ZipEntry& e : entries) {
    const bool deflate = !e.deflated.isEmpty();
    const QByteArray& stored = deflate ? e.deflated : e.data;
    const quint32 crc = deflate ? e.crc : quint32(crc32(0, reinterpret_cast<const Bytef*>(e.data.constData()), uInt(e.data.size())));
    const quint32 size = deflate ? e.size : quint32(e.data.size());
    const QByteArray name = e.name.toUtf8();
    const quint32 offset = quint32(out.pos());
    QByteArray local;
    Put32(local, 0x04034b50);
    Put16(local, 20);
    Put16(local, 0);
    Put16(local, deflate ? 8 : 0);
    Put16(local, 0);
    Put16(local, 0x21);
    Put32(local, crc);
    Put32(local, quint32(stored.size()));
    Put32(local, size);
    Put16(local, quint32(name.size()));
    Put16(local, 0);
    out.write(local + name);
    out.write(stored);
    Put32(central, 0x02014b50);
    Put16(central, 20);
    central.append(local.mid(4, 26));
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put32(central, 0);
    Put32(central, offset);
    central.append(name);
  }
  const quint32 at = quint32(out.pos());
  QByteArray end;
  Put32(end, 0x06054b50);
  Put32(end, 0);
  Put16(end, quint32(entries.size()));
  Put16(end, quint32(entries.size()));
  Put32(end, quint32(central.size()));
  Put32(end, at);
  Put16(end, 0);
  return out.write(central + end) == central.size() + end.size();
}

// A raw deflate stream of `mib` MiB of zeros, made from one compressed MiB repeated, and its CRC.
void ZerosDeflated(int mib, QByteArray& stream, quint32& crc) {
  const QByteArray zeros(1 << 20, '\0');
  z_stream z{};
  ASSERT_EQ(deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  auto run = [&](int flush, const QByteArray& in) {
    QByteArray out(1 << 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, flush);
    out.truncate(out.size() - qsizetype(z.avail_out));
    return out;
  };
  const QByteArray first = run(Z_FULL_FLUSH, zeros), next = run(Z_FULL_FLUSH, zeros);
  stream = first;
  for (int i = 1; i < mib; ++i) stream += next;
  stream += run(Z_FINISH, QByteArray());
  deflateEnd(&z);
  const quint32 one = quint32(crc32(0, reinterpret_cast<const Bytef*>(zeros.constData()), uInt(zeros.size())));
  crc = one;
  for (int i = 1; i < mib; ++i) crc = quint32(crc32_combine(crc, one, 1 << 20));
}

class DamagedBackups : public DatabaseLocks {};

// Each damage of a backup's table is found before anything of the database is replaced: the restore
// is refused naming the file, and the database's files keep every byte.
TEST_F(DamagedBackups, AreRefusedNamingTheFileAndTheDatabaseStaysAsItWas) {
  const QString smith = MakeSmith();
  AddRows(QStringLiteral("Smith"), LogicalTable::Events, [] {
    db::Row e(TableLayout(LogicalTable::Events).fields.size());
    e[0] = qint64(1);
    e[1] = QStringLiteral("BIRT");
    e[4] = QStringLiteral("A note long enough for the memo file. ").repeated(10);
    return QVector<db::Row>{e};
  }());
  std::map<QString, QByteArray> good;
  for (const QString& s : BackupSuffixes()) {
    QFile f(folder + QStringLiteral("Smith") + s);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    good[QStringLiteral("Smith") + s] = f.readAll();
  }
  // The database then differs from the backup, so that any replaced file shows.
  AddRows(QStringLiteral("Smith"), LogicalTable::Persons, {PersonRow(3, QStringLiteral("Smith"), QStringLiteral("Cy"))});
  const auto before = FolderBytes(folder);
  const QString zip = folder + QStringLiteral("Smith.zip");

  QByteArray zeros;
  quint32 zerosCrc = 0;
  ZerosDeflated(1024, zeros, zerosCrc);
  auto patched = [&](const QString& name, qint64 at, const QByteArray& bytes) {
    QByteArray b = good[name];
    b.replace(at, bytes.size(), bytes);
    return b;
  };
  const struct Case {
    const char* what;
    QString file;       // the entry damaged (or left out)
    QByteArray bytes;   // its bytes; empty: the entry is left out
    bool gibOfZeros = false;
  } cases[] = {
      {"an events table of 1 GiB of zeros", QStringLiteral("Smith_E.db"), {}, true},
      {"a persons table cut short", QStringLiteral("Smith_P.db"), good["Smith_P.db"].left(good["Smith_P.db"].size() - 100)},
      {"a record count that lies", QStringLiteral("Smith_E.db"), patched("Smith_E.db", 0x06, QByteArray("\x09\0\0\0", 4))},
      {"a foreign index", QStringLiteral("Smith_P.px"), patched("Smith_P.px", 0x04, QByteArray(1, '\x02'))},
      {"a memo file of the wrong kind", QStringLiteral("Smith_S.mb"), patched("Smith_S.mb", 0, QByteArray(1, '\x05'))},
      {"a families table missing", QStringLiteral("Smith_F.db"), {}},
  };
  for (const Case& c : cases) {
    QVector<ZipEntry> entries;
    for (const QString& s : BackupSuffixes()) {
      const QString name = QStringLiteral("Smith") + s;
      if (name != c.file) {
        entries.push_back(Stored(name, good[name]));
      } else if (c.gibOfZeros) {
        entries.push_back({name, {}, zeros, zerosCrc, quint32(1) << 30});
      } else if (!c.bytes.isEmpty()) {
        entries.push_back(Stored(name, c.bytes));
      }
    }
    ASSERT_TRUE(WriteZip(zip, entries)) << c.what;
    const RestoreResult r = RestoreZip(zip);
    EXPECT_FALSE(r.ok()) << c.what;
    EXPECT_EQ(r.damagedFile, c.file) << c.what << ": " << qPrintable(r.error);
    EXPECT_FALSE(r.error.contains(QLatin1String(".kf-"))) << c.what << ": " << qPrintable(r.error);
    auto now = FolderBytes(folder);
    now.erase(QStringLiteral("Smith.zip"));
    auto expected = before;
    expected.erase(QStringLiteral("Smith.zip"));
    EXPECT_TRUE(now == expected) << c.what << ": a file of the database changed";
    EXPECT_TRUE(HiddenEntries(folder).isEmpty()) << c.what << ": " << HiddenEntries(folder).join(u' ').toStdString();
  }

  // The command names the file in its message, in either language.
  fake().messages.clear();
  fake().messageAnswers = {0};
  fake().fileAnswers = {zip};
  ConfirmingWindow window;
  RestoreDatabaseCommand(window);
  EXPECT_EQ(window.asked, 1);
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages.last().text, DamagedBackupText(false, zip, QStringLiteral("Smith_F.db")));
  EXPECT_EQ(DamagedBackupText(false, zip, QStringLiteral("Smith_F.db")),
            QStringLiteral("The back-up\n\n\"%1\"\n\nis damaged: its file Smith_F.db is missing or cannot be read.\n\n"
                           "No file of the database has been replaced.")
                .arg(zip));
  EXPECT_EQ(DamagedBackupText(true, zip, QStringLiteral("Smith_F.db")),
            QStringLiteral("La sauvegarde\n\n\"%1\"\n\nest endommagée : son fichier Smith_F.db manque ou ne peut pas être "
                           "lu.\n\nAucun fichier de la base de données n'a été remplacé.")
                .arg(zip));

  // A backup that holds one file twice is named so, in either language, and restores nothing.
  QVector<ZipEntry> twice;
  for (const QString& s : BackupSuffixes()) {
    const QString name = QStringLiteral("Smith") + s;
    twice.push_back(Stored(name == QLatin1String("Smith_F.db") ? QStringLiteral("Smith_P.db") : name, good[name]));
  }
  ASSERT_TRUE(WriteZip(zip, twice));
  fake().messages.clear();
  fake().messageAnswers = {0};
  fake().fileAnswers = {zip};
  RestoreDatabaseCommand(window);
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages.last().text, FileHeldTwiceText(false, zip, QStringLiteral("Smith_P.db")));
  EXPECT_EQ(FileHeldTwiceText(false, zip, QStringLiteral("Smith_P.db")),
            QStringLiteral("The back-up\n\n\"%1\"\n\nholds the file Smith_P.db twice: it is not restored.\n\n"
                           "No file of the database has been replaced.")
                .arg(zip));
  EXPECT_EQ(FileHeldTwiceText(true, zip, QStringLiteral("Smith_P.db")),
            QStringLiteral("La sauvegarde\n\n\"%1\"\n\ncontient deux fois le fichier Smith_P.db : elle n'est pas "
                           "restaurée.\n\nAucun fichier de la base de données n'a été remplacé.")
                .arg(zip));
  {
    auto now = FolderBytes(folder);
    now.erase(QStringLiteral("Smith.zip"));
    auto expected = before;
    expected.erase(QStringLiteral("Smith.zip"));
    EXPECT_TRUE(now == expected) << "a file of the database changed";
  }

  // The good backup restores.
  QVector<ZipEntry> whole;
  for (const QString& s : BackupSuffixes()) whole.push_back(Stored(QStringLiteral("Smith") + s, good[QStringLiteral("Smith") + s]));
  ASSERT_TRUE(WriteZip(zip, whole));
  const RestoreResult r = RestoreZip(zip);
  EXPECT_TRUE(r.ok()) << qPrintable(r.error);
  EXPECT_EQ(PersonIds(QStringLiteral("Smith")), (QVector<qint64>{1, 2}));
}

// ---- Kills during a restore ---------------------------------------------------------------------

// A restore killed at chosen steps, while it writes its entries out (nothing replaced yet) and while
// it puts them in place: what the next start and the next open run leaves no hidden file, and the
// database whole, old or restored.
TEST_F(DatabaseLocks, ARestoreKilledAtAnyStepLeavesNoHiddenFileAfterTheNextStartOrOpen) {
  const QString smith = MakeSmith();
  ASSERT_TRUE(WriteBackupZip(folder + QStringLiteral("Smith.zip"), folder, QStringLiteral("Smith"), true).ok());
  std::map<QString, QByteArray> restored;
  for (const auto& [name, bytes] : FolderBytes(folder))
    if (name != QStringLiteral("Smith.zip")) restored[name] = bytes;
  AddRows(QStringLiteral("Smith"), LogicalTable::Persons, {PersonRow(3, QStringLiteral("Smith"), QStringLiteral("Cy"))});
  std::map<QString, QByteArray> old;
  for (const auto& [name, bytes] : FolderBytes(folder))
    if (name != QStringLiteral("Smith.zip")) old[name] = bytes;
  QStringList names;
  for (const QString& s : BackupSuffixes()) names << QStringLiteral("Smith") + s;

  const struct {
    const char* mode;
    int step;
    bool throughTheOpen;
  } kills[] = {
      {"restore-killed-staged", 1, false},  {"restore-killed-staged", 8, true},  {"restore-killed-staged", 15, false},
      {"restore-killed-at-rename", 0, true}, {"restore-killed-at-rename", 9, false},
      {"restore-killed-at-rename", 29, true},
  };
  for (const auto& k : kills) {
    for (const auto& [name, bytes] : old) ASSERT_TRUE(home->writeFile(QDir(home->path()).relativeFilePath(folder + name), bytes));
    Child child(QStringList{QLatin1String(k.mode), QString::number(k.step), folder + QStringLiteral("Smith.zip"), folder} + names);
    ASSERT_TRUE(child.started());
    EXPECT_NE(child.finish(), 0) << k.mode << " " << k.step << ": the restore was not stopped";
    ASSERT_FALSE(HiddenEntries(folder).isEmpty()) << k.mode << " " << k.step << ": the kill left nothing to clear";
    if (k.throughTheOpen) {
      OpenDescriptor(smith);
      EXPECT_TRUE(PS.database.DatabaseOpen) << k.mode << " " << k.step;
      Form1->ResetToNoDatabase();
    } else {
      FinishInterruptedWork(folder);  // what the start runs in the databases folder
    }
    EXPECT_TRUE(HiddenEntries(folder).isEmpty()) << k.mode << " " << k.step << ": " << HiddenEntries(folder).join(u' ').toStdString();
    std::map<QString, QByteArray> now;
    for (const auto& [name, bytes] : FolderBytes(folder))
      if (name != QStringLiteral("Smith.zip")) now[name] = bytes;
    EXPECT_TRUE(now == old || now == restored) << k.mode << " " << k.step << ": old and restored files mixed";
    // Killed while writing out, nothing was replaced; killed while placing, the placing is finished.
    EXPECT_TRUE(now == (QLatin1String(k.mode) == QLatin1String("restore-killed-staged") ? old : restored)) << k.mode << " " << k.step;
  }
}

// ---- A create in progress -----------------------------------------------------------------------

// The new-person dialog's row is recorded in the lock while the dialog is open; a program killed
// meanwhile leaves it blank, and the next open removes it. A person saved empty on purpose stays.
TEST_F(DatabaseLocks, ABlankPersonOfAKilledCreateGoesAndOneSavedEmptyStays) {
  const QString smith = MakeSmith();
  const QString lockFile = DatabaseLockPath(smith);
  auto lockText = [&] {
    QFile f(lockFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  // The create of this window records its row and forgets it on Cancel and on OK.
  OpenDescriptor(smith);
  ASSERT_TRUE(PS.database.DatabaseOpen);
  Form1->_persons->BitBtn3Click();
  ASSERT_TRUE(Form3->isVisible());
  EXPECT_TRUE(lockText().endsWith("creating 3\n")) << lockText().toStdString();
  Form3->BitBtn2Click();
  EXPECT_FALSE(lockText().contains("creating")) << lockText().toStdString();
  Form1->_persons->BitBtn3Click();
  EXPECT_TRUE(lockText().endsWith("creating 3\n")) << lockText().toStdString();
  // As if the program ended here: the dialog goes without its Cancel, and the row it wrote is blank.
  Form3->hide();
  Form1->ResetToNoDatabase();
  EXPECT_EQ(PersonIds(QStringLiteral("Smith")), (QVector<qint64>{1, 2, 3}));
  EXPECT_TRUE(RemoveBlankPersonRow(folder + QStringLiteral("Smith_P.db"), 3));
  EXPECT_EQ(PersonIds(QStringLiteral("Smith")), (QVector<qint64>{1, 2}));

  const struct {
    const char* what;
    db::Row row;
    bool stays;
  } cases[] = {
      {"blank", PersonRow(3, QString(), QString()), false},
      {"saved empty (its sex is ?)", [] {
         db::Row r = PersonRow(3, QString(), QString());
         r[TableLayout(LogicalTable::Persons).indexOf(QStringLiteral("Sex"))] = QStringLiteral("?");
         return r;
       }(), true},
      {"given a name", PersonRow(3, QStringLiteral("Smith"), QString()), true},
  };
  for (const auto& c : cases) {
    AddRows(QStringLiteral("Smith"), LogicalTable::Persons, {c.row});
    Child killed({QStringLiteral("hold"), smith});
    ASSERT_EQ(killed.line(), QStringLiteral("held")) << c.what;
    ASSERT_EQ(killed.ask(QStringLiteral("create 3")), QStringLiteral("done")) << c.what;
    killed.ask(QStringLiteral("stop"));  // killed: the lock file stays with the create
    // The start's clean-up keeps a lock file that records a create; the open reads it.
    FinishInterruptedWork(folder);
    ASSERT_TRUE(lockText().contains("creating 3")) << c.what;
    OpenDescriptor(smith);
    ASSERT_TRUE(PS.database.DatabaseOpen) << c.what;
    EXPECT_EQ(DM->Persons().RecordCount(), c.stays ? 3 : 2) << c.what;
    EXPECT_FALSE(lockText().contains("creating")) << c.what;
    Form1->ResetToNoDatabase();
    EXPECT_TRUE(HiddenEntries(folder).isEmpty()) << c.what;
    if (c.stays) {
      auto file = db::OpenParadoxTable(folder + QStringLiteral("Smith_P.db"));
      file->deleteRow(2);
    }
  }
}

// ---- Locks that cannot be taken, databases that can only be read ----------------------------------

// True when the second program can run as nobody beside this test (as root, through setpriv).
bool NobodyRunsTheChild() {
  const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
  if (::geteuid() != 0 || setpriv.isEmpty()) return false;
  QProcess probe;
  probe.start(setpriv, kAsNobody + QStringList{QStringLiteral(KF_LOCK_CHILD)});
  return probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 2;
}

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

// A mount for one case, gone with the object; ok() is false where the machine refuses it.
class ScopedMount {
 public:
  // A tmpfs of `size` bytes on `where`.
  static ScopedMount Tmpfs(const QString& where, qint64 size) {
    ScopedMount m(where);
    m.ok_ = ::mount("tmpfs", QFile::encodeName(where).constData(), "tmpfs", 0,
                    QByteArray("size=" + QByteArray::number(size)).constData()) == 0;
    return m;
  }
  // `path` (a folder or a file) bound on itself, read-only.
  static ScopedMount ReadOnlyBind(const QString& path) {
    ScopedMount m(path);
    const QByteArray p = QFile::encodeName(path);
    m.ok_ = ::mount(p.constData(), p.constData(), nullptr, MS_BIND, nullptr) == 0;
    if (m.ok_ && ::mount(nullptr, p.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      ::umount2(p.constData(), MNT_DETACH);
      m.ok_ = false;
    }
    return m;
  }
  ScopedMount(ScopedMount&& other) noexcept : where_(other.where_), ok_(std::exchange(other.ok_, false)) {}
  ~ScopedMount() {
    if (ok_) ::umount2(QFile::encodeName(where_).constData(), MNT_DETACH);
  }
  bool ok() const { return ok_; }

 private:
  explicit ScopedMount(const QString& where) : where_(where) {}
  QString where_;
  bool ok_ = false;
};

mode_t ModeOf(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

uid_t OwnerOf(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The id of a process that has ended.
qint64 EndedProcessId() {
  QProcess p;
  p.start(QStringLiteral("/bin/true"), {});
  p.waitForFinished(60000);
  return p.processId() > 0 ? p.processId() : 999999;
}

class LockedOut : public DatabaseLocks {
 protected:
  // A folder shared by both users: the test's folders open to nobody, the databases folder and the
  // files of Smith writable by everyone.
  void ShareFolder(mode_t folderMode = 0777) {
    ::chmod(QFile::encodeName(home->path()).constData(), 0755);
    for (const QString& f : BackupFileList(folder, QStringLiteral("Smith"))) ::chmod(QFile::encodeName(f).constData(), 0666);
    ::chmod(QFile::encodeName(folder).constData(), folderMode);
  }
  QString Surname(const QString& name, qint64 id) {
    for (const db::Row& r : db::OpenParadoxTable(folder + name + QStringLiteral("_P.db"))->readAll())
      if (r[0].toLongLong() == id) return r[1].toString();
    return QStringLiteral("<no row>");
  }
  // Creates a person through the window, as the user does, with this surname.
  void CreatePerson(const QString& surname) {
    Form1->_persons->BitBtn3Click();
    ASSERT_TRUE(Form3->isVisible());
    Form3->DBEdit2->selectAll();
    QTest::keyClicks(Form3->DBEdit2, surname);
    Form3->BitBtn1Click();
    ASSERT_FALSE(Form3->isVisible());
  }
};

// A user whose umask is 077 makes a lock that still stops another user; each user's rows are whole.
TEST_F(LockedOut, ALockMadeUnderAUmaskOf077StopsASecondUserAndBothUsersRowsStayWhole) {
  if (!NobodyRunsTheChild()) GTEST_SKIP() << "needs root and setpriv: the second user is nobody";
  const QString smith = MakeSmith();
  const QString lockFile = DatabaseLockPath(smith);
  ShareFolder();
  const ScopedUmask mask(077);
  OpenDescriptor(smith);
  ASSERT_TRUE(PS.database.DatabaseOpen);
  EXPECT_EQ(ModeOf(lockFile), mode_t(0666));
  CreatePerson(QStringLiteral("AliceA"));

  Child second({QStringLiteral("hold"), smith}, true);
  EXPECT_EQ(second.line(), QStringLiteral("elsewhere %1 %2").arg(::getpid()).arg(QSysInfo::machineHostName()));
  EXPECT_EQ(second.finish(), 4);
  CreatePerson(QStringLiteral("AliceB"));
  Form1->ResetToNoDatabase();

  // The second user, under the same umask, holds it now: the first is refused it.
  Child bob({QStringLiteral("hold"), smith}, true);
  ASSERT_EQ(bob.line(), QStringLiteral("held"));
  EXPECT_EQ(ModeOf(lockFile), mode_t(0666));
  EXPECT_EQ(OwnerOf(lockFile), uid_t(65534));
  ASSERT_EQ(bob.ask(QStringLiteral("write %1 5 1").arg(folder + QStringLiteral("Smith_P.db"))), QStringLiteral("done"));
  fake().messages.clear();
  fake().messageAnswers = {0};
  OpenDescriptor(smith);
  EXPECT_FALSE(PS.database.DatabaseOpen);
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].text, OpenElsewhereText(false, smith, Holder(bob.pid())));
  EXPECT_EQ(bob.finish(), 0);

  EXPECT_EQ(PersonIds(QStringLiteral("Smith")), (QVector<qint64>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Surname(QStringLiteral("Smith"), 3), QStringLiteral("AliceA"));
  EXPECT_EQ(Surname(QStringLiteral("Smith"), 4), QStringLiteral("AliceB"));
  EXPECT_EQ(Surname(QStringLiteral("Smith"), 5), QStringLiteral("Second"));
  EXPECT_FALSE(QFile::exists(lockFile));
}

// A folder, a link or another user's unreadable lock where the lock file goes: the lock is held by
// someone, so the open, the rename, the destroy, the restore and a build are all refused and say why.
TEST_F(LockedOut, AFolderALinkOrAnUnreadableLockInItsPlaceRefusesEveryTaker) {
  const QString smith = MakeSmith();
  const QString lockFile = DatabaseLockPath(smith);
  const QString zip = folder + QStringLiteral("Smith.zip");
  ASSERT_TRUE(WriteBackupZip(zip, folder, QStringLiteral("Smith"), true).ok());
  const QString target = folder + QStringLiteral("target.txt");
  ASSERT_TRUE(home->writeFile(QDir(home->path()).relativeFilePath(target), "kept"));
  const struct {
    const char* what;
    std::function<bool()> make;
    LockRefusal refusal;
    const char* words;
  } cases[] = {
      {"a folder", [&] { return QDir().mkdir(lockFile); }, LockRefusal::Folder, "a folder stands where its lock file %1 goes"},
      {"a link to a file", [&] { return QFile::link(target, lockFile); }, LockRefusal::Link,
       "a symbolic link stands where its lock file %1 goes"},
      {"a link to nothing", [&] { return QFile::link(folder + QStringLiteral("nowhere"), lockFile); }, LockRefusal::Link,
       "a symbolic link stands where its lock file %1 goes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.make());
    const auto before = FolderBytes(folder);
    fake().messages.clear();
    fake().messageAnswers = {0};
    OpenDescriptor(smith);
    EXPECT_FALSE(PS.database.DatabaseOpen);
    ASSERT_EQ(fake().messages.size(), 1);
    EXPECT_EQ(fake().messages[0].text,
              QStringLiteral("The database :\n%1\ncannot be locked: %2.\n\nIt may be in use by another program or another "
                             "user: nothing has been changed.")
                  .arg(smith, QString::fromLatin1(c.words).arg(lockFile)));
    const RenameResult renamed = RenameDatabaseFiles(smith, folder + QStringLiteral("Jones"), QString());
    EXPECT_EQ(renamed.status, RenameResult::OpenElsewhere);
    EXPECT_EQ(renamed.holder.refusal, c.refusal);
    EXPECT_TRUE(DestroyDatabaseFiles(smith).openElsewhere);
    const RestoreResult restored = RestoreZip(zip);
    EXPECT_TRUE(restored.openElsewhere);
    EXPECT_TRUE(restored.error.contains(QStringLiteral("cannot be locked"))) << restored.error.toStdString();
    bool built = false;
    EXPECT_EQ(BuildStagedDatabase(folder, QStringLiteral("Smith"), [&](const QString&) { return built = true; }).placing.failure,
              CreateFailure::OpenElsewhere);
    EXPECT_FALSE(built);
    Child other({QStringLiteral("hold"), smith});
    EXPECT_EQ(other.line(), QStringLiteral("refused %1").arg(int(c.refusal)));
    EXPECT_EQ(FolderBytes(folder), before);
    EXPECT_EQ(Bytes(target), QByteArray("kept"));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("nowhere")));
    QFileInfo(lockFile).isSymLink() ? QFile::remove(lockFile) : QDir().rmdir(lockFile);
    ASSERT_FALSE(QFileInfo::exists(lockFile) || QFileInfo(lockFile).isSymLink());
  }
  // In French too.
  LockHolder folderInPlace;
  folderInPlace.refusal = LockRefusal::Folder;
  folderInPlace.lockPath = lockFile;
  EXPECT_EQ(OpenElsewhereText(true, smith, folderInPlace),
            QStringLiteral("La base de données :\n%1\nne peut pas être verrouillée : un dossier se trouve à la place de son "
                           "fichier de verrou %2.\n\nElle est peut-être utilisée par un autre programme ou un autre "
                           "utilisateur : rien n'a été modifié.")
                .arg(smith, lockFile));

  // Another user's lock that this user may not read: refused as held, by the second user.
  if (!NobodyRunsTheChild()) GTEST_SKIP() << "the unreadable lock needs root and setpriv";
  ShareFolder();
  {
    QFile f(lockFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("pid 1\nhost elsewhere\n");
  }
  ::chmod(QFile::encodeName(lockFile).constData(), 0600);
  Child second({QStringLiteral("hold"), smith}, true);
  EXPECT_EQ(second.line(), QStringLiteral("refused %1").arg(int(LockRefusal::Unreadable)));
  EXPECT_EQ(second.finish(), 6);
  EXPECT_EQ(Bytes(lockFile), QByteArray("pid 1\nhost elsewhere\n"));
  QFile::remove(lockFile);
}

// What a killed create left in the lock is finished by every command that takes it: the blank
// person goes before a rename, a restore (even one that is refused) or an open.
TEST_F(LockedOut, EveryTakerOfTheLockRemovesTheBlankPersonOfAKilledCreate) {
  const struct {
    const char* name;
    std::function<QString(const QString& descriptor)> command;  // the database afterwards
  } cases[] = {
      {"Renamed",
       [&](const QString& d) {
         EXPECT_EQ(RenameDatabaseFiles(d, folder + QStringLiteral("Moved"), QString()).status, RenameResult::Renamed);
         return QStringLiteral("Moved");
       }},
      {"Restored",
       [&](const QString&) {
         QFile bad(folder + QStringLiteral("Restored.zip"));
         EXPECT_TRUE(bad.open(QIODevice::WriteOnly));
         bad.write("not a zip file");
         bad.close();
         EXPECT_FALSE(RestoreZip(bad.fileName()).ok());
         return QStringLiteral("Restored");
       }},
      {"Opened",
       [&](const QString& d) {
         OpenDescriptor(d);
         EXPECT_TRUE(PS.database.DatabaseOpen);
         EXPECT_EQ(DM->Persons().RecordCount(), 2);
         Form1->ResetToNoDatabase();
         return QStringLiteral("Opened");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QString::fromLatin1(c.name);
    const QString descriptor = CreateDatabase(name);
    AddRows(name, LogicalTable::Persons,
            {PersonRow(1, name, QStringLiteral("Ann")), PersonRow(2, name, QStringLiteral("Bob")), PersonRow(3, QString(), QString())});
    Child killed({QStringLiteral("hold"), descriptor});
    ASSERT_EQ(killed.line(), QStringLiteral("held"));
    ASSERT_EQ(killed.ask(QStringLiteral("create 3")), QStringLiteral("done"));
    killed.ask(QStringLiteral("stop"));
    FinishInterruptedWork(folder);
    ASSERT_TRUE(Bytes(DatabaseLockPath(descriptor)).contains("creating 3"));
    const QString after = c.command(descriptor);
    EXPECT_EQ(PersonIds(after), (QVector<qint64>{1, 2}));
    EXPECT_TRUE(HiddenEntries(folder).isEmpty()) << HiddenEntries(folder).join(' ').toStdString();
  }
}

// A dead holder's lock that the taker may not write: it is replaced by a lock file that names the
// taker, or, where it cannot be replaced, the take is refused; where nothing can be written in the
// folder the database can only be read there and no lock is held.
TEST_F(LockedOut, ATakeOverThatCannotWriteItsNameReplacesTheLockOrRefuses) {
  if (!NobodyRunsTheChild()) GTEST_SKIP() << "needs root and setpriv: the second user is nobody";
  const QString smith = MakeSmith();
  const QString lockFile = DatabaseLockPath(smith);
  const QByteArray dead = "pid " + QByteArray::number(EndedProcessId()) + "\nhost " + QSysInfo::machineHostName().toUtf8() + "\n";
  const struct {
    const char* what;
    mode_t folderMode;
    const char* said;
  } cases[] = {
      {"a folder both may write", 0777, "held"},
      {"a shared folder where only a file's owner may replace it", 01777, "refused 5"},
      {"a folder only the first user may write", 0755, "unavailable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AddRows(QStringLiteral("Smith"), LogicalTable::Persons, {PersonRow(3, QString(), QString())});
    {
      QFile f(lockFile);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(dead + "creating 3\n");
    }
    ::chmod(QFile::encodeName(lockFile).constData(), 0644);
    ShareFolder(c.folderMode);
    const QByteArray left = Bytes(lockFile);
    Child second({QStringLiteral("hold"), smith}, true);
    const QString said = second.line();
    EXPECT_EQ(said, QString::fromLatin1(c.said));
    if (said == QLatin1String("held")) {
      // The lock names the process that holds it, and this program is refused with that name.
      EXPECT_EQ(Bytes(lockFile), "pid " + QByteArray::number(second.pid()) + "\nhost " +
                                     QSysInfo::machineHostName().toUtf8() + "\n");
      EXPECT_EQ(OwnerOf(lockFile), uid_t(65534));
      EXPECT_EQ(ModeOf(lockFile), mode_t(0666));
      EXPECT_EQ(PersonIds(QStringLiteral("Smith")), (QVector<qint64>{1, 2}));
      DatabaseLock mine;
      EXPECT_EQ(mine.Take(smith), DatabaseLock::Outcome::HeldElsewhere);
      EXPECT_EQ(mine.holder().pid, second.pid());
      EXPECT_EQ(second.finish(), 0);
    } else {
      // Nothing was taken: the lock file is the dead holder's, as it was, and the row stays for a
      // taker who can finish it.
      EXPECT_NE(second.finish(), 0);
      EXPECT_EQ(Bytes(lockFile), left);
      EXPECT_EQ(PersonIds(QStringLiteral("Smith")), (QVector<qint64>{1, 2, 3}));
      OpenDescriptor(smith);
      EXPECT_TRUE(PS.database.DatabaseOpen);
      EXPECT_EQ(DM->Persons().RecordCount(), 2);
      Form1->ResetToNoDatabase();
    }
    EXPECT_FALSE(QFile::exists(lockFile));
    QStringList leftovers = HiddenEntries(folder);
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(' ').toStdString();
    ::chmod(QFile::encodeName(folder).constData(), 0755);
  }
}

// Why a database can only be read, as the other user sees it: its folder or one of its files that
// this user may not write; and where no lock can be made, none is held.
TEST_F(LockedOut, AnotherUserSeesWhyTheDatabaseCanOnlyBeRead) {
  if (!NobodyRunsTheChild()) GTEST_SKIP() << "needs root and setpriv: the second user is nobody";
  const QString smith = MakeSmith();
  const QString persons = folder + QStringLiteral("Smith_P.db");
  const struct {
    const char* what;
    mode_t folderMode, personsMode;
    QString said;
    const char* held;
  } cases[] = {
      {"writable", 0777, 0666, QStringLiteral("writable"), "held"},
      {"a folder it may not write", 0555, 0666,
       QStringLiteral("read-only %1 %2").arg(int(ReadOnlyCause::FolderNotWritable)).arg(folder), "unavailable"},
      {"a read-only file", 0777, 0444, QStringLiteral("read-only %1 %2").arg(int(ReadOnlyCause::FileNotWritable)).arg(persons),
       "held"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ShareFolder(c.folderMode);
    ::chmod(QFile::encodeName(persons).constData(), c.personsMode);
    Child look({QStringLiteral("read-only"), smith}, true);
    EXPECT_EQ(look.line(), c.said);
    look.finish();
    Child hold({QStringLiteral("hold"), smith}, true);
    EXPECT_EQ(hold.line(), QString::fromLatin1(c.held));
    hold.finish();
  }
  ::chmod(QFile::encodeName(folder).constData(), 0755);
  EXPECT_EQ(ReadOnlyDatabaseText(false, smith, {ReadOnlyCause::FolderNotWritable, folder}),
            QStringLiteral("The database :\n%1\ncan only be read: this user may not write in its folder %2.\n\nNo change "
                           "can be saved in it.")
                .arg(smith, folder));
  EXPECT_EQ(ReadOnlyDatabaseText(true, smith, {ReadOnlyCause::FileNotWritable, persons}),
            QStringLiteral("La base de données :\n%1\nne peut qu'être lue : son fichier %2 ne peut pas être écrit (lecture "
                           "seule).\n\nAucune modification ne peut y être enregistrée.")
                .arg(smith, persons));
}

// A database on a read-only mount, or with a file mounted read-only: the open says it can only be
// read and why; every change is refused before it starts with those words, and what the user typed in
// the person dialog stays there.
TEST_F(LockedOut, AReadOnlyDatabaseSaysSoAtItsOpenAndRefusesEveryChange) {
  const QString smith = MakeSmith();
  const QString persons = folder + QStringLiteral("Smith_P.db");
  const struct {
    const char* what;
    QString mounted;
    ReadOnlyCause cause;
    const char* words;
  } cases[] = {
      {"its folder mounted read-only", folder, {ReadOnlyCause::ReadOnlyMount, folder},
       "its folder %1 is on a file system mounted read-only"},
      {"a file mounted read-only", persons, {ReadOnlyCause::FileNotWritable, persons}, "its file %1 cannot be written (read-only)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = FolderBytes(folder);
    const ScopedMount mount = ScopedMount::ReadOnlyBind(c.mounted);
    if (!mount.ok()) GTEST_SKIP() << "the machine refuses a read-only bind mount";
    fake().messages.clear();
    fake().messageAnswers = {0};
    OpenDescriptor(smith);
    ASSERT_TRUE(PS.database.DatabaseOpen);
    const QString notice = ReadOnlyDatabaseText(false, smith, c.cause);
    EXPECT_EQ(notice, QStringLiteral("The database :\n%1\ncan only be read: %2.\n\nNo change can be saved in it.")
                          .arg(smith, QString::fromLatin1(c.words).arg(c.cause.path)));
    ASSERT_EQ(fake().messages.size(), 1);
    EXPECT_EQ(fake().messages[0].text, notice);
    EXPECT_EQ(fake().messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(DM->Persons().RecordCount(), 2);

    // Create and delete: refused before anything starts, with the notice.
    fake().messages.clear();
    fake().messageAnswers = {0, 0};
    Form1->_persons->BitBtn3Click();
    EXPECT_FALSE(Form3->isVisible());
    Form1->_persons->BitBtn4Click();
    ASSERT_EQ(fake().messages.size(), 2);
    for (const auto& m : fake().messages) EXPECT_EQ(m.text, notice);
    EXPECT_EQ(DM->PersonList().RecordCount(), 2);

    // A modify: the dialog stays open with what was typed.
    fake().messages.clear();
    fake().messageAnswers = {0};
    Form1->_persons->BitBtn2Click();
    ASSERT_TRUE(Form3->isVisible());
    Form3->DBEdit1->selectAll();
    QTest::keyClicks(Form3->DBEdit1, QStringLiteral("Typed"));
    Form3->BitBtn1Click();
    ASSERT_EQ(fake().messages.size(), 1);
    EXPECT_EQ(fake().messages[0].text, notice);
    EXPECT_TRUE(Form3->isVisible());
    EXPECT_EQ(Form3->DBEdit1->text(), QStringLiteral("Typed"));
    Form3->BitBtn2Click();

    // Any other table's change is refused by the dataset with the same words.
    db::Table& events = DM->Events();
    events.Append();
    events.FieldByName(QStringLiteral("Person_id")).SetAsInteger(1);
    try {
      events.Post();
      ADD_FAILURE() << "an event was stored";
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.message(), notice);
    }
    events.Cancel();
    Form1->ResetToNoDatabase();
    std::map<QString, QByteArray> after = FolderBytes(folder);
    after.erase(FileNameOf(DatabaseLockPath(smith)));
    EXPECT_EQ(after, before);
  }
  // The database written again takes changes as before.
  OpenDescriptor(smith);
  ASSERT_TRUE(PS.database.DatabaseOpen);
  fake().messages.clear();
  CreatePerson(QStringLiteral("Written"));
  EXPECT_TRUE(fake().messages.isEmpty()) << fake().messages.value(0).text.toStdString();
}

// A full disk: a create, a modify and a backup each say that the disk is full and name the file; the
// typed values stay in the dialog and are saved once there is room.
TEST_F(LockedOut, AFullDiskIsNamedAsTheCauseAndNothingTypedIsLost) {
  const QString smith = MakeSmith();
  qint64 size = 0;
  for (const QString& f : BackupFileList(folder, QStringLiteral("Smith"))) size += QFileInfo(f).size();
  const QString disk = home->sub(QStringLiteral("disk%1").arg(serial));
  const ScopedMount mount = ScopedMount::Tmpfs(disk, (size + 64 * 1024 + 4095) / 4096 * 4096);
  if (!mount.ok()) GTEST_SKIP() << "the machine refuses to mount a small tmpfs";
  for (const QString& f : BackupFileList(folder, QStringLiteral("Smith")))
    ASSERT_TRUE(QFile::copy(f, disk + FileNameOf(f))) << f.toStdString();
  const QString descriptor = disk + QStringLiteral("Smith.kfo");
  OpenDescriptor(descriptor);
  ASSERT_TRUE(PS.database.DatabaseOpen);
  const QString filler = disk + QStringLiteral("filler");
  const auto fill = [&] {
    QFile f(filler);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
    const QByteArray block(4096, 'x');
    while (f.write(block) == block.size() && f.flush()) {}
  };
  fill();
  const QString full = QStringLiteral("The disk of the database is full: the change was not saved. Make room on that disk "
                                      "and try again.");

  fake().messages.clear();
  fake().messageAnswers = {0};
  Form1->_persons->BitBtn3Click();
  EXPECT_FALSE(Form3->isVisible());
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_TRUE(fake().messages[0].text.startsWith(QStringLiteral("Post Error, insert person\n\n") + full))
      << fake().messages[0].text.toStdString();
  EXPECT_TRUE(fake().messages[0].text.endsWith(QStringLiteral("\n\nFile: ") + disk + QStringLiteral("Smith_P.db")))
      << fake().messages[0].text.toStdString();
  EXPECT_EQ(DM->PersonList().RecordCount(), 2);

  fake().messages.clear();
  fake().messageAnswers = {0};
  Form1->_persons->BitBtn2Click();
  ASSERT_TRUE(Form3->isVisible());
  Form3->DBEdit1->selectAll();
  QTest::keyClicks(Form3->DBEdit1, QStringLiteral("Typed"));
  Form3->BitBtn1Click();
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_TRUE(fake().messages[0].text.startsWith(QStringLiteral("Post Error, update person\n\n") + full))
      << fake().messages[0].text.toStdString();
  EXPECT_TRUE(Form3->isVisible());
  EXPECT_EQ(Form3->DBEdit1->text(), QStringLiteral("Typed"));

  // The backup into that disk names the cause and its file, its quotes balanced.
  const QString zip = disk + QStringLiteral("Smith.zip");
  ConfirmingWindow window;
  fake().messages.clear();
  fake().messageAnswers = {0};
  fake().fileAnswers = {zip};
  BackupDatabaseCommand(window);
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].text,
            QStringLiteral("There was a problem while trying to back-up database\n\n\"Smith\"\n\ninto the file :\n%1\n\nthe "
                           "disk is full: make room on it and try again.\n\nThe previous back-up in that file, if there was "
                           "one, has not been changed.")
                .arg(zip));
  EXPECT_EQ(BackupFailureText(true, QStringLiteral("Smith"), zip, QStringLiteral("Write error: ") + QString::fromLocal8Bit(std::strerror(ENOSPC))),
            QStringLiteral("Il y a eu un problème lors de la sauvegarde de la base de données\n\n\"Smith\"\n\ndans le "
                           "fichier :\n%1\n\nle disque est plein : libérez de la place et recommencez.\n\nLa sauvegarde "
                           "précédente de ce fichier, s'il en existait une, n'a pas été modifiée.")
                .arg(zip));

  // Room again: the same OK saves what was typed.
  ASSERT_TRUE(QFile::remove(filler));
  fake().messages.clear();
  Form3->BitBtn1Click();
  EXPECT_TRUE(fake().messages.isEmpty()) << fake().messages.value(0).text.toStdString();
  EXPECT_FALSE(Form3->isVisible());
  Form1->ResetToNoDatabase();
  bool saved = false;
  for (const db::Row& r : db::OpenParadoxTable(disk + QStringLiteral("Smith_P.db"))->readAll())
    saved = saved || r[2].toString() == QLatin1String("Typed");
  EXPECT_TRUE(saved);
}

// The words of a failed change, by its cause, in both languages, naming the file as the user knows it.
TEST(ChangeFailures, EachCauseHasItsOwnWords) {
  const auto sys = [](int error) { return QString::fromLocal8Bit(std::strerror(error)); };
  const struct {
    QString message;
    WriteFailure failure;
    const char* english;
    const char* french;
  } cases[] = {
      {QStringLiteral("/d/A_P.db-journal: cannot write the journal (%1)").arg(sys(ENOSPC)), WriteFailure::DiskFull,
       "The disk of the database is full: the change was not saved. Make room on that disk and try again.\n\nFile: /d/A_P.db",
       "Le disque de la base de données est plein : la modification n'a pas été enregistrée. Libérez de la place sur ce "
       "disque et recommencez.\n\nFichier : /d/A_P.db"},
      {QStringLiteral("/d/A_E.db: cannot open the file (%1)").arg(sys(EROFS)), WriteFailure::ReadOnly,
       "A file of the database is read-only: the change was not saved.\n\nFile: /d/A_E.db",
       "Un fichier de la base de données est en lecture seule : la modification n'a pas été enregistrée.\n\nFichier : /d/A_E.db"},
      {QStringLiteral("/d/A_E.mb: the file is read-only"), WriteFailure::ReadOnly,
       "A file of the database is read-only: the change was not saved.\n\nFile: /d/A_E.mb",
       "Un fichier de la base de données est en lecture seule : la modification n'a pas été enregistrée.\n\nFichier : /d/A_E.mb"},
      {QStringLiteral("/d/A_F.px: cannot write the file (%1)").arg(sys(EBUSY)), WriteFailure::HeldElsewhere,
       "A file of the database is held by another program: the change was not saved. Close that program and try "
       "again.\n\nFile: /d/A_F.px",
       "Un fichier de la base de données est tenu par un autre programme : la modification n'a pas été enregistrée. "
       "Fermez ce programme et recommencez.\n\nFichier : /d/A_F.px"},
      {QStringLiteral("/d/A_S.db: cannot write the file (%1)").arg(sys(EIO)), WriteFailure::Other,
       "The change was not saved (Input/output error).\n\nFile: /d/A_S.db",
       "La modification n'a pas été enregistrée (Input/output error).\n\nFichier : /d/A_S.db"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    EXPECT_EQ(WriteFailureOf(c.message), c.failure);
    EXPECT_EQ(WriteFailureText(false, c.message), QString::fromUtf8(c.english));
    EXPECT_EQ(WriteFailureText(true, c.message), QString::fromUtf8(c.french));
  }
}

// ---- Messages ------------------------------------------------------------------------------------

TEST(BuildMessages, NameTheDatabasesFilesInTheirFolderNotTheHiddenWork) {
  const QString dir = QStringLiteral("/home/ann/Kinfolio/");
  const struct {
    const char* shown;
    const char* named;
  } cases[] = {
      {"/home/ann/Kinfolio/.kf-new-28429-00ab34cd56ef7890/New_P.db-new: cannot write the file (No space left on device)",
       "/home/ann/Kinfolio/New_P.db: cannot write the file (No space left on device)"},
      {"/home/ann/Kinfolio/.kf-new-28429-00ab34cd56ef7890/dups2_P.db: key violation: a row with this key exists",
       "/home/ann/Kinfolio/dups2_P.db: key violation: a row with this key exists"},
      {"/home/ann/link/../Kinfolio/.kf-new-1-ff/A_E.mb-new: cannot create the file (Permission denied)",
       "/home/ann/link/../Kinfolio/A_E.mb: cannot create the file (Permission denied)"},
      {".kf-new-12-ab/T_F.px: damaged", "/home/ann/Kinfolio/T_F.px: damaged"},
      {"Ligne 12 : \".kf-new-7-0a/X_P.db\" : violation", "Ligne 12 : \"/home/ann/Kinfolio/X_P.db\" : violation"},
      {"/home/ann/Kinfolio/Old_P.db: key violation", "/home/ann/Kinfolio/Old_P.db: key violation"},
  };
  for (const auto& c : cases) EXPECT_EQ(NamedAsPlaced(QString::fromUtf8(c.shown), dir), QString::fromUtf8(c.named)) << c.shown;
}

}  // namespace
}  // namespace kf::test
