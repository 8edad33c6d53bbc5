#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "PxlibPeer.h"
#include "support/TestSupport.h"
#include "kinfolio/app/common/TableLayouts.h"
#include "platform/db/TableFile.h"
#include "platform/db/paradox/ParadoxTesting.h"
#include "platform/system/Cp1252.h"
#include "platform/system/Threads.h"

namespace kf::db {
namespace {

using kf::test::PxTable;

using kf::test::FileBytes;
using kf::test::WriteFileBytes;
void Patch(const QString& path, qint64 offset, const QByteArray& bytes) {
  QByteArray b = FileBytes(path);
  b.replace(offset, bytes.size(), bytes);
  WriteFileBytes(path, b);
}

QStringList StrayFiles(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*-new"), QStringLiteral("*-journal")}, QDir::Files);
}

// A value for every field of a layout, varied by the row number: texts with accents and the euro
// sign, memos below and above their in-record part, some nulls.
Row SampleRow(const TableSchema& s, qint64 id, int variant) {
  Row row;
  for (int i = 0; i < s.fields.size(); ++i) {
    const FieldDef& f = s.fields[i];
    if (f.type == FieldType::Number) {
      row.append(i == 0 ? QVariant(id) : (variant % 3 == 0 ? QVariant() : QVariant(qint64(id * 7 - 3))));
    } else if (f.type == FieldType::Alpha) {
      QString t = QStringLiteral("Émile Dupré € %1 ").arg(id).repeated(10).left(f.size);
      if (variant % 4 == 1) t = QString();
      row.append(t.isEmpty() ? QVariant() : QVariant(t));
    } else {
      const int lengths[] = {0, 5, f.size - 10, f.size - 9, 300, 2048, 2049, 10000};
      const int len = lengths[(variant + i) % 8];
      const QString t = QStringLiteral("Né à Zürich, ligne %1 €\r\n").arg(id).repeated(len / 10 + 1).left(len);
      row.append(t.isEmpty() ? QVariant() : QVariant(t));
    }
  }
  return row;
}

class ParadoxTableTest : public ::testing::Test {
 protected:
  void TearDown() override { paradox::SetWriteFault({}); }
  QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
  // The table S reads back the model's rows in id order, and pxlib reads its files and accepts the
  // index.
  void ExpectModelRowsAndIndex(TableFile& table, const std::map<qint64, Row>& model, PxTable& px) {
    const QVector<Row> rows = table.readAll();
    ASSERT_EQ(rows.size(), int(model.size()));
    int r = 0;
    for (const auto& [id, row] : model) EXPECT_EQ(rows[r++], row) << "id " << id;
    ASSERT_TRUE(kf::test::ReadWithPxlib(path("S.db"), px, path("S.px")));
    EXPECT_TRUE(px.indexAccepted);
  }
  // Creates the table at `p` and writes the rows in one batch.
  static void CreateTableWith(const QString& p, const TableSchema& s, const QVector<Row>& rows) {
    CreateParadoxTable(p, s);
    auto table = OpenParadoxTable(p);
    table->beginBatch();
    for (const Row& r : rows) table->insertRow(r);
    table->commitBatch();
  }
  // The rows make(0) to make(count - 1).
  template <class Make>
  static QVector<Row> MakeRows(int count, Make make) {
    QVector<Row> rows;
    for (int i = 0; i < count; ++i) rows.append(make(i));
    return rows;
  }
  // The table P with 100 rows written in one batch: the rows it reads back and its files' bytes.
  struct TableState {
    QVector<Row> rows;
    QByteArray db, mb, px;
  };
  TableState HundredRowTable(const TableSchema& s) {
    CreateTableWith(path("P"), s, MakeRows(100, [&](int i) { return SampleRow(s, i + 1, i + 1); }));
    return StateOfP();
  }
  TableState StateOfP() {
    return {OpenParadoxTable(path("P"))->readAll(), FileBytes(path("P.db")), FileBytes(path("P.mb")),
            FileBytes(path("P.px"))};
  }
  void RestoreP(const TableState& old) {
    WriteFileBytes(path("P.db"), old.db);
    WriteFileBytes(path("P.mb"), old.mb);
    WriteFileBytes(path("P.px"), old.px);
  }
  // Opened afresh, P reads the rows it had and its files hold their bytes of before; no journal is left.
  void ExpectOldTable(const TableState& old, bool crash, int after) {
    EXPECT_EQ(OpenParadoxTable(path("P"))->readAll(), old.rows) << "crash " << crash << " after " << after;
    EXPECT_EQ(FileBytes(path("P.db")), old.db);
    EXPECT_EQ(FileBytes(path("P.mb")), old.mb);
    EXPECT_EQ(FileBytes(path("P.px")), old.px);
    EXPECT_FALSE(QFile::exists(path("P.db-journal")));
  }
  // After a failed commit: a crash leaves the journal and a table object that no longer reads; either
  // way P opened afresh is the old table.
  void ExpectOldTableAfter(std::unique_ptr<TableFile>& table, const TableState& old, bool crash, int after) {
    if (crash) {
      EXPECT_TRUE(QFile::exists(path("P.db-journal")));
      EXPECT_THROW(table->readAll(), DbError);
    }
    table.reset();
    ExpectOldTable(old, crash, after);
  }
  // Fails `write` on table P at its 1st, 2nd, ... in-place step, as a write error and as a crash,
  // until it goes through with no fault fired. Each failure leaves P as `old` (after a write error the
  // table object too, with no file left behind); the write that goes through gives the rows it gives
  // without any fault. P is `old` again at the end. Returns the number of positions that failed,
  // recorded as the test's property "positions_<kind>".
  int SweepWriteFaults(const char* kind, const TableState& old, const std::function<void(TableFile&)>& write) {
    SCOPED_TRACE(kind);
    {
      auto table = OpenParadoxTable(path("P"));
      write(*table);
    }
    const QVector<Row> changed = OpenParadoxTable(path("P"))->readAll();
    EXPECT_NE(changed, old.rows) << "the write changes nothing";
    RestoreP(old);
    const int kMostPositions = 1000;  // far more in-place steps than any of these writes takes
    int swept[2] = {-1, -1};
    for (bool crash : {false, true}) {
      for (int after = 0; after < kMostPositions && !HasFatalFailure(); ++after) {
        auto table = OpenParadoxTable(path("P"));
        paradox::SetWriteFault({after, crash});
        bool failed = false;
        try {
          write(*table);
        } catch (const DbError&) {
          failed = true;
        }
        paradox::SetWriteFault({});  // a fault that did not fire stays out of what follows
        if (!failed) {
          table.reset();
          EXPECT_EQ(OpenParadoxTable(path("P"))->readAll(), changed) << "crash " << crash << " after " << after;
          EXPECT_TRUE(StrayFiles(dir.path()).isEmpty()) << qPrintable(StrayFiles(dir.path()).join(u' '));
          swept[crash] = after;
          RestoreP(old);
          break;
        }
        if (!crash) {
          EXPECT_EQ(table->readAll(), old.rows) << "after " << after;
          EXPECT_TRUE(StrayFiles(dir.path()).isEmpty()) << qPrintable(StrayFiles(dir.path()).join(u' '));
        }
        ExpectOldTableAfter(table, old, crash, after);
      }
    }
    return ReportPositions(kind, swept);
  }
  // The positions a sweep failed at, the same for write errors (swept[0]) and crashes (swept[1]).
  int ReportPositions(const char* kind, const int (&swept)[2]) {
    EXPECT_GT(swept[0], 0) << "no fault position found";
    EXPECT_EQ(swept[0], swept[1]) << "write errors and crashes swept a different number of positions";
    RecordProperty(std::string("positions_") + kind, swept[0]);
    std::printf("write fault positions swept, %s: %d\n", kind, swept[0]);
    return swept[0];
  }
  QTemporaryDir dir;
};

// Every layout of the database, written row by row and read back through a fresh open.
TEST_F(ParadoxTableTest, EveryLayoutRoundTripsWithMemosAccentsAndNulls) {
  for (LogicalTable t : kAllTables) {
    const TableSchema& s = TableLayout(t);
    const QString p = path(LogicalTableName(t));
    CreateParadoxTable(p, s);
    QVector<Row> expected;
    {
      auto table = OpenParadoxTable(p + QStringLiteral(".db"));
      table->beginBatch();
      for (int i = 0; i < 40; ++i) {
        expected.append(SampleRow(s, 1000 - i * 3, i));
        table->insertRow(expected.back());
      }
      table->commitBatch();
    }
    if (s.keyFieldCount > 0)
      std::sort(expected.begin(), expected.end(), [](const Row& a, const Row& b) {
        return a[0].toLongLong() < b[0].toLongLong();
      });
    auto table = OpenParadoxTable(p);
    EXPECT_EQ(table->schema().fields.size(), s.fields.size());
    for (int i = 0; i < s.fields.size(); ++i) {
      EXPECT_EQ(table->schema().fields[i].name, s.fields[i].name);
      EXPECT_EQ(table->schema().fields[i].type, s.fields[i].type);
    }
    EXPECT_EQ(table->schema().keyFieldCount, s.keyFieldCount);
    const QVector<Row> rows = table->readAll();
    ASSERT_EQ(rows.size(), expected.size()) << qPrintable(p);
    for (int r = 0; r < rows.size(); ++r)
      for (int c = 0; c < s.fields.size(); ++c)
        EXPECT_EQ(rows[r][c], expected[r][c]) << qPrintable(LogicalTableName(t)) << " row " << r << " field "
                                              << qPrintable(s.fields[c].name);
  }
}

// Loading reads the records directly (texts to UTF-8 without a QString), and a range of them as the
// stored bytes: the same values as readAll, for every layout, with every character of Windows-1252
// and memos of every size.
TEST_F(ParadoxTableTest, ScanGivesTheValuesOfReadAll) {
  QByteArray high;
  for (int b = 0x80; b <= 0xFF; ++b) high.append(char(b));
  const QString every = DecodeCp1252(high);
  for (LogicalTable t : kAllTables) {
    const TableSchema& s = TableLayout(t);
    const QString p = path(LogicalTableName(t));
    CreateParadoxTable(p, s);
    auto table = OpenParadoxTable(p);
    table->beginBatch();
    for (int i = 0; i < 40; ++i) table->insertRow(SampleRow(s, i + 1, i));
    Row row = SampleRow(s, 100, 2);
    for (int c = 1; c < s.fields.size(); ++c)
      if (s.fields[c].type != FieldType::Number) row[c] = every.left(s.fields[c].type == FieldType::Alpha ? s.fields[c].size : 128);
    table->insertRow(row);
    table->commitBatch();
    for (int reopen = 0; reopen < 2; ++reopen) {
      if (reopen) table = OpenParadoxTable(p);  // the image kept from the open, then the file again
      QVector<Row> scanned;
      table->scanAll([&](const FieldValue* v) {
        Row r;
        for (int c = 0; c < s.fields.size(); ++c)
          r << (v[c].kind == FieldValue::Integer ? QVariant(v[c].integer)
                : v[c].kind == FieldValue::Text ? QVariant(QString::fromUtf8(v[c].text, v[c].size))
                                                : QVariant());
        scanned << r;
      });
      EXPECT_EQ(scanned, table->readAll()) << qPrintable(p);
      // Ranges of rows give the stored bytes of the same values, Windows-1252, whatever the ranges.
      const int n = table->rowCount();
      for (const std::vector<int>& cuts : {std::vector<int>{0, n}, {0, 1, 17, n}, {0, n / 2, n / 2, n - 1, n}}) {
        QVector<Row> stored;
        for (size_t k = 0; k + 1 < cuts.size(); ++k)
          table->scanStored(cuts[k], cuts[k + 1], [&](const FieldValue* v) {
            Row r;
            for (int c = 0; c < s.fields.size(); ++c)
              r << (v[c].kind == FieldValue::Integer ? QVariant(v[c].integer)
                    : v[c].kind == FieldValue::Text ? QVariant(DecodeCp1252(v[c].text, v[c].size))
                                                    : QVariant());
            stored << r;
          });
        EXPECT_EQ(stored, scanned) << qPrintable(p) << " " << cuts.size();
      }
    }
  }
}

TEST_F(ParadoxTableTest, EmptyTextIsStoredAsNull) {
  const TableSchema& s = TableLayout(LogicalTable::Repositories);
  CreateParadoxTable(path("R"), s);
  auto table = OpenParadoxTable(path("R"));
  table->insertRow({qint64(1), QString(""), QVariant(), QStringLiteral("x")});
  const Row row = table->readAll().at(0);
  EXPECT_TRUE(row[1].isNull());
  EXPECT_TRUE(row[2].isNull());
  EXPECT_EQ(row[3].toString(), QStringLiteral("x"));
}

TEST_F(ParadoxTableTest, RefusesTextsThatDoNotFitAndNamesTheField) {
  const TableSchema& s = TableLayout(LogicalTable::Repositories);
  CreateParadoxTable(path("R"), s);
  auto table = OpenParadoxTable(path("R"));
  table->insertRow({qint64(1), QStringLiteral("kept"), QVariant(), QVariant()});
  const QString tooLong = QString(26, QLatin1Char('x'));
  const struct {
    Row row;
    const char* field;
  } cases[] = {
      {{qint64(2), QVariant(), QVariant(), tooLong}, "Phone"},
      {{qint64(2), QStringLiteral("Łódź"), QVariant(), QVariant()}, "Name"},
      {{qint64(2), QVariant(), QVariant(), QStringLiteral("😀")}, "Phone"},
      {{QStringLiteral("two"), QVariant(), QVariant(), QVariant()}, "Repository_id"},
      {{2.5, QVariant(), QVariant(), QVariant()}, "Repository_id"},
  };
  for (const auto& c : cases) {
    try {
      table->insertRow(c.row);
      ADD_FAILURE() << "accepted a row for " << c.field;
    } catch (const DbError& e) {
      EXPECT_TRUE(e.message().contains(QLatin1String(c.field))) << qPrintable(e.message());
      EXPECT_TRUE(e.message().contains(QLatin1String("R.db"))) << qPrintable(e.message());
    }
    EXPECT_THROW(table->updateRow(0, c.row), DbError);
  }
  // A text of exactly the field's size fits; the refused rows left nothing behind.
  table->insertRow({qint64(3), QVariant(), QVariant(), QString(25, QChar(0x20AC))});
  const QVector<Row> rows = OpenParadoxTable(path("R"))->readAll();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0][1].toString(), QStringLiteral("kept"));
  EXPECT_EQ(rows[1][3].toString(), QString(25, QChar(0x20AC)));
}

