// The rows an open keeps of a table for its first whole-table select, packed as they were read: they
// give what the same select gives through SQL, value for value, in every order and to a locate.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <sqlite3.h>

#include <QFile>

#include <algorithm>
#include <numeric>
#include <map>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/OrderedRows.h"
#include "platform/db/Query.h"
#include "platform/db/RowArena.h"
#include "platform/db/Table.h"
#include "platform/db/Session.h"
#include "platform/system/Threads.h"

namespace kf::db::test {
namespace {

std::string Render(const QVariant& v) {
  return v.isNull() ? std::string("-") : (QString::fromLatin1(v.typeName()) + u':' + v.toString()).toStdString();
}

// A table file of varied rows: numbers of every width (within what the file's numbers hold exactly),
// nulls, French and English names of every length the field allows, memos short and long.
struct VariedTable {
  QTemporaryDir dir;
  QString path;
  std::vector<qint64> counts;
  std::vector<std::string> rendered;             // each row as put, in key order
  std::vector<std::optional<qint64>> countOf;    // the Count of each row, in key order

  explicit VariedTable(int rows) {
    path = dir.path() + QStringLiteral("/Varied_P.db");
    TableSchema schema;
    schema.fields = {{QStringLiteral("Id"), FieldType::Number, 0},
                     {QStringLiteral("Name"), FieldType::Alpha, 60},
                     {QStringLiteral("Count"), FieldType::Number, 0},
                     {QStringLiteral("Note"), FieldType::Memo, 11}};
    schema.keyFieldCount = 1;
    for (int bits = 7; bits < 53; bits += 8)
      for (const qint64 edge : {(qint64(1) << bits) - 1, qint64(1) << bits}) counts.insert(counts.end(), {edge, -edge - 1});
    counts.insert(counts.end(), {0, 1, -1, 200000, qint64(1) << 53, -(qint64(1) << 53)});
    const QStringList names = {QStringLiteral("Évrard"), QStringLiteral("O'Brien"), QStringLiteral("Lefèvre"),
                               QStringLiteral("smith"), QStringLiteral("Müller"), QStringLiteral("Œuvray"),
                               QStringLiteral("Ærø"), QStringLiteral("Zoé")};
    const QString phrase = QStringLiteral("Né à Besançon, baptisé à Genève; born in Boston. ");
    CreateParadoxTable(path, schema);
    auto file = OpenParadoxTable(path);
    file->beginBatch();
    for (int r = 0; r < rows; ++r) {
      QString name = names[r % names.size()];
      while (name.size() < 1 + r % 60) name += names[(r / 7) % names.size()];
      name.truncate(1 + r % 60);
      QVariant note;
      if (r % 5 < 2) {
        const int lengths[] = {1, 245, 246, 300, 5000};
        QString text;
        while (text.size() < lengths[r % 5 + (r / 5) % 3]) text += phrase;
        note = text.left(lengths[r % 5 + (r / 5) % 3]);
      }
      const Row row = {qint64(r + 1), r % 9 == 4 ? QVariant() : QVariant(name),
                       r % 7 == 3 ? QVariant() : QVariant(counts[size_t(r) % counts.size()]), note};
      file->insertRow(row);
      std::string text;
      for (const QVariant& v : row) text += Render(v) + '|';
      rendered.push_back(text);
      countOf.push_back(row[2].isNull() ? std::nullopt : std::optional<qint64>(row[2].toLongLong()));
    }
    file->commitBatch();
  }
};

struct OpenedTable {
  Session session;
  Table table{nullptr, &session};
  Query list{nullptr, &session};

  OpenedTable(const QString& path, bool keepRows, const QString& keptOrder = {}) {
    table.SetLogicalName(QStringLiteral("VARIED"));
    table.SetTableName(path);
    Table::OpenAll({&table}, keepRows ? std::vector<Table*>{&table} : std::vector<Table*>{}, {}, keptOrder);
  }
  std::vector<std::string> Rows(const QString& order) { return RowsOf(list, QStringLiteral("VARIED"), order); }

