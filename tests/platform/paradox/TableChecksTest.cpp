// Two handles of one process on one table file, and the checks of a table's files before they
// replace a table (a restore).
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "kinfolio/app/common/TableLayouts.h"
#include "platform/db/TableFile.h"
#include "support/TestSupport.h"

namespace kf::db {
namespace {

using kf::test::FileBytes;
using kf::test::WriteFileBytes;
QByteArray Le(quint32 v, int n) {
  QByteArray b;
  for (int i = 0; i < n; ++i) b.append(char(v >> (8 * i)));
  return b;
}

Row Person(qint64 id, const QString& note = QString()) {
  Row row(TableLayout(LogicalTable::Persons).fields.size());
  row[0] = id;
  row[1] = QStringLiteral("Surname %1").arg(id);
  const TableSchema& s = TableLayout(LogicalTable::Persons);
  for (int i = 0; i < s.fields.size(); ++i)
    if (!note.isEmpty() && s.fields[i].type == FieldType::Memo) row[i] = note;
  return row;
}

class TableChecks : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
  // P: 40 persons, their notes long enough to live in the memo file.
  void MakePersons() {
    CreateParadoxTable(path("P"), TableLayout(LogicalTable::Persons));
    auto t = OpenParadoxTable(path("P"));
    for (int i = 1; i <= 40; ++i) t->insertRow(Person(i, QStringLiteral("A note of person %1. ").arg(i).repeated(20)));
  }
  QTemporaryDir dir;
};

// The lost row: two handles each read the table, then both write. The one that writes second would
// write from a reading that lacks the first one's rows; it is refused, and the rows stay whole.
TEST_F(TableChecks, ASecondWriterOfOneFileIsRefusedAndNoRowIsLost) {
  CreateParadoxTable(path("P"), TableLayout(LogicalTable::Persons));
  auto first = OpenParadoxTable(path("P"));
  auto second = OpenParadoxTable(path("P"));
  int refused = 0;
  for (int i = 1; i <= 12; ++i) {
    first->insertRow(Person(2 * i));
    try {
      second->insertRow(Person(2 * i + 1));
    } catch (const DbError& e) {
      ++refused;
      EXPECT_TRUE(e.message().contains(QStringLiteral("P.db"))) << qPrintable(e.message());
    }
  }
  EXPECT_EQ(refused, 12);
  EXPECT_THROW(second->replaceRows(), DbError);
  EXPECT_THROW(second->deleteRow(0), DbError);
  EXPECT_THROW(second->empty(), DbError);
  // It still reads, as it read the file.
  EXPECT_NO_THROW(second->readAll());
  first.reset();
  second.reset();
  auto reread = OpenParadoxTable(path("P"));
  const QVector<Row> rows = reread->readAll();
  ASSERT_EQ(rows.size(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(rows[i][0].toLongLong(), 2 * (i + 1));
  // A handle opened after the writes reads them all and may write in turn.
  reread->insertRow(Person(101));
  EXPECT_EQ(OpenParadoxTable(path("P"))->rowCount(), 13);
}

// A handle alone writes as much as it likes, a batch and a loader included; one opened after its
// writes (it read them) takes over.
TEST_F(TableChecks, OneHandleAtATimeWritesFreely) {
  CreateParadoxTable(path("P"), TableLayout(LogicalTable::Persons));
  auto a = OpenParadoxTable(path("P"));
  a->beginBatch();
  for (int i = 1; i <= 5; ++i) a->insertRow(Person(i));
  a->commitBatch();
  {
    auto loader = a->replaceRows();
    for (int i = 1; i <= 9; ++i) loader->append(Person(i));
    loader->commit();
  }
  a->updateRow(0, Person(1, QStringLiteral("changed")));
  auto b = OpenParadoxTable(path("P"));
  b->insertRow(Person(50));
  EXPECT_THROW(a->insertRow(Person(51)), DbError);
  EXPECT_EQ(b->rowCount(), 10);
  EXPECT_EQ(OpenParadoxTable(path("P"))->rowCount(), 10);
}

// The first look at a file refuses from its first bytes what cannot be a table of its size: a huge
// file of zeros, blocks that the file cannot hold, a file far longer than its blocks.
TEST_F(TableChecks, TheFirstLookComparesTheHeaderWithTheFileSize) {
  MakePersons();
  const QByteArray db = FileBytes(path("P.db")), px = FileBytes(path("P.px")), mb = FileBytes(path("P.mb"));
  const QByteArray zeros(0x10000, '\0');
  const qint64 gib = qint64(1) << 30;
  QByteArray moreBlocks = db;
  moreBlocks.replace(0x0C, 2, Le(900, 2));
  QByteArray zeroBlock = mb;
  zeroBlock.replace(4096, 1, QByteArray(1, '\0'));
  const struct {
    const char* what;
    const char* name;
    QByteArray head;
    qint64 size;
    const char* refusal;  // nullptr: accepted
  } cases[] = {
      {"whole table", "E.db", db.left(0x10000), db.size(), nullptr},
      {"whole index", "E.px", px.left(0x10000), px.size(), nullptr},
      {"whole memo file", "E.MB", mb.left(0x10000), mb.size(), nullptr},
      {"1 GiB of zeros", "E.db", zeros, gib, "block size"},
      {"the header of a good table over 1 GiB", "E.db", db.left(0x10000), gib, "longer than its blocks"},
      {"more blocks than the file", "E.db", moreBlocks.left(0x10000), db.size(), "shorter than its blocks"},
      {"a few bytes", "E.db", db.left(20), 20, "too short"},
      {"an index of zeros", "E.px", zeros, gib, "file type"},
      {"a memo file of zeros", "E.mb", zeros, gib, "block 1"},
      {"a memo file's first block zeroed", "E.mb", zeroBlock.left(0x10000), zeroBlock.size(), "block 1"},
  };
  for (const auto& c : cases) {
    const QString answer = CheckParadoxFileStart(QLatin1String(c.name), c.head, c.size);
    if (!c.refusal) {
      EXPECT_TRUE(answer.isEmpty()) << c.what << ": " << qPrintable(answer);
    } else {
      EXPECT_TRUE(answer.startsWith(QLatin1String(c.name) + QLatin1Char(':'))) << c.what << ": " << qPrintable(answer);
      EXPECT_TRUE(answer.contains(QLatin1String(c.refusal))) << c.what << ": " << qPrintable(answer);
    }
  }
}

// The whole check reads files under other names (work files of a restore) as an open would, names
// what is damaged, and writes nothing.
TEST_F(TableChecks, TheWholeCheckReadsEveryRecordAndMemoAndWritesNothing) {
  MakePersons();
  const QByteArray db = FileBytes(path("P.db")), px = FileBytes(path("P.px")), mb = FileBytes(path("P.mb"));
  const int headerSize = 0x800;
  const int memoAt = 8 + 30 + 50 + 10 + 10 + 20 + 1 + 40 + 80 + 40 + 80 + 40 + 80 + 15 + 15 + 15 + 8 + 40 + 30 + 80 +
                     40 + 80 + 30;  // the memo word of the first record, after the block's 6 bytes
  const struct {
    const char* what;
    char file;  // 'd', 'p' or 'm'
    qint64 offset;
    QByteArray bytes;
    qint64 truncateTo;
    const char* named;
  } cases[] = {
      {"good", 'd', 0, {}, -1, nullptr},
      {"memo pointer past the end", 'd', headerSize + 6 + memoAt, Le(0x100000 | 0x3F, 4), -1, "work-m"},
      {"memo block of another kind", 'm', 4096, QByteArray(1, '\x07'), -1, "work-m"},
      {"record count lies", 'd', 0x06, Le(41, 4), -1, "work-d"},
      {"foreign index", 'p', 0x00, Le(20, 2), -1, "work-p"},
      {"memo file cut short", 'm', 0, {}, 100, "work-m"},
  };
  for (const auto& c : cases) {
    WriteFileBytes(path("work-d"), db);
    WriteFileBytes(path("work-p"), px);
    WriteFileBytes(path("work-m"), mb);
    const QString damaged = path(QStringLiteral("work-") + QLatin1Char(c.file));
    if (c.truncateTo >= 0) {
      WriteFileBytes(damaged, FileBytes(damaged).left(c.truncateTo));
    } else if (!c.bytes.isEmpty()) {
      QByteArray b = FileBytes(damaged);
      b.replace(c.offset, c.bytes.size(), c.bytes);
      WriteFileBytes(damaged, b);
    }
    const QByteArray before[] = {FileBytes(path("work-d")), FileBytes(path("work-p")), FileBytes(path("work-m"))};
    try {
      CheckParadoxTableFiles(path("work-d"), path("work-p"), path("work-m"));
      EXPECT_EQ(c.named, nullptr) << c.what << ": not refused";
    } catch (const DbError& e) {
      ASSERT_NE(c.named, nullptr) << c.what << ": " << qPrintable(e.message());
      EXPECT_TRUE(e.message().contains(QLatin1String(c.named))) << c.what << ": " << qPrintable(e.message());
    }
    EXPECT_EQ(FileBytes(path("work-d")), before[0]) << c.what;
    EXPECT_EQ(FileBytes(path("work-p")), before[1]) << c.what;
    EXPECT_EQ(FileBytes(path("work-m")), before[2]) << c.what;
    EXPECT_FALSE(QFileInfo::exists(path("work-d-journal"))) << c.what;
  }
}

}  // namespace
}  // namespace kf::db