TEST_F(ParadoxTableTest, KeyedTableKeepsKeyOrderAndRefusesDuplicates) {
  const TableSchema& s = TableLayout(LogicalTable::Families);
  CreateParadoxTable(path("F"), s);
  auto table = OpenParadoxTable(path("F"));
  EXPECT_EQ(table->insertRow({qint64(5), qint64(1), qint64(2), QVariant()}), 0);
  EXPECT_EQ(table->insertRow({qint64(2), qint64(3), qint64(4), QVariant()}), 0);
  EXPECT_EQ(table->insertRow({qint64(-7), QVariant(), QVariant(), QVariant()}), 0);
  EXPECT_THROW(table->insertRow({qint64(5), qint64(0), qint64(0), QVariant()}), DbError);
  // Changing a key moves the row.
  EXPECT_EQ(table->updateRow(0, {qint64(9), qint64(0), qint64(0), QStringLiteral("moved")}), 2);
  EXPECT_THROW(table->updateRow(0, {qint64(5), qint64(0), qint64(0), QVariant()}), DbError);
  const QVector<Row> rows = OpenParadoxTable(path("F"))->readAll();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0][0].toLongLong(), 2);
  EXPECT_EQ(rows[1][0].toLongLong(), 5);
  EXPECT_EQ(rows[2][0].toLongLong(), 9);
  EXPECT_EQ(rows[2][3].toString(), QStringLiteral("moved"));
}

