// The rows' texts as views of TextBlocks: the blocks themselves, and the reader handing each block
// to the receiver only after the last row that views it, also when the reading fails part-way.
#include <gtest/gtest.h>

#include <mutex>
#include <variant>
#include <vector>

#include "GedcomTestUtil.h"
#include "platform/db/TableFile.h"

namespace kf::gedcom {
namespace {

using test::Ged;
using test::SortedTexts;

QString Repeat(QChar c, int n) { return QString(n, c); }

TEST(TextBlocks, TextsStayInTheirBlocksWhateverTheirLength) {
  struct Case {
    const char* name;
    std::vector<int> lengths;  // of the texts placed, in order
  };
  const Case cases[] = {
      {"a few short texts", {1, 5, 30}},
      {"more than one block of short texts", std::vector<int>(200, 250)},
      {"long texts between short ones", {10, 5000, 10, 70000, 10}},
      {"a long text first", {3000, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextBlocks arena, handed;
    std::vector<QString> views, wanted;
    for (size_t i = 0; i < c.lengths.size(); ++i) {
      wanted.push_back(Repeat(QChar(u'a' + int(i % 26)), c.lengths[i]));
      views.push_back(arena.place(wanted.back()));
      // No text goes into a block already handed on.
      EXPECT_FALSE(handed.holds(views.back().constData())) << i;
      TextBlocks filled = arena.takeFilled();
      handed.splice(std::move(filled));
      EXPECT_TRUE(filled.empty());
    }
    for (size_t i = 0; i < views.size(); ++i) {
      EXPECT_EQ(views[i], wanted[i]) << i;
      EXPECT_TRUE(arena.holds(views[i].constData()) != handed.holds(views[i].constData())) << i;
    }
    // Everything moves with a splice, and stays readable.
    handed.splice(std::move(arena));
    EXPECT_TRUE(arena.empty());
    for (size_t i = 0; i < views.size(); ++i) {
      EXPECT_TRUE(handed.holds(views[i].constData())) << i;
      EXPECT_EQ(views[i], wanted[i]) << i;
    }
  }
  TextBlocks none;
  EXPECT_TRUE(none.place(QString()).isEmpty());
  EXPECT_TRUE(none.empty());
}

// A file read in batches on helper threads (more records than one batch holds), with shared and
// long notes, objects, events, families, sources and repositories.
QByteArray LargeFile() {
  QStringList l;
  const QString longNote = Repeat(u'n', 240);
  for (int k = 1; k <= 5; ++k) {
    l << QStringLiteral("0 @N%1@ NOTE Shared note %1").arg(k);
    for (int c = 0; c < 3 * k; ++c) l << QStringLiteral("1 CONC %1").arg(longNote);
  }
  for (int i = 1; i <= 3000; ++i) {
    l << QStringLiteral("0 @I%1@ INDI").arg(i) << QStringLiteral("1 NAME Given%1 /Surname%2/").arg(i).arg(i % 40)
      << QStringLiteral("1 SEX %1").arg(i % 2 ? u'M' : u'F') << QStringLiteral("1 BIRT")
      << QStringLiteral("2 DATE %1 JAN 19%2").arg(1 + i % 28).arg(i % 100, 2, 10, QLatin1Char('0'))
      << QStringLiteral("2 PLAC Town %1").arg(i % 300) << QStringLiteral("1 NOTE @N%1@").arg(1 + i % 5)
      << QStringLiteral("1 OBJE") << QStringLiteral("2 FILE pictures/p%1.jpg").arg(i)
      << QStringLiteral("2 TITL Picture of %1").arg(i);
    if (i % 2) l << QStringLiteral("1 FAMS @F%1@").arg(i);
    if (i % 97 == 0) l << QStringLiteral("1 NOTE Own note %1 ").arg(i) + Repeat(u'x', 3000);
  }
  for (int i = 1; i <= 3000; i += 2)
    l << QStringLiteral("0 @F%1@ FAM").arg(i) << QStringLiteral("1 HUSB @I%1@").arg(i)
      << QStringLiteral("1 WIFE @I%1@").arg(i + 1) << QStringLiteral("1 MARR")
      << QStringLiteral("2 PLAC Church %1").arg(i % 50) << QStringLiteral("1 NOTE Family note %1").arg(i);
  for (int s = 1; s <= 30; ++s)
    l << QStringLiteral("0 @S%1@ SOUR").arg(s) << QStringLiteral("1 TITL Register %1").arg(s)
      << QStringLiteral("1 REPO @R%1@").arg(1 + s % 3);
  for (int r = 1; r <= 3; ++r) l << QStringLiteral("0 @R%1@ REPO").arg(r) << QStringLiteral("1 NAME Archive %1").arg(r);
  return Ged(l);
}

// What a table's receiver was given, in order: rows, blocks and the table's end.
struct Given {
  std::vector<std::variant<db::Row, TextBlocks, std::monostate>> items;
};

struct ViewRead {
  std::array<Given, 6> tables;
  ImportReport report;
  bool failed = false;
};

// Reads `bytes` with the texts as views; with `failAt`, the sink refuses that many-th persons row.
ViewRead ReadViews(const QByteArray& bytes, int failAt = -1) {
  ViewRead out;
  std::mutex mutex;  // the tables' threads share `out`
  int persons = 0;
  const RowSink sink = [&](LogicalTable t, db::Row&& row) {
    const std::lock_guard<std::mutex> lock(mutex);
    if (t == LogicalTable::Persons && ++persons == failAt) throw db::DbError(QStringLiteral("refused"));
    out.tables[size_t(t)].items.emplace_back(std::move(row));
  };
  const TextSink texts = [&](LogicalTable t, TextBlocks&& blocks) {
    const std::lock_guard<std::mutex> lock(mutex);
    out.tables[size_t(t)].items.emplace_back(std::move(blocks));
  };
  const auto done = [&](LogicalTable t) {
    const std::lock_guard<std::mutex> lock(mutex);
    out.tables[size_t(t)].items.emplace_back(std::monostate{});
  };
  try {
    out.report = ReadGedcomRows(bytes, sink, {}, {}, done, texts);
  } catch (const db::DbError&) {
    out.failed = true;
  }
  return out;
}

// Every text of every row given lies in a block given after that row (and before the table's end):
// the receiver may free a block once it is done with the rows before it. Returns the rows.
QVector<db::Row> CheckViewedAfterTheirRows(const Given& g, int* texts) {
  QVector<db::Row> rows;
  for (size_t i = 0; i < g.items.size(); ++i) {
    const auto* row = std::get_if<db::Row>(&g.items[i]);
    if (!row) continue;
    rows.append(*row);
    // The row's values lie in a block too, given after the row.
    bool placed = false;
    for (size_t j = i + 1; j < g.items.size() && !placed; ++j) {
      if (std::holds_alternative<std::monostate>(g.items[j])) break;
      if (const auto* b = std::get_if<TextBlocks>(&g.items[j])) placed = b->holds(row->constData());
    }
    EXPECT_TRUE(placed) << "row " << i;
    for (const QVariant& v : *row) {
      if (v.userType() != QMetaType::QString) continue;
      const QString& s = *static_cast<const QString*>(v.constData());
      if (s.isEmpty()) continue;
      ++*texts;
      bool held = false;
      for (size_t j = i + 1; j < g.items.size() && !held; ++j) {
        if (std::holds_alternative<std::monostate>(g.items[j])) break;
        if (const auto* b = std::get_if<TextBlocks>(&g.items[j])) held = b->holds(s.constData());
      }
      EXPECT_TRUE(held) << "row " << i << ": " << s.left(40).toStdString();
    }
  }
  return rows;
}

TEST(GedcomTextViews, EachBlockComesAfterTheLastRowThatViewsIt) {
  const QByteArray file = LargeFile();
  const test::ImportResult owned = test::ReaderRows(file);
  ASSERT_TRUE(owned.report.ok) << owned.report.errorEn.toStdString();
  ASSERT_EQ(owned.report.persons, 3000);
  const ViewRead views = ReadViews(file);
  ASSERT_TRUE(views.report.ok);
  ASSERT_FALSE(views.failed);
  int texts = 0;
  for (LogicalTable t : kAllTables) {
    SCOPED_TRACE(int(t));
    const Given& g = views.tables[size_t(t)];
    ASSERT_FALSE(g.items.empty());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(g.items.back()));  // the end comes last
    // The same rows as with texts of their own, in the same order.
    const QVector<db::Row> rows = CheckViewedAfterTheirRows(g, &texts);
    EXPECT_EQ(SortedTexts(rows), SortedTexts(owned.tables.of(t)));
    ASSERT_EQ(rows.size(), owned.tables.of(t).size());
    for (qsizetype i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], owned.tables.of(t)[i]) << i;
  }
  EXPECT_GT(texts, 3000 * 5);
}

TEST(GedcomTextViews, TheBlocksOfRowsGivenBeforeAFailureAreHandedToo) {
  const QByteArray file = LargeFile();
  for (int failAt : {2, 1500, 2049, 2999}) {
    SCOPED_TRACE(failAt);
    const ViewRead views = ReadViews(file, failAt);
    EXPECT_TRUE(views.failed);
    int texts = 0;
    for (LogicalTable t : kAllTables) CheckViewedAfterTheirRows(views.tables[size_t(t)], &texts);
    int persons = 0;
    for (const auto& item : views.tables[size_t(LogicalTable::Persons)].items) persons += item.index() == 0;
    EXPECT_EQ(persons, failAt - 1);
  }
}

}  // namespace
}  // namespace kf::gedcom