  // Each row of "select * from <table> <order>" opened in `list`, its values rendered as VariedTable
  // renders them.
  static std::vector<std::string> RowsOf(Query& list, const QString& table, const QString& order = {}) {
    list.Close();
    list.SQL().Clear();
    list.SQL().Add(QStringLiteral("select * from ") + table);
    if (!order.isEmpty()) list.SQL().Add(order);
    list.Open();
    std::vector<std::string> rows;
    for (int r = 0; r < list.RecordCount(); ++r) {
      std::string row;
      for (int f = 0; f < list.FieldCount(); ++f) row += Render(list.ValueAt(r, f)) + '|';
      rows.push_back(row);
    }
    return rows;
  }
};

TEST(WholeTableRows, KeptRowsGiveWhatSqlGives) {
  // More rows than the reading thread hands over at once, and enough that the kept rows' room is
  // made once from the first ones.
  VariedTable file(5000);
  OpenedTable plain(file.path, false);
  const std::vector<std::string>& byKey = file.rendered;
  ASSERT_EQ(plain.Rows(QString()), byKey);
  // By Count (nulls first), then by key.
  std::vector<size_t> byCount(byKey.size());
  for (size_t i = 0; i < byCount.size(); ++i) byCount[i] = i;
  std::stable_sort(byCount.begin(), byCount.end(),
                   [&](size_t a, size_t b) { return file.countOf[a] < file.countOf[b]; });
  std::vector<std::string> countOrder;
  for (size_t i : byCount) countOrder.push_back(byKey[i]);
  ASSERT_EQ(plain.Rows(QStringLiteral("order by 3,1")), countOrder);
  const QStringList orders = {QStringLiteral("order by 3,1"), QStringLiteral("order by 2,1"),
                              QStringLiteral("order by 4,3,1")};
  std::vector<std::vector<std::string>> sorted;
  for (const QString& order : orders) sorted.push_back(plain.Rows(order));

  // The rows are kept on the reading thread, or beside the inserts when no thread can start.
  for (const bool threads : {true, false}) {
    SCOPED_TRACE(threads ? "threads" : "no thread");
    std::optional<ScopedThreadStartLimit> noThread;
    if (!threads) noThread.emplace(0);

    // The kept rows themselves, cell by cell.
    {
      OpenedTable kept(file.path, true);
      std::shared_ptr<RowStore> rows = kept.session.TakeWholeRows(QStringLiteral("VARIED"));
      ASSERT_TRUE(rows);
      ASSERT_EQ(size_t(rows->Size()), byKey.size());
      for (int r = 0; r < rows->Size(); ++r) {
        std::string row;
        for (int f = 0; f < 4; ++f) row += Render(RowStore::CellValue(rows->Cell(r, f))) + '|';
        ASSERT_EQ(row, byKey[size_t(r)]) << r;
      }
      EXPECT_FALSE(kept.session.TakeWholeRows(QStringLiteral("VARIED"))) << "taken once";
    }

    // The list that takes them: its first order (worked out during the load, by the same order, by
    // another, by names, or not at all), the orders after it, and a locate by number.
    for (const QString& keptOrder : {QString(), orders[0], orders[1], QStringLiteral("order by count, ID"),
                                     QStringLiteral("order by 2 desc"), QStringLiteral("order by Nothing")}) {
      SCOPED_TRACE(keptOrder.toStdString());
      OpenedTable sortedOnLoad(file.path, true, keptOrder);
      for (size_t i = 0; i < size_t(orders.size()); ++i) EXPECT_EQ(sortedOnLoad.Rows(orders[int(i)]), sorted[i]) << i;
    }
    OpenedTable kept(file.path, true, orders[0]);
    // The first row of each Count in that order.
    kept.Rows(orders[0]);
    for (const qint64 count : file.counts) {
      SCOPED_TRACE(count);
      const auto first = std::find_if(byCount.begin(), byCount.end(), [&](size_t i) { return file.countOf[i] == count; });
      ASSERT_NE(first, byCount.end());
      ASSERT_TRUE(kept.list.Locate(QStringLiteral("Count"), count, false));
      EXPECT_EQ(kept.list.RecNo(), int(first - byCount.begin()) + 1);
    }
    EXPECT_FALSE(kept.list.Locate(QStringLiteral("Count"), 12345, false));
    if (noThread) {
      EXPECT_GT(noThread->refused(), 0);
    }
  }
}

// Rows as a load reads them: (1, "Row 1"), (2, "Row 2"), (3, "Row 3").
TableRows ThreeRows() {
  TableRows read;
  for (qint64 id = 1; id <= 3; ++id) {
    read.offsets.push_back(read.arena.size());
    read.arena.PutInt(id);
    const QByteArray name = QByteArray("Row ") + QByteArray::number(id);
    read.arena.PutText(name.constData(), int(name.size()));
  }
  return read;
}

// An edit of the rows as loaded leaves them where they are: a changed or added row is packed
// elsewhere, so that the first edit of a large table neither copies it nor doubles its room.
TEST(WholeTableRows, AnEditLeavesTheRowsAsReadWhereTheyAre) {
  TableRows read = ThreeRows();
  // A copy has no room to spare, as the rows a large load joins.
  TableRows rows{read.arena, read.offsets};
  std::shared_ptr<RowStore> store = RowStore::FromTable(std::move(rows));
  const char* first = store->RowOfSlot(0);
  const char* last = store->RowOfSlot(2);
  store->Replace(1, {qint64(2), QStringLiteral("Changed, and longer than it was")});
  store->Insert(0, {qint64(0), QStringLiteral("Added")}, store->NewSerial());
  store->Replace(1, {qint64(1), QVariant()});
  EXPECT_EQ(store->RowOfSlot(3), last) << "an unchanged row stays in place";
  EXPECT_NE(store->RowOfSlot(1), first) << "a changed row is packed again";
  std::vector<std::string> now;
  for (int r = 0; r < store->Size(); ++r)
    now.push_back(Render(store->Value(r, 0)) + '|' + Render(store->Value(r, 1)));
  EXPECT_EQ(now, (std::vector<std::string>{"qlonglong:0|QString:Added", "qlonglong:1|-",
                                           "qlonglong:2|QString:Changed, and longer than it was",
                                           "qlonglong:3|QString:Row 3"}));
  // A sort reads changed and unchanged rows alike.
  store->Sort({{1, true}});
  now.clear();
  for (int r = 0; r < store->Size(); ++r) now.push_back(Render(store->Value(r, 0)));
  EXPECT_EQ(now, (std::vector<std::string>{"qlonglong:3", "qlonglong:2", "qlonglong:0", "qlonglong:1"}));
}

// A copy of rows (a search's result) reads the rows a load gave where they lie and copies the rest;
// it keeps reading them as they were when the loaded rows change or go. The rows as packed that the
// searches read follow every change.
TEST(WholeTableRows, ACopyReadsTheLoadedRowsWhereTheyLieAndOutlivesThem) {
  TableRows read = ThreeRows();
  std::shared_ptr<RowStore> loaded = RowStore::FromTable(std::move(read));
  const std::shared_ptr<const std::vector<const char*>> before = loaded->RowsAsPacked();
  loaded->Replace(1, {qint64(2), QStringLiteral("Changed")});
  const std::shared_ptr<const std::vector<const char*>> after = loaded->RowsAsPacked();
  ASSERT_EQ(after->size(), 3u);
  EXPECT_EQ((*after)[0], (*before)[0]);
  EXPECT_EQ((*after)[1], loaded->RowOfSlot(1)) << "the changed row where it is now";
  const auto whole = [](const char* row) {
    return std::pair<const char*, size_t>(row, size_t(RowStore::Skip(RowStore::Skip(row)) - row));
  };
  std::shared_ptr<RowStore> copy =
      RowStore::CopyOf({whole(loaded->RowOfSlot(2)), whole(loaded->RowOfSlot(1)), whole(loaded->RowOfSlot(0))}, loaded);
  EXPECT_EQ(copy->RowOfSlot(0), loaded->RowOfSlot(2)) << "a loaded row is read where it lies";
  EXPECT_NE(copy->RowOfSlot(1), loaded->RowOfSlot(1)) << "a row packed since is copied";
  const auto rows = [&copy] {
    std::vector<std::string> out;
    for (int r = 0; r < copy->Size(); ++r) out.push_back(Render(copy->Value(r, 0)) + '|' + Render(copy->Value(r, 1)));
    return out;
  };
  const std::vector<std::string> expected = {"qlonglong:3|QString:Row 3", "qlonglong:2|QString:Changed",
                                             "qlonglong:1|QString:Row 1"};
  EXPECT_EQ(rows(), expected);
  // The loaded rows change (their block of changed rows grows and moves), then go.
  for (int i = 0; i < 2000; ++i) loaded->Replace(i % 3, {qint64(i), QString(200, QLatin1Char('x'))});
  EXPECT_EQ(rows(), expected);
  loaded.reset();
  EXPECT_EQ(rows(), expected);
  copy->Replace(0, {qint64(9), QStringLiteral("Own")});
  EXPECT_EQ(Render(copy->Value(0, 1)), "QString:Own");
}

// A visit of the rows on another thread holds them as they were; a change of a row on the query's
// thread stops it at once rather than waiting for its end, and a visit made before the change then
// visits nothing. A visit made after it sees the change.
TEST(WholeTableRows, AChangeOfTheRowsStopsAVisitOnAnotherThread) {
  VariedTable varied(30000);
  OpenedTable opened(varied.path, true);
  opened.Rows(QStringLiteral("order by 1"));
  Query& list = opened.list;
  UpdateSql update;
  list.SetRequestLive(true);
  list.SetUpdateObject(&update);
  update.ModifySQL().SetText(QStringLiteral("update VARIED\nset Name = :Name\nwhere Id = :OLD_Id"));
  const OrderedRows::LaterVisit later = OrderedRows::WholeTableInOrderLater(list, {{1, false}}, {0, 1}, 1);
  ASSERT_TRUE(later);
  std::atomic<int> visited{0};
  std::atomic<bool> started{false}, changing{false};
  bool whole = true;
  BackgroundTask reader([&] {
    whole = later([&](int, size_t, const RawValue*) {
      if (visited++ == 0) {
        started = true;
        while (!changing) std::this_thread::yield();
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));  // 6 s for every row
    });
  });
  ASSERT_TRUE(reader.started());
  while (!started) std::this_thread::yield();
  changing = true;
  ASSERT_TRUE(list.Locate(QStringLiteral("Id"), 5, false));
  list.Edit();
  list.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Aaa"));
  list.Post();
  EXPECT_EQ(reader.wait(), nullptr);
  EXPECT_FALSE(whole);
  EXPECT_LT(visited.load(), 30000);
  EXPECT_FALSE(later([](int, size_t, const RawValue*) { ADD_FAILURE() << "a row visited after the change"; }));