// Random inserts, updates and deletes against a model, across block splits, freed blocks and
// reopening; pxlib then reads the data and accepts the index.
TEST_F(ParadoxTableTest, RandomChangesMatchAModelAndPxlibAgrees) {
  const TableSchema& s = TableLayout(LogicalTable::Sources);  // 22 records a block, keyed, memo
  CreateParadoxTable(path("S"), s);
  std::map<qint64, Row> model;
  QRandomGenerator rng(42);
  auto table = OpenParadoxTable(path("S"));
  auto positionOf = [&](qint64 id) { return int(std::distance(model.begin(), model.find(id))); };
  for (int step = 0; step < 2000; ++step) {
    const int op = rng.bounded(10);
    const qint64 id = rng.bounded(1500) + 1;
    if (op < 6 || model.empty()) {
      if (model.count(id)) continue;
      const Row row = SampleRow(s, id, rng.bounded(8));
      model[id] = row;
      ASSERT_EQ(table->insertRow(row), positionOf(id));
    } else if (op < 8) {
      auto it = std::next(model.begin(), rng.bounded(int(model.size())));
      const int pos = int(std::distance(model.begin(), it));
      const qint64 newId = rng.bounded(2) ? it->first : id;
      if (newId != it->first && model.count(newId)) continue;
      const Row row = SampleRow(s, newId, rng.bounded(8));
      model.erase(it);
      model[newId] = row;
      ASSERT_EQ(table->updateRow(pos, row), positionOf(newId));
    } else {
      auto it = std::next(model.begin(), rng.bounded(int(model.size())));
      table->deleteRow(int(std::distance(model.begin(), it)));
      model.erase(it);
    }
    if (step % 700 == 699) table = OpenParadoxTable(path("S"));
  }
  PxTable px;
  ASSERT_NO_FATAL_FAILURE(ExpectModelRowsAndIndex(*table, model, px));
  ASSERT_EQ(px.rows.size(), int(model.size()));
  std::map<qint64, QString> byPxlib;
  for (const auto& pr : px.rows) {
    double id;
    ASSERT_TRUE(kf::test::PxNumber(pr[0], id));
    byPxlib[qint64(id)] = kf::test::PxAlpha(pr[1]);
  }
  for (const auto& [id, row] : model) EXPECT_EQ(byPxlib[id], row[1].toString());
}

// Rows rewritten in place leave the index alone: after any mix of such rewrites with inserts, deletes,
// key changes, undone batches and failed writes, the .px is byte for byte the one a full rewrite of
// the index gives (a copy of the files, opened afresh, rewriting one row unchanged).
TEST_F(ParadoxTableTest, IndexLeftAloneByInPlaceRewritesIsTheFullyRewrittenOne) {
  const TableSchema& s = TableLayout(LogicalTable::Sources);  // 22 records a block, keyed, memo
  CreateParadoxTable(path("S"), s);
  std::map<qint64, Row> model;
  QRandomGenerator rng(7);
  auto table = OpenParadoxTable(path("S"));
  table->beginBatch();
  for (qint64 id = 10; id <= 600; id += 10) table->insertRow(model[id] = SampleRow(s, id, int(id)));
  table->commitBatch();
  auto rewritten = [&] {
    for (const char* ext : {".db", ".px", ".mb"}) {
      QFile::remove(path(QStringLiteral("R") + QLatin1String(ext)));
      EXPECT_TRUE(QFile::copy(path(QStringLiteral("S") + QLatin1String(ext)), path(QStringLiteral("R") + QLatin1String(ext))));
    }
    auto copy = OpenParadoxTable(path("R"));
    copy->updateRow(0, copy->readAll().at(0));
    return FileBytes(path("R.px"));
  };
  auto pick = [&] { return std::next(model.begin(), rng.bounded(int(model.size()))); };
  auto positionOf = [&](qint64 id) { return int(std::distance(model.begin(), model.find(id))); };
  auto rewriteInPlace = [&] {
    auto it = pick();
    Row row = SampleRow(s, it->first, rng.bounded(8));
    row[1] = QStringLiteral("rewritten %1").arg(rng.bounded(1000));
    ASSERT_EQ(table->updateRow(positionOf(it->first), row), positionOf(it->first));
    it->second = row;
  };
  for (int step = 0; step < 100; ++step) {
    const int op = rng.bounded(20);
    const qint64 id = rng.bounded(3000) + 1;
    if (op < 12) {
      rewriteInPlace();
    } else if (op < 14 && !model.count(id)) {
      model[id] = SampleRow(s, id, rng.bounded(8));
      ASSERT_EQ(table->insertRow(model[id]), positionOf(id));
    } else if (op < 15 && model.size() > 30) {
      auto it = pick();
      table->deleteRow(positionOf(it->first));
      model.erase(it);
    } else if (op < 16 && !model.count(id)) {
      auto it = pick();
      const int from = positionOf(it->first);
      model.erase(it);
      model[id] = SampleRow(s, id, rng.bounded(8));
      ASSERT_EQ(table->updateRow(from, model[id]), positionOf(id));
    } else if (op < 18) {
      // An undone batch: an insert and a rewrite, then nothing of them.
      table->beginBatch();
      if (!model.count(id)) table->insertRow(SampleRow(s, id, 1));
      table->updateRow(0, SampleRow(s, model.begin()->first, 5));
      table->rollbackBatch();
    } else {
      // A rewrite whose write fails: the table reads its files again.
      paradox::SetWriteFault({0, false});
      auto it = pick();
      EXPECT_THROW(table->updateRow(positionOf(it->first), SampleRow(s, it->first, 3)), DbError);
      paradox::SetWriteFault({});
    }
    ASSERT_EQ(FileBytes(path("S.px")), rewritten()) << "step " << step;
  }
  PxTable px;
  ASSERT_NO_FATAL_FAILURE(ExpectModelRowsAndIndex(*table, model, px));
}

TEST_F(ParadoxTableTest, PxlibReadsFieldsAndValuesOfEveryLayout) {
  for (LogicalTable t : kAllTables) {
    const TableSchema& s = TableLayout(t);
    const QString p = path(LogicalTableName(t));
    CreateParadoxTable(p, s);
    QVector<Row> written;
    {
      auto table = OpenParadoxTable(p);
      for (int i = 0; i < 60; ++i) {
        written.append(SampleRow(s, i + 1, i));
        table->insertRow(written.back());
      }
    }
    PxTable px;
    ASSERT_TRUE(kf::test::ReadWithPxlib(p + QStringLiteral(".db"), px,
                                        s.keyFieldCount ? p + QStringLiteral(".px") : QString()))
        << qPrintable(p);
    if (s.keyFieldCount) {
      EXPECT_TRUE(px.indexAccepted) << qPrintable(p);
    }
    ASSERT_EQ(px.fields.size(), s.fields.size());
    for (int i = 0; i < s.fields.size(); ++i) {
      const FieldDef& f = s.fields[i];
      EXPECT_EQ(px.fields[i].name, f.name);
      const int type = f.type == FieldType::Alpha ? 0x01 : f.type == FieldType::Number ? 0x06 : 0x0C;
      EXPECT_EQ(px.fields[i].type, type) << qPrintable(f.name);
      EXPECT_EQ(px.fields[i].size, f.type == FieldType::Number ? 8 : f.size) << qPrintable(f.name);
    }
    ASSERT_EQ(px.rows.size(), written.size());
    for (int r = 0; r < written.size(); ++r) {
      for (int c = 0; c < s.fields.size(); ++c) {
        const QVariant& v = written[r][c];
        const QByteArray& raw = px.rows[r][c];
        if (s.fields[c].type == FieldType::Number) {
          double d = 0;
          EXPECT_EQ(kf::test::PxNumber(raw, d), !v.isNull());
          if (!v.isNull()) {
            EXPECT_EQ(qint64(d), v.toLongLong());
          }
        } else if (s.fields[c].type == FieldType::Alpha) {
          EXPECT_EQ(kf::test::PxAlpha(raw), v.toString());
        } else {
          // The memo's in-record part: its first bytes and its whole length.
          const int leader = s.fields[c].size - 10;
          const QString text = v.toString();
          EXPECT_EQ(kf::test::PxAlpha(raw.left(leader)), text.left(leader));
          const QByteArray len = raw.mid(leader + 4, 4);
          EXPECT_EQ(qint64(quint8(len[0]) | quint8(len[1]) << 8 | quint8(len[2]) << 16), text.size());
        }
      }
    }
  }
}

TEST_F(ParadoxTableTest, BatchWritesOnceAtTheEndAndRollbackDropsIt) {
  const TableSchema& s = TableLayout(LogicalTable::Events);
  CreateParadoxTable(path("E"), s);
  auto table = OpenParadoxTable(path("E"));
  table->beginBatch();
  table->beginBatch();
  for (int i = 0; i < 500; ++i) table->insertRow(SampleRow(s, i, i));
  table->commitBatch();
  EXPECT_EQ(OpenParadoxTable(path("E"))->rowCount(), 0);  // the inner scope wrote nothing
  EXPECT_EQ(table->readAll().size(), 500);                // but its rows are seen
  table->commitBatch();
  EXPECT_EQ(OpenParadoxTable(path("E"))->readAll().size(), 500);

  table->beginBatch();
  table->deleteRow(0);
  table->empty();
  table->insertRow(SampleRow(s, 1, 4));
  table->rollbackBatch();
  EXPECT_EQ(table->rowCount(), 500);
  EXPECT_EQ(table->readAll().at(0), SampleRow(s, 0, 0));
  EXPECT_EQ(OpenParadoxTable(path("E"))->rowCount(), 500);

  table->empty();
  EXPECT_EQ(OpenParadoxTable(path("E"))->rowCount(), 0);
  EXPECT_EQ(FileBytes(path("E.mb")).size(), 4096);
  table->insertRow(SampleRow(s, 77, 4));
  EXPECT_EQ(OpenParadoxTable(path("E"))->readAll().at(0), SampleRow(s, 77, 4));
}

// A write that fails halfway, or a crash halfway, leaves the table as it was before the change.
TEST_F(ParadoxTableTest, FailedOrInterruptedWriteLeavesTheOldTable) {
  const TableSchema& s = TableLayout(LogicalTable::Persons);
  const TableState old = HundredRowTable(s);
  const QVector<Row>& before = old.rows;
  // A change touching several blocks of each file: a bulk insert, a delete and an update moving a key.
  SweepWriteFaults("batch", old, [&](TableFile& table) {
    table.beginBatch();
    for (int i = 0; i < 40; ++i) table.insertRow(SampleRow(s, 1000 + i, 6));
    table.deleteRow(3);
    table.updateRow(50, SampleRow(s, 2000, 7));
    table.commitBatch();
  });
  // A journal torn while it was written is dropped: nothing had changed yet.
  WriteFileBytes(path("P.db-journal"), QByteArray("KFJRNL01\x02\x00"));
  EXPECT_EQ(OpenParadoxTable(path("P"))->readAll(), before);
  EXPECT_FALSE(QFile::exists(path("P.db-journal")));
}

// An open that finds the journal of a crash plays it back; that play-back fails, as a write error
// and as a crash, at each of its in-place steps (the old bytes written back, each file cut to its old
// length) until one goes through with no fault fired. Each time the journal stays, and the next open
// plays it back again and gives the old table, byte for byte, with no file left behind.
TEST_F(ParadoxTableTest, AnInterruptedRecoveryIsRecoveredByTheNextOpen) {
  const TableSchema& s = TableLayout(LogicalTable::Persons);
  const TableState old = HundredRowTable(s);
  const auto change = [&](TableFile& table) {
    table.beginBatch();
    for (int i = 0; i < 40; ++i) table.insertRow(SampleRow(s, 1000 + i, 6));
    table.deleteRow(3);
    table.updateRow(50, SampleRow(s, 2000, 7));
    table.commitBatch();
  };
  // The files and the journal of the batch crashed at its last in-place step: every page it changes
  // but the last is written, so the play-back has all of them to put back.
  const char* const files[4] = {"P.db", "P.mb", "P.px", "P.db-journal"};
  QByteArray crashed[4];
  for (int after = 0;; ++after) {
    ASSERT_LT(after, 1000) << "the batch never went through";
    auto table = OpenParadoxTable(path("P"));
    paradox::SetWriteFault({after, true});
    try {
      change(*table);
    } catch (const paradox::SimulatedCrash&) {
      paradox::SetWriteFault({});
      for (int f = 0; f < 4; ++f) crashed[f] = FileBytes(path(files[f]));
      QFile::remove(path("P.db-journal"));
      RestoreP(old);
      continue;
    }
    paradox::SetWriteFault({});
    ASSERT_GT(after, 0) << "the batch writes nothing in place";
    break;
  }
  ASSERT_FALSE(crashed[3].isEmpty());
  int swept[2] = {-1, -1};
  for (bool crash : {false, true}) {
    for (int after = 0; after < 1000 && !HasFatalFailure(); ++after) {
      RestoreP({{}, crashed[0], crashed[1], crashed[2]});
      WriteFileBytes(path("P.db-journal"), crashed[3]);
      paradox::SetWriteFault({after, crash});
      bool failed = false;
      try {
        OpenParadoxTable(path("P"));
      } catch (const DbError&) {
        failed = true;
      }
      paradox::SetWriteFault({});
      if (failed) EXPECT_TRUE(QFile::exists(path("P.db-journal"))) << "crash " << crash << " after " << after;
      ExpectOldTable(old, crash, after);
      EXPECT_TRUE(StrayFiles(dir.path()).isEmpty()) << qPrintable(StrayFiles(dir.path()).join(u' '));
      if (!failed) {
        swept[crash] = after;
        break;
      }
    }
  }
  ReportPositions("journal", swept);
}

// Each single change written on its own fails at every one of its in-place steps, as a write error
// and as a crash, and leaves the old table each time.
TEST_F(ParadoxTableTest, EverySingleWriteRollsBackAtEachFaultPosition) {
  const TableSchema& s = TableLayout(LogicalTable::Persons);
  const TableState old = HundredRowTable(s);
  struct Kind {
    const char* name;
    std::function<void(TableFile&)> write;
  };
  const Kind kinds[] = {
      {"insert", [&](TableFile& t) { t.insertRow(SampleRow(s, 1000, 6)); }},
      {"update", [&](TableFile& t) { t.updateRow(50, SampleRow(s, 51, 7)); }},
      {"update_moving_the_key", [&](TableFile& t) { t.updateRow(10, SampleRow(s, 2000, 7)); }},
      {"delete", [&](TableFile& t) { t.deleteRow(3); }},
      {"empty", [&](TableFile& t) { t.empty(); }},
  };
  for (const Kind& k : kinds) SweepWriteFaults(k.name, old, k.write);
}

// A memo of `len` characters, different for each `seed`.
QString MemoText(int len, int seed) {
  return QStringLiteral("Note %1 é€ ").arg(seed).repeated(len / 8 + 1).left(len);
}