  const OrderedRows::LaterVisit after = OrderedRows::WholeTableInOrderLater(list, {{1, false}}, {0, 1}, 2);
  ASSERT_TRUE(after);
  std::vector<std::pair<qint64, QString>> seen(30000);
  EXPECT_TRUE(after([&](int, size_t place, const RawValue* cells) {
    seen[place] = {cells[0].integer, cells[1].kind == RawValue::Text ? QString::fromUtf8(cells[1].text, cells[1].length) : QString()};
  }));
  EXPECT_EQ(seen[4], std::make_pair(qint64(5), QStringLiteral("Aaa")));
  EXPECT_EQ(seen[29999].first, 30000);
}

// The distinct values of a field counted while a table is read in parts are those SQL counts: the
// same values in the same order and a code for every row; a field of too many values has none.
TEST(WholeTableRows, DistinctValuesCountedByTheLoadAreThoseOfSql) {
  VariedTable file(5000);
  const auto render = [](const DistinctColumn* column) {
    if (!column) return std::string("none");
    std::string out;
    for (const QVariant& v : column->values) out += Render(v) + '|';
    for (const quint16 code : column->codes) out += std::to_string(code) + ',';
    return out;
  };
  std::vector<std::string> bySql;
  {
    OpenedTable once(file.path, false);
    for (int f = 0; f < 3; ++f) bySql.push_back(render(once.session.Distinct(QStringLiteral("VARIED"), f)));
  }
  EXPECT_EQ(bySql[0], "none");  // 5000 ids
  EXPECT_NE(bySql[1], "none");  // names
  EXPECT_NE(bySql[2], "none");  // counts
  const Session::ScopedRowsPerPart parts(600);
  Session session;
  Table table(nullptr, &session);
  table.SetLogicalName(QStringLiteral("VARIED"));
  table.SetTableName(file.path);
  Table::OpenAll({&table}, {}, {}, {}, {QStringLiteral("VARIED.Name"), QStringLiteral("varied.count"), QStringLiteral("VARIED.Id")});
  for (int f = 0; f < 3; ++f) EXPECT_EQ(render(session.Distinct(QStringLiteral("VARIED"), f)), bySql[size_t(f)]) << f;
  // Changed, the table counts again through SQL.
  Query change(nullptr, &session);
  change.SQL().Add(QStringLiteral("update VARIED set Name = 'Zoé' where Id = 4321"));
  change.ExecSQL();
  const std::string changed = render(session.Distinct(QStringLiteral("VARIED"), 1));
  EXPECT_NE(changed, bySql[1]);
  EXPECT_NE(changed.find("Zoé"), std::string::npos);
}

// A large table is read in parts side by side, each into a database of its own put after the first
// part's: the table, its kept rows, its orders and its row ids are those of one reading, it takes
// changes like any table, and a part that cannot be read fails the open with nothing left loaded.
TEST(WholeTableRows, ATableReadInPartsIsTheTableReadAtOnce) {
  VariedTable file(5000);
  const QStringList orders = {QStringLiteral("order by 3,1"), QStringLiteral("order by 2,1")};
  std::vector<std::vector<std::string>> sorted;
  {
    OpenedTable once(file.path, false);
    for (const QString& order : orders) sorted.push_back(once.Rows(order));
  }
  const Session::ScopedRowsPerPart parts(600);
  for (const bool keepRows : {true, false}) {
    SCOPED_TRACE(keepRows ? "rows kept" : "no rows kept");
    OpenedTable opened(file.path, keepRows, orders[0]);
    const QString table = QStringLiteral("VARIED");
    std::vector<qint64> ids(file.rendered.size());
    std::iota(ids.begin(), ids.end(), qint64(1));
    EXPECT_EQ(opened.session.RowIds(table), ids);
    std::shared_ptr<RowStore> kept = opened.session.TakeWholeRows(table);
    ASSERT_EQ(kept != nullptr, keepRows);
    if (kept) {
      ASSERT_EQ(size_t(kept->Size()), file.rendered.size());
      for (int r = 0; r < kept->Size(); ++r) {
        std::string row;
        for (int f = 0; f < 4; ++f) row += Render(RowStore::CellValue(kept->Cell(r, f))) + '|';
        ASSERT_EQ(row, file.rendered[size_t(r)]) << r;
      }
    }
    EXPECT_EQ(opened.Rows(QString()), file.rendered);
    for (size_t i = 0; i < size_t(orders.size()); ++i) EXPECT_EQ(opened.Rows(orders[int(i)]), sorted[i]) << i;
    if (keepRows) continue;
    // Looked up by its key and changed: in SQL and in the file.
    Query change(nullptr, &opened.session);
    change.SQL().Add(QStringLiteral("update VARIED set Name = 'Zoé' where Id = 4321"));
    change.ExecSQL();
    EXPECT_EQ(OpenParadoxTable(file.path)->readAll().at(4320).at(1).toString(), QStringLiteral("Zoé"));
  }
  // The memos of the last rows cut off: a later part fails.
  QFile memo(QString(file.path).replace(QStringLiteral(".db"), QStringLiteral(".mb")));
  ASSERT_TRUE(memo.resize(memo.size() / 2));
  Session session;
  Table damaged(nullptr, &session);
  damaged.SetLogicalName(QStringLiteral("VARIED"));
  damaged.SetTableName(file.path);
  try {
    Table::OpenAll({&damaged}, {&damaged});
    ADD_FAILURE() << "a table with its memos cut off opened";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("Varied_P"))) << qPrintable(e.message());
  }
  EXPECT_TRUE(session.AttachedTables().isEmpty());
  EXPECT_FALSE(damaged.Active());
}