// Freed and shrunk memos give their .mb space back: large blobs (whole blocks) and small ones (slots
// of sub-allocated blocks) are stored again in that space, and the file does not grow; our reader
// and pxlib still read every row.
TEST_F(ParadoxTableTest, FreedMemoSpaceServesTheNextMemos) {
  const TableSchema& s = TableLayout(LogicalTable::Sources);
  CreateParadoxTable(path("S"), s);
  const int memo = 7;  // Note
  ASSERT_EQ(s.fields[memo].type, FieldType::Memo);
  std::map<qint64, Row> model;
  auto table = OpenParadoxTable(path("S"));
  auto put = [&](qint64 id, int len, int seed) {
    Row row = SampleRow(s, id, 2);
    row[memo] = MemoText(len, seed);
    const auto it = model.find(id);
    if (it == model.end())
      table->insertRow(row);
    else
      table->updateRow(int(std::distance(model.begin(), it)), row);
    model[id] = row;
  };
  const int lengths[] = {300, 10000, 40, 2049, 1500, 20000};
  for (int id = 1; id <= 60; ++id) put(id, lengths[id % 6], id);
  const qint64 full = QFileInfo(path("S.mb")).size();
  // Memos shrunk and grown, rows deleted and added again, the same amount of text in all: it stays
  // within the space already there.
  for (int round = 1; round <= 6; ++round) {
    for (int id = 1; id <= 60; ++id) {
      auto it = model.find(id);
      if (it != model.end() && round % 3 == 2 && id % 2 == 0) {
        table->deleteRow(int(std::distance(model.begin(), it)));
        model.erase(it);
      } else {
        put(id, lengths[(id + round) % 6], id * 10 + round);
      }
    }
    table = OpenParadoxTable(path("S"));
  }
  EXPECT_LE(QFileInfo(path("S.mb")).size(), full * 5 / 4);
  // pxlib reads the records and their memo descriptors (this pxlib build cannot open a .mb at all).
  PxTable px;
  ASSERT_NO_FATAL_FAILURE(ExpectModelRowsAndIndex(*table, model, px));
  ASSERT_EQ(px.rows.size(), int(model.size()));
  int r = 0;
  for (const auto& [id, row] : model) {
    const QByteArray& raw = px.rows[r++][memo];
    const int leader = s.fields[memo].size - 10;
    const QByteArray len = raw.mid(leader + 4, 4);
    EXPECT_EQ(kf::test::PxAlpha(raw.left(leader)), row[memo].toString().left(leader)) << "id " << id;
    EXPECT_EQ(qint64(quint8(len[0]) | quint8(len[1]) << 8 | quint8(len[2]) << 16), row[memo].toString().size());
  }

  // Emptied, the file shrinks back to its header block.
  while (table->rowCount() > 0) table->deleteRow(0);
  EXPECT_EQ(QFileInfo(path("S.mb")).size(), 4096);
}

// Years of edits on a small table: the memo file stays near the size of its data.
TEST_F(ParadoxTableTest, ManyMemoEditsKeepTheMemoFileSmall) {
  const TableSchema& s = TableLayout(LogicalTable::Sources);
  CreateParadoxTable(path("S"), s);
  const int memo = 7, rowsCount = 250, changes = 30000;
  auto table = OpenParadoxTable(path("S"));
  QRandomGenerator rng(7);
  const int lengths[] = {0, 30, 200, 900, 2048, 2049, 5000, 12000};
  table->beginBatch();
  for (int id = 1; id <= rowsCount; ++id) {
    Row row = SampleRow(s, id, 2);
    row[memo] = MemoText(lengths[id % 4], id);
    table->insertRow(row);
  }
  table->commitBatch();
  std::vector<QString> memos(rowsCount);
  // Written through in small batches, as a session commits its edits; a row now and then is deleted
  // and inserted again.
  for (int done = 0; done < changes;) {
    table->beginBatch();
    for (int k = 0; k < 25; ++k, ++done) {
      const int pos = rng.bounded(rowsCount);
      Row row = SampleRow(s, pos + 1, 2);
      const int len = lengths[rng.bounded(8)];
      row[memo] = len ? QVariant(MemoText(len, done)) : QVariant();
      memos[pos] = row[memo].toString();
      if (rng.bounded(20) == 0) {
        table->deleteRow(pos);
        table->insertRow(row);
      } else {
        table->updateRow(pos, row);
      }
    }
    table->commitBatch();
  }
  qint64 data = 0;
  for (const QString& m : memos) data += m.size();
  const qint64 size = QFileInfo(path("S.mb")).size();
  EXPECT_LT(size, 2 * 1024 * 1024) << "memo data " << data;
  const QVector<Row> rows = OpenParadoxTable(path("S"))->readAll();
  ASSERT_EQ(rows.size(), rowsCount);
  for (int i = 0; i < rowsCount; ++i) EXPECT_EQ(rows[i][memo].toString(), memos[i]) << "row " << i;
}

// A write error or a crash in the middle of a change that takes freed memo space, splits and merges
// free runs and cuts the file's end: the table is as before, and the next change works.
TEST_F(ParadoxTableTest, InterruptedMemoSpaceChangeLeavesTheOldTable) {
  const TableSchema& s = TableLayout(LogicalTable::Sources);
  CreateParadoxTable(path("P"), s);
  const int memo = 7;
  {
    auto table = OpenParadoxTable(path("P"));
    table->beginBatch();
    for (int id = 1; id <= 40; ++id) {
      Row row = SampleRow(s, id, 2);
      row[memo] = MemoText(id % 2 ? 9000 : 500, id);
      table->insertRow(row);
    }
    table->commitBatch();
    for (int pos = 30; pos >= 0; pos -= 3) table->deleteRow(pos);  // free runs and free slots
  }
  const TableState old = StateOfP();
  const QVector<Row>& before = old.rows;
  auto change = [&](TableFile& table) {
    table.beginBatch();
    for (int pos = 0; pos < 12; ++pos) {
      Row row = table.readAll().at(pos);
      row[memo] = MemoText(pos % 3 == 0 ? 3000 : pos % 3 == 1 ? 15000 : 100, 100 + pos);
      table.updateRow(pos, row);
    }
    table.deleteRow(table.rowCount() - 1);  // the last memo: the end of the file is cut
    table.commitBatch();
  };
  SweepWriteFaults("memo", old, change);
  auto table = OpenParadoxTable(path("P"));
  change(*table);
  const QVector<Row> after = OpenParadoxTable(path("P"))->readAll();
  ASSERT_EQ(after.size(), before.size() - 1);
  EXPECT_EQ(after[1][memo].toString(), MemoText(15000, 101));
  EXPECT_EQ(after[20], before[20]);
}

// A journal restores its own table's files only, whatever names it carries.
TEST_F(ParadoxTableTest, AJournalNamingAnotherTableTouchesNothing) {
  const TableSchema& s = TableLayout(LogicalTable::Sources);
  for (const char* t : {"Kill", "Other"}) {
    CreateParadoxTable(path(t), s);
    auto table = OpenParadoxTable(path(t));
    for (int id = 1; id <= 30; ++id) table->insertRow(SampleRow(s, id, id));
  }
  // A complete journal of Other, left by a crash; Other is then recovered and changed again.
  {
    auto other = OpenParadoxTable(path("Other"));
    paradox::SetWriteFault({1, true});
    EXPECT_THROW(other->insertRow(SampleRow(s, 500, 6)), paradox::SimulatedCrash);
  }
  const QByteArray journal = FileBytes(path("Other.db-journal"));
  ASSERT_FALSE(journal.isEmpty());
  {
    auto other = OpenParadoxTable(path("Other"));
    for (int id = 600; id < 640; ++id) other->insertRow(SampleRow(s, id, id));
  }
  const QByteArray other[] = {FileBytes(path("Other.db")), FileBytes(path("Other.px")), FileBytes(path("Other.mb"))};
  const QVector<Row> kill = OpenParadoxTable(path("Kill"))->readAll();
  WriteFileBytes(path("Kill.db-journal"), journal);
  EXPECT_EQ(OpenParadoxTable(path("Kill"))->readAll(), kill);
  EXPECT_FALSE(QFile::exists(path("Kill.db-journal")));
  EXPECT_EQ(FileBytes(path("Other.db")), other[0]);
  EXPECT_EQ(FileBytes(path("Other.px")), other[1]);
  EXPECT_EQ(FileBytes(path("Other.mb")), other[2]);
  EXPECT_EQ(OpenParadoxTable(path("Other"))->rowCount(), 70);
}

TEST_F(ParadoxTableTest, ReadOnlyFolderRefusesTheChangeAndKeepsTheTable) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const TableSchema& s = TableLayout(LogicalTable::Multimedia);
  const QString sub = path("ro");
  QDir().mkpath(sub);
  CreateParadoxTable(sub + QStringLiteral("/M"), s);
  auto table = OpenParadoxTable(sub + QStringLiteral("/M"));
  table->insertRow(SampleRow(s, 1, 0));
  QFile::setPermissions(sub, QFile::ReadOwner | QFile::ExeOwner);
  EXPECT_THROW(table->insertRow(SampleRow(s, 2, 0)), DbError);
  EXPECT_EQ(table->rowCount(), 1);
  QFile::setPermissions(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(OpenParadoxTable(sub + QStringLiteral("/M"))->readAll().size(), 1);
}