// Several large tables opened together are each read in parts, the one of most rows first whatever
// their order: each table holds its own rows, whether the system gives the loads threads of their
// own, a few, or none (every load then runs on the caller, and none may wait for a later one).
TEST(WholeTableRows, TablesReadInPartsTogetherEachHoldTheirRows) {
  const std::array<int, 3> sizes = {1500, 4000, 2500};
  std::vector<std::unique_ptr<VariedTable>> files;
  for (const int rows : sizes) files.push_back(std::make_unique<VariedTable>(rows));
  const Session::ScopedRowsPerPart parts(600);
  for (const int allowed : {-1, 0, 3}) {
    SCOPED_TRACE(allowed < 0 ? std::string("threads") : std::to_string(allowed) + " thread starts");
    std::optional<ScopedThreadStartLimit> limit;
    if (allowed >= 0) limit.emplace(allowed);
    Session session;
    std::vector<std::unique_ptr<Table>> tables;
    std::vector<Table*> all;
    for (size_t i = 0; i < files.size(); ++i) {
      tables.push_back(std::make_unique<Table>(nullptr, &session));
      tables.back()->SetLogicalName(QStringLiteral("T%1").arg(i));
      tables.back()->SetTableName(files[i]->path);
      all.push_back(tables.back().get());
    }
    Table::OpenAll(all, {all[0], all[1]});
    for (size_t i = 0; i < files.size(); ++i) {
      SCOPED_TRACE(i);
      const QString name = QStringLiteral("T%1").arg(i);
      std::vector<qint64> ids(static_cast<size_t>(sizes[i]));
      std::iota(ids.begin(), ids.end(), qint64(1));
      EXPECT_EQ(session.RowIds(name), ids);
      Query list(nullptr, &session);
      EXPECT_EQ(OpenedTable::RowsOf(list, name), files[i]->rendered);
    }
    if (limit && allowed == 0) {
      EXPECT_GT(limit->refused(), 0);
    }
  }
}