// A table read from the bytes of its files: the schema and rows of the files, for every layout, and
// no change.
TEST_F(ParadoxTableTest, ATableReadFromItsBytesIsTheTableOfItsFiles) {
  for (LogicalTable t : kAllTables) {
    const TableSchema& s = TableLayout(t);
    const QString p = path(LogicalTableName(t));
    CreateTableWith(p, s, MakeRows(40, [&](int i) { return SampleRow(s, 500 - i * 7, i); }));
    const QByteArray db = FileBytes(p + ".db"), mb = FileBytes(p + ".mb"), px = FileBytes(p + ".px");
    auto fromFile = OpenParadoxTable(p);
    auto fromBytes = ReadParadoxTableBytes(p, db, mb, px);
    EXPECT_EQ(fromBytes->rowCount(), 40);
    EXPECT_EQ(fromBytes->schema().keyFieldCount, fromFile->schema().keyFieldCount);
    EXPECT_EQ(fromBytes->schema().fields.size(), fromFile->schema().fields.size());
    EXPECT_EQ(fromBytes->readAll(), fromFile->readAll()) << qPrintable(p);
    EXPECT_THROW(fromBytes->updateRow(0, SampleRow(s, 1, 1)), DbError);
    EXPECT_THROW(fromBytes->replaceRows(), DbError);
    EXPECT_EQ(fromBytes->readAll(), fromFile->readAll());
    EXPECT_EQ(FileBytes(p + ".db"), db);
    EXPECT_FALSE(QFile::exists(p + ".db-journal"));
  }
}

// Damaged files: a clear error naming the file, never a crash, and nothing written.
TEST_F(ParadoxTableTest, DamagedFilesGiveAnErrorNamingTheFile) {
  const TableSchema& s = TableLayout(LogicalTable::Persons);
  CreateParadoxTable(path("P"), s);
  {
    auto table = OpenParadoxTable(path("P"));
    for (int i = 1; i <= 40; ++i) table->insertRow(SampleRow(s, i, 6));  // memos of 300 characters
  }
  const QByteArray db = FileBytes(path("P.db")), mb = FileBytes(path("P.mb")), px = FileBytes(path("P.px"));
  const int headerSize = 0x800, blockSize = 16384;
  const int memoAt = 6 + 8 + 30 + 50 + 10 + 10 + 20 + 1 + 40 + 80 + 40 + 80 + 40 + 80 + 15 + 15 + 15 + 8 + 40 + 30 +
                     80 + 40 + 80 + 30;  // offset/index word of the first record's memo
  auto le = [](quint32 v, int n) {
    QByteArray b;
    for (int i = 0; i < n; ++i) b.append(char(v >> (8 * i)));
    return b;
  };
  const struct {
    const char* what;
    const char* file;  // suffix of the file to damage, or to remove when `bytes` is empty
    qint64 offset;
    QByteArray bytes;
    qint64 truncateTo;
  } cases[] = {
      {"truncated .db", "db", 0, {}, headerSize + blockSize},
      {"header of a few bytes", "db", 0, {}, 20},
      {"more blocks than the file holds", "db", 0x0C, le(900, 2), -1},
      {"record count lies", "db", 0x06, le(41, 4), -1},
      {"record size lies", "db", 0x00, le(100, 2), -1},
      {"header size past the end", "db", 0x02, le(0xF800, 2), -1},
      {"chain loops", "db", headerSize, le(1, 2), -1},
      {"block count out of range", "db", headerSize + 4, le(0x7000, 2), -1},
      {"unknown field type", "db", 0x78 + 2, QByteArray("\x14\x04"), -1},
      {"memo pointer past the end", "db", headerSize + memoAt, le(0x100000 | 0x3F, 4), -1},
      {"memo pointer into the header", "db", headerSize + memoAt, le(0x3F, 4), -1},
      {"truncated .mb", "mb", 0, {}, 4096},
      {"missing .mb", "mb", 0, {}, -2},
      {"missing .px", "px", 0, {}, -2},
      {"foreign .px", "px", 0x00, le(20, 2), -1},
      {"missing .db", "db", 0, {}, -2},
  };
  for (const auto& c : cases) {
    const QString file = path(QStringLiteral("P.") + QLatin1String(c.file));
    if (c.truncateTo == -2) {
      QFile::remove(file);
    } else if (c.truncateTo >= 0) {
      WriteFileBytes(file, FileBytes(file).left(c.truncateTo));
    } else {
      Patch(file, c.offset, c.bytes);
    }
    const QByteArray damaged = FileBytes(file);
    QString fromFile;
    try {
      auto table = OpenParadoxTable(path("P"));
      table->readAll();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const DbError& e) {
      fromFile = e.message();
      EXPECT_TRUE(e.message().contains(QFileInfo(file).fileName())) << c.what << ": " << qPrintable(e.message());
    }
    EXPECT_EQ(FileBytes(file), damaged) << c.what;
    // The same bytes read from memory give the same error (a missing file is no bytes there).
    if (c.truncateTo != -2) {
      try {
        ReadParadoxTableBytes(path("P"), FileBytes(path("P.db")), FileBytes(path("P.mb")), FileBytes(path("P.px")))
            ->readAll();
        ADD_FAILURE() << c.what << ": no error from memory";
      } catch (const DbError& e) {
        EXPECT_EQ(e.message(), fromFile) << c.what;
      }
    }
    WriteFileBytes(path("P.db"), db);
    WriteFileBytes(path("P.mb"), mb);
    WriteFileBytes(path("P.px"), px);
  }
}

// Another program cuts a file short while the table is open: every read gives an error naming the
// file (a mapped read would die of a bus error instead).
TEST_F(ParadoxTableTest, FileCutShortWhileOpenGivesAnErrorNotACrash) {
  const TableSchema& s = TableLayout(LogicalTable::Persons);
  // Memos of 300 characters.
  CreateTableWith(path("P"), s, MakeRows(60, [&](int i) { return SampleRow(s, i + 1, 6); }));
  const QByteArray db = FileBytes(path("P.db")), mb = FileBytes(path("P.mb"));
  const int headerSize = 0x800, blockSize = 16384;
  const struct {
    const char* what;
    const char* file;
    qint64 cutTo;
  } cases[] = {
      {".db after its first block", "db", headerSize + blockSize},
      {".db to its header", "db", headerSize},
      {".db emptied", "db", 0},
      {".mb to its header block", "mb", 4096},
  };
  using Read = std::function<void(TableFile&)>;
  const std::pair<const char*, Read> reads[] = {
      {"readAll", [](TableFile& t) { t.readAll(); }},
      {"scanAll", [](TableFile& t) { t.scanAll([](const FieldValue*) {}); }},
  };
  for (const auto& c : cases)
    for (const auto& [how, read] : reads) {
      const QString file = path(QStringLiteral("P.") + QLatin1String(c.file));
      auto table = OpenParadoxTable(path("P"));
      ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), c.cutTo), 0);
      try {
        read(*table);
        ADD_FAILURE() << c.what << ", " << how << ": no error";
      } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QFileInfo(file).fileName())) << c.what << ": " << qPrintable(e.message());
      }
      table.reset();
      WriteFileBytes(path("P.db"), db);
      WriteFileBytes(path("P.mb"), mb);
    }
  // The files put back, the table reads whole again.
  EXPECT_EQ(OpenParadoxTable(path("P"))->readAll().size(), 60);
}

TEST_F(ParadoxTableTest, CreationRefusesExistingFilesAndBadLayouts) {
  const TableSchema& s = TableLayout(LogicalTable::Sources);
  WriteFileBytes(path("S.mb"), "mine");
  EXPECT_THROW(CreateParadoxTable(path("S"), s), DbError);
  EXPECT_EQ(FileBytes(path("S.mb")), QByteArray("mine"));
  EXPECT_FALSE(QFile::exists(path("S.db")));
  EXPECT_FALSE(QFile::exists(path("S.px")));

  TableSchema bad;
  bad.fields = {{QStringLiteral("Id"), FieldType::Number, 8}, {QStringLiteral("T"), FieldType::Alpha, 256}};
  EXPECT_THROW(CreateParadoxTable(path("X"), bad), DbError);
  bad.fields = {{QStringLiteral("Id"), FieldType::Number, 8}, {QStringLiteral("id"), FieldType::Alpha, 5}};
  EXPECT_THROW(CreateParadoxTable(path("X"), bad), DbError);
  EXPECT_FALSE(QFile::exists(path("X.db")));
}

// ---- filling a table through a loader ----

// A .db or .px without the part of its header that names the table: the fixed part and the blocks.
QByteArray WithoutName(const QByteArray& file) {
  if (file.size() < 4) return file;
  const int header = quint8(file[2]) | quint8(file[3]) << 8;
  return file.left(0x58) + file.mid(header);
}

// The same rows written row by row and through a loader, in key order and shuffled: our reader and
// pxlib read them alike, the index is the one row-by-row writing builds over full blocks, and the
// loaded table takes further changes like any other.
TEST_F(ParadoxTableTest, LoadedTableReadsLikeOneWrittenRowByRow) {
  for (LogicalTable t : kAllTables) {
    const TableSchema& s = TableLayout(t);
    const QString name = LogicalTableName(t);
    // Persons: enough blocks for an index of two levels.
    const int count = t == LogicalTable::Persons ? 2000 : 300;
    QVector<Row> rows;
    for (int i = 0; i < count; ++i) rows.append(SampleRow(s, 3 * i + 1, i));
    rows[7][1] = QString();  // an empty text reads as null
    const QString byRows = path(name + QStringLiteral("_rows"));
    CreateTableWith(byRows, s, rows);
    const QVector<Row> expected = OpenParadoxTable(byRows)->readAll();
    ASSERT_EQ(expected.size(), count);
    PxTable pxRows;
    ASSERT_TRUE(kf::test::ReadWithPxlib(byRows + QStringLiteral(".db"), pxRows,
                                        s.keyFieldCount ? byRows + QStringLiteral(".px") : QString()));
    bool memo = false;
    for (const FieldDef& f : s.fields) memo = memo || f.type == FieldType::Memo;

    for (bool shuffled : {false, true}) {
      if (shuffled && s.keyFieldCount == 0) continue;
      QVector<Row> input = rows;
      if (shuffled) {
        QRandomGenerator rng(7);
        for (int i = count - 1; i > 0; --i) std::swap(input[i], input[int(rng.bounded(i + 1))]);
      }
      const QString loaded = path(name + (shuffled ? QStringLiteral("_shuffled") : QStringLiteral("_loaded")));
      CreateParadoxTable(loaded, s);
      auto table = OpenParadoxTable(loaded);
      for (int i = 0; i < 5; ++i) table->insertRow(SampleRow(s, 100000 + i, i));  // replaced by the load
      {
        auto loader = table->replaceRows();
        for (const Row& r : input) loader->append(r);
        EXPECT_EQ(loader->rowCount(), count);
        EXPECT_EQ(OpenParadoxTable(loaded)->rowCount(), 5);  // nothing changes before the commit
        loader->commit();
      }
      const QString what = loaded;
      EXPECT_EQ(table->rowCount(), count) << qPrintable(what);
      EXPECT_EQ(table->readAll(), expected) << qPrintable(what);
      EXPECT_EQ(OpenParadoxTable(loaded)->readAll(), expected) << qPrintable(what);
      if (s.keyFieldCount) {
        EXPECT_EQ(WithoutName(FileBytes(loaded + QStringLiteral(".px"))), WithoutName(FileBytes(byRows + QStringLiteral(".px"))))
            << qPrintable(what);
      }
      if (!memo) {
        EXPECT_EQ(WithoutName(FileBytes(loaded + QStringLiteral(".db"))), WithoutName(FileBytes(byRows + QStringLiteral(".db"))))
            << qPrintable(what);
      }
      PxTable px;
      ASSERT_TRUE(kf::test::ReadWithPxlib(loaded + QStringLiteral(".db"), px,
                                          s.keyFieldCount ? loaded + QStringLiteral(".px") : QString()))
          << qPrintable(what);
      EXPECT_EQ(px.indexAccepted, s.keyFieldCount > 0) << qPrintable(what);
      ASSERT_EQ(px.rows.size(), pxRows.rows.size()) << qPrintable(what);
      for (int r = 0; r < px.rows.size(); ++r)
        for (int c = 0; c < s.fields.size(); ++c) {
          const QByteArray &a = px.rows[r][c], &b = pxRows.rows[r][c];
          if (s.fields[c].type != FieldType::Memo) {
            ASSERT_EQ(a, b) << qPrintable(what) << " row " << r << " field " << qPrintable(s.fields[c].name);
          } else {
            // The in-record part and the length; where the rest lives in the .mb may differ.
            const int leader = s.fields[c].size - 10;
            ASSERT_EQ(a.left(leader), b.left(leader)) << qPrintable(what) << " row " << r;
            ASSERT_EQ(a.mid(leader + 4, 4), b.mid(leader + 4, 4)) << qPrintable(what) << " row " << r;
          }
        }
      // Changes after the load, in the middle of the keys, memos replaced and freed.
      QVector<Row> model = expected;
      Row added = SampleRow(s, 2, 6);
      const int at = table->insertRow(added);
      model.insert(at, added);
      const Row changed = SampleRow(s, model[count / 2][0].toLongLong(), 7);
      EXPECT_EQ(table->updateRow(count / 2, changed), count / 2);
      model[count / 2] = changed;
      table->deleteRow(3);
      model.remove(3);
      EXPECT_EQ(OpenParadoxTable(loaded)->readAll(), model) << qPrintable(what);
      EXPECT_TRUE(StrayFiles(dir.path()).isEmpty()) << qPrintable(StrayFiles(dir.path()).join(u' '));
    }
  }
}

// A refused row is refused by append, with the message insertRow gives; the table keeps its rows and
// no file of the load stays behind.
// The capacity the imports check against is the one of the files the writer makes: a loaded table's
// blocks are full, and the file counts at most 0xFFFF of them (the persons layout: 15 records of
// 1028 bytes in a block of 16 KB, 983,025 rows).
TEST_F(ParadoxTableTest, TheRowCapacityIsTheFullBlocksOfTheLoadedFile) {
  auto u16 = [](const QByteArray& b, qint64 at) { return int(quint8(b[at])) | (int(quint8(b[at + 1])) << 8); };
  for (LogicalTable t : kAllTables) {
    SCOPED_TRACE(LogicalTableName(t).toStdString());
    const TableSchema& s = TableLayout(t);
    const QString file = path(LogicalTableName(t) + QStringLiteral("_cap"));
    CreateParadoxTable(file, s);
    {
      auto table = OpenParadoxTable(file);
      auto loader = table->replaceRows();
      for (int i = 0; i < 200; ++i) loader->append(SampleRow(s, i + 1, 1));
      loader->commit();
    }
    const QByteArray b = FileBytes(file + QStringLiteral(".db"));
    const int recordSize = u16(b, 0x00), headerSize = u16(b, 0x02), blockBytes = quint8(b[0x05]) * 1024;
    ASSERT_GT(recordSize, 0);
    ASSERT_GT(b.size(), headerSize + blockBytes);
    // The first block holds as many records as fit after its 6 bytes of links and size.
    const int inFirstBlock = u16(b, headerSize + 4) / recordSize + 1;
    EXPECT_EQ(inFirstBlock, (blockBytes - 6) / recordSize);
    EXPECT_GT(u16(b, 0x0A), 1);  // 200 rows take more than one block
    EXPECT_EQ(ParadoxRowCapacity(s), qint64(inFirstBlock) * 0xFFFF);
  }
}