// The number fields kept by row answer RowsWhereAnyEquals as a model of the table does, read at once
// or in parts, through updates, inserts and deletes, without an index; an undone batch or a value
// beyond 32 bits hands the look-up to SQLite, which answers the same. A large table is looked through
// on several threads.
TEST(WholeTableRows, NumbersKeptByRowAnswerAsTheTableHolds) {
  QTemporaryDir dir;
  for (const auto& [rowsPerPart, rowCount] : {std::pair{0, 3000}, {700, 3000}, {0, 45000}}) {
    SCOPED_TRACE(rowsPerPart ? "read in parts" : "read at once");
    SCOPED_TRACE(rowCount);
    // The table anew for each reading: the changes below go through to the file.
    const QString path = dir.path() + QStringLiteral("/Kin%1_%2_P.db").arg(rowsPerPart).arg(rowCount);
    TableSchema schema;
    schema.fields = {{QStringLiteral("Id"), FieldType::Number, 0},
                     {QStringLiteral("Father"), FieldType::Number, 0},
                     {QStringLiteral("Mother"), FieldType::Number, 0}};
    schema.keyFieldCount = 1;
    CreateParadoxTable(path, schema);
    std::map<qint64, std::array<std::optional<qint64>, 2>> model;  // parents by Id
    {
      auto file = OpenParadoxTable(path);
      file->beginBatch();
      for (int r = 0; r < rowCount; ++r) {
        const std::optional<qint64> f = r % 11 == 0 ? std::nullopt : std::optional<qint64>(r % 40);
        const std::optional<qint64> m = r % 13 == 0 ? std::nullopt : std::optional<qint64>(-(r % 30));
        file->insertRow({qint64(2 * r + 2), f ? QVariant(*f) : QVariant(), m ? QVariant(*m) : QVariant()});
        model[2 * r + 2] = {f, m};
      }
      file->commitBatch();
    }
    std::optional<Session::ScopedRowsPerPart> parts;
    if (rowsPerPart) parts.emplace(rowsPerPart);
    Session session;
    Table table(nullptr, &session);
    table.SetLogicalName(QStringLiteral("KIN"));
    table.SetTableName(path);
    Table::OpenAll({&table}, {}, {}, {}, {}, {QStringLiteral("KIN.Father"), QStringLiteral("kin.mother")});
    const int father = session.FieldIndex(QStringLiteral("KIN"), QStringLiteral("Father"));
    const int mother = session.FieldIndex(QStringLiteral("KIN"), QStringLiteral("Mother"));
    // The Ids of the rows found, in their order, against the model's in key order.
    const auto check = [&](const QVector<std::pair<int, qint64>>& terms) {
      std::vector<qint64> expected, found;
      for (const auto& [id, parents] : model)
        for (const auto& [field, value] : terms)
          if (parents[field == father ? 0 : 1] == value) {
            expected.push_back(id);
            break;
          }
      for (const qint64 rowId : session.RowsWhereAnyEquals(QStringLiteral("KIN"), terms))
        session.ScanSelect(QStringLiteral("select Id from KIN where rowid = %1").arg(rowId),
                           [&](const RawCell* cells) { found.push_back(cells[0].integer); });
      EXPECT_EQ(found, expected) << terms.size() << " terms, the first " << terms[0].first << "=" << terms[0].second;
    };
    const auto checkAll = [&] {
      for (const qint64 v : {0, 7, 39, 40}) check({{father, v}});
      check({{father, 3}, {mother, -3}});
      check({{mother, -29}, {father, 29}});
      check({{father, qint64(1) << 40}});
    };
    // Whether SQLite has an index on the field `name` in any of the session's databases.
    const auto indexed = [&](const char* name) {
      bool found = false;
      for (int i = 0; const char* schema = sqlite3_db_name(session.Handle(), i); ++i) {
        sqlite3_stmt* s = nullptr;
        const std::string sql = std::string("select sql from \"") + schema + "\".sqlite_master where type = 'index'";
        if (sqlite3_prepare_v2(session.Handle(), sql.c_str(), -1, &s, nullptr) != SQLITE_OK) ADD_FAILURE() << sql;
        while (sqlite3_step(s) == SQLITE_ROW)
          if (const auto* text = sqlite3_column_text(s, 0))
            found |= std::string(reinterpret_cast<const char*>(text)).find(std::string("\"") + name + '"') != std::string::npos;
        sqlite3_finalize(s);
      }
      return found;
    };
    const auto exec = [&](const QString& sql) {
      Query q(nullptr, &session);
      q.SQL().Add(sql);
      q.ExecSQL();
    };
    checkAll();
    exec(QStringLiteral("update KIN set Father = 7 where Id = 10"));
    exec(QStringLiteral("update KIN set Father = NULL, Mother = -3 where Id between 78 and 80"));
    exec(QStringLiteral("insert into KIN (Id, Father, Mother) values (3, 7, -3)"));  // between two rows
    exec(QStringLiteral("insert into KIN (Id, Father, Mother) values (9001, 40, NULL)"));
    exec(QStringLiteral("delete from KIN where Id = 42"));
    exec(QStringLiteral("update KIN set Id = 1 where Id = 20"));  // moves to the front by its key
    model[1] = model[20];
    model.erase(20);
    model[10][0] = 7;
    model[78] = {std::nullopt, -3};
    model[80] = {std::nullopt, -3};
    model[3] = {7, -3};
    model[9001] = {40, std::nullopt};
    model.erase(42);
    checkAll();
    EXPECT_FALSE(indexed("Father"));
    EXPECT_FALSE(indexed("Mother"));
    exec(QStringLiteral("delete from KIN where Id in (1, 3)"));  // the rows out of file order go
    model.erase(1);
    model.erase(3);
    checkAll();
    {
      Session::BatchScope batch(session);
      exec(QStringLiteral("update KIN set Father = 40 where Id = 100"));
    }  // undone
    checkAll();
    exec(QStringLiteral("update KIN set Father = %1 where Id = 12").arg(qint64(1) << 40));
    exec(QStringLiteral("update KIN set Mother = 3 where Id = 14"));
    model[12][0] = qint64(1) << 40;
    model[14][1] = 3;
    checkAll();
    check({{mother, 3}});
    EXPECT_TRUE(indexed("Father"));  // answered by SQLite now
  }
}
}  // namespace
}  // namespace kf::db::test