TEST_F(ParadoxTableTest, LoaderRefusesBadRowsAtOnceAndLeavesTheTable) {
  const TableSchema& s = TableLayout(LogicalTable::Families);
  CreateParadoxTable(path("F"), s);
  auto table = OpenParadoxTable(path("F"));
  table->insertRow({qint64(9), qint64(1), qint64(2), QStringLiteral("kept")});
  const QVector<Row> before = table->readAll();
  const struct {
    QVector<qint64> ids;  // the last one is refused
    const char* message;
  } cases[] = {
      {{1, 2, 3, 3}, "key violation"},
      {{1, 5, 3, 5}, "key violation"},  // out of order first
      {{4, 2, 1, 4}, "key violation"},
      {{1, 2, -1}, "too large"},  // -1 stands for a number out of range
  };
  for (const auto& c : cases) {
    auto loader = table->replaceRows();
    EXPECT_THROW(table->insertRow({qint64(50), QVariant(), QVariant(), QVariant()}), DbError);
    for (int i = 0; i < c.ids.size(); ++i) {
      const qint64 id = c.ids[i] < 0 ? (qint64(1) << 53) + 1 : c.ids[i];
      const Row row{id, QVariant(), QVariant(), QStringLiteral("new %1").arg(i)};
      if (i + 1 < c.ids.size()) {
        loader->append(row);
        continue;
      }
      try {
        loader->append(row);
        ADD_FAILURE() << "accepted the last row of " << c.message;
      } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << qPrintable(e.message());
      }
    }
    loader.reset();  // never committed
    EXPECT_EQ(table->readAll(), before);
    EXPECT_EQ(OpenParadoxTable(path("F"))->readAll(), before);
    EXPECT_TRUE(StrayFiles(dir.path()).isEmpty());
  }
  // The table takes changes again once the loader is gone.
  table->insertRow({qint64(50), QVariant(), QVariant(), QVariant()});
  EXPECT_EQ(OpenParadoxTable(path("F"))->rowCount(), 2);
}

// A commit that fails, or a crash, at each of its steps leaves the old table, byte for byte.
TEST_F(ParadoxTableTest, InterruptedLoadLeavesTheOldTable) {
  const TableSchema& s = TableLayout(LogicalTable::Persons);
  const TableState old = HundredRowTable(s);
  QVector<Row> fresh;
  for (int i = 0; i < 300; ++i) fresh.append(SampleRow(s, 5000 - i, i + 3));
  // Steps: the .db, .px and .mb put in place under the journal of the old files, then the journal
  // removed.
  EXPECT_EQ(SweepWriteFaults("load", old,
                             [&](TableFile& table) {
                               auto loader = table.replaceRows();
                               for (const Row& r : fresh) loader->append(r);
                               loader->commit();
                             }),
            4);
  // Without a fault the same load goes through on a table that saw a failed one.
  auto table = OpenParadoxTable(path("P"));
  {
    auto loader = table->replaceRows();
    paradox::SetWriteFault({0, false});
    EXPECT_THROW(loader->commit(), DbError);
  }
  paradox::SetWriteFault({});
  auto loader = table->replaceRows();
  for (const Row& r : fresh) loader->append(r);
  loader->commit();
  std::sort(fresh.begin(), fresh.end(), [](const Row& a, const Row& b) { return a[0].toLongLong() < b[0].toLongLong(); });
  EXPECT_EQ(table->readAll(), fresh);
  EXPECT_EQ(OpenParadoxTable(path("P"))->readAll(), fresh);
}

// The templates of the build, read by pxlib: the six layouts, empty.
TEST(TableTemplates, PxlibReadsEveryTemplate) {
  for (LogicalTable t : kAllTables) {
    const QString base = kf::test::BuildProgramDir() + LogicalTableName(t);
    const TableSchema& s = TableLayout(t);
    kf::test::PxTable px;
    ASSERT_TRUE(kf::test::ReadWithPxlib(base + QStringLiteral("_DB.ref"), px)) << qPrintable(base);
    ASSERT_EQ(px.fields.size(), s.fields.size());
    for (int i = 0; i < s.fields.size(); ++i) {
      EXPECT_EQ(px.fields[i].name, s.fields[i].name);
      EXPECT_EQ(px.fields[i].size, s.fields[i].type == FieldType::Number ? 8 : s.fields[i].size);
    }
    EXPECT_EQ(px.primaryKeyFields, s.keyFieldCount);
    EXPECT_TRUE(px.rows.isEmpty());
    EXPECT_EQ(QFile::exists(base + QStringLiteral("_PX.ref")), s.keyFieldCount > 0);
  }
}

// A large table is read by several threads; threads the system refuses change nothing but time: the
// same rows come back, and no refusal ends the program.
TEST_F(ParadoxTableTest, ReadAllGivesTheSameRowsWhenThreadsCannotStart) {
  const TableSchema& s = TableLayout(LogicalTable::Repositories);
  const QString p = path(QStringLiteral("Big"));
  CreateTableWith(p, s, MakeRows(6000, [&](int i) { return SampleRow(s, i + 1, i % 2 ? 2 : 5); }));
  const QVector<Row> expected = OpenParadoxTable(p)->readAll();
  ASSERT_EQ(expected.size(), 6000);
  for (int allowed : {0, 1, 3}) {
    ScopedThreadStartLimit limit(allowed);
    EXPECT_EQ(OpenParadoxTable(p)->readAll(), expected) << allowed;
    if (WorkerThreads(8) > allowed + 1) {
      EXPECT_GT(limit.refused(), 0) << allowed;
    }
  }
}

// A table file of several megabytes has its blocks walked in parts side by side: the same rows as
// when no thread can start, and a damage in any part fails the open with the same message.
TEST_F(ParadoxTableTest, ALargeFileOpensAndFailsAlikeWithAndWithoutThreads) {
  const TableSchema& s = TableLayout(LogicalTable::Persons);
  const QString good = path(QStringLiteral("Large"));
  CreateTableWith(good, s, MakeRows(4500, [&](int i) {
                    Row row(s.fields.size());
                    row[0] = qint64(i + 1);
                    row[1] = QStringLiteral("Nom %1").arg(i + 1);
                    return row;
                  }));
  const QByteArray bytes = FileBytes(good + QStringLiteral(".db"));
  const int headerSize = quint8(bytes[2]) | quint8(bytes[3]) << 8;
  const int blockSize = quint8(bytes[5]) * 1024;
  const int blocks = quint8(bytes[0x0C]) | quint8(bytes[0x0D]) << 8;
  ASSERT_GE(qint64(blocks) * blockSize, qint64(4) << 20);  // large enough to be walked in parts
  const auto blockAt = [&](int n) { return qint64(headerSize) + qint64(n - 1) * blockSize; };
  // The outcome of an open: the row count and every key, or the error's message.
  const auto open = [](const QString& p) {
    try {
      auto table = OpenParadoxTable(p);
      QString keys = QString::number(table->rowCount());
      for (const Row& row : table->readAll()) keys += u',' + row[0].toString();
      return keys;
    } catch (const DbError& e) {
      return QStringLiteral("error: ") + e.message();
    }
  };
  struct Damage {
    const char* name;
    int block;        // 0: none
    int offset;       // in the block
    QByteArray bytes;
    const char* says;  // in the message; null for a sound file
  };
  const Damage damages[] = {
      {"sound", 0, 0, {}, nullptr},
      {"record count in the last part", blocks - 2, 4, QByteArray("\x01\x7f", 2), "record count of block"},
      {"key out of order in the last part", blocks - 3, 6, QByteArray(8, '\0'), "keys out of order"},
      {"chain link in the first part", 2, 0, QByteArray("\x02\x00", 2), "block chain"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    const QString p = path(QStringLiteral("Damaged"));
    for (const char* ext : {".db", ".px", ".mb"}) {
      QFile::remove(p + QLatin1String(ext));
      QFile::copy(good + QLatin1String(ext), p + QLatin1String(ext));
    }
    if (d.block > 0) Patch(p + QStringLiteral(".db"), blockAt(d.block) + d.offset, d.bytes);
    const QString withThreads = open(p);
    QString withoutThreads;
    {
      ScopedThreadStartLimit none(0);
      withoutThreads = open(p);
    }
    EXPECT_EQ(withThreads, withoutThreads);
    if (d.says) {
      EXPECT_TRUE(withThreads.startsWith(QStringLiteral("error: ")) && withThreads.contains(QLatin1String(d.says)))
          << qPrintable(withThreads.left(200));
    } else {
      EXPECT_TRUE(withThreads.startsWith(QStringLiteral("4500,1,2,3,"))) << qPrintable(withThreads.left(200));
    }
  }
}

}  // namespace
}  // namespace kf::db
