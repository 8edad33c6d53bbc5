// Prefix filters answered from the stored bytes, against QString::startsWith on the same texts: the
// filter of the person list (letters, fast find) must keep exactly the rows the texts give.
#include <gtest/gtest.h>

#include <random>

#include "platform/db/Filter.h"
#include "platform/db/Query.h"
#include "tests/platform/db/Fixture.h"

namespace kf::db::test {
namespace {

using T = LogicalTable;

// Fragments whose case folding is special: accents, sharp s, the Kelvin sign and the long s (which fold
// to k and s), Greek final sigma, Cyrillic, letters outside the first plane (Deseret capital and
// small), a symbol, blanks and apostrophes.
const char* const kFragments[] = {"a", "A", "b", "B", "d", "D", "k", "K", "\u212A", "s", "S", "\u017F", "é", "É",
                               "e", "E", "ß", "\u1E9E", "ss", "σ", "ς", "Σ", "ж", "Ж", "\U00010400",
                               "\U00010428", "\U0001F600", " ", "'", "*", "o", "Ø", "ø", "i", "I", "\u0130", "ı"};

QString RandomText(std::mt19937& rng, int maxFragments) {
  QString text;
  const int n = int(rng() % unsigned(maxFragments + 1));
  for (int i = 0; i < n; ++i) text += QString::fromUtf8(kFragments[rng() % std::size(kFragments)]);
  return text;
}

// A prefix of a text, often with its case changed, or any other text.
QString RandomPrefix(std::mt19937& rng, const QString& of) {
  switch (rng() % 4) {
    case 0: return RandomText(rng, 2);
    case 1: return of.left(int(rng() % unsigned(of.size() + 1))).toUpper();
    case 2: return of.left(int(rng() % unsigned(of.size() + 1))).toLower();
    default: return of.left(int(rng() % unsigned(of.size() + 1)));
  }
}

bool Expected(const QVariant& field, const QString& prefix, bool caseInsensitive) {
  const QString text = field.isNull() ? QString() : field.toString();
  return text.startsWith(prefix, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

BoundFilter PrefixOnText(const QString& prefix, bool caseInsensitive) {
  return BoundFilter(
      Filter::StartsWith(QStringLiteral("Surname"), prefix),
      [](const QString&) { return BoundFilter::FieldRef{0, false}; }, caseInsensitive);
}

TEST(PrefixFilter, StoredBytesMatchAsTheTexts) {
  std::mt19937 rng(5);
  std::vector<QVariant> fields{QVariant()};  // null
  for (int i = 0; i < 400; ++i) fields.push_back(RandomText(rng, 5));
  int matched = 0;
  for (int round = 0; round < 4000; ++round) {
    const QVariant& field = fields[rng() % fields.size()];
    const QString prefix = RandomPrefix(rng, field.toString());
    const bool ci = rng() % 3 != 0;
    const QByteArray bytes = field.toString().toUtf8();
    RawValue raw;
    if (!field.isNull()) {
      raw.kind = RawValue::Text;
      raw.text = bytes.constData();
      raw.length = int(bytes.size());
    }
    const bool want = Expected(field, prefix, ci);
    matched += want;
    ASSERT_EQ(PrefixOnText(prefix, ci).MatchesRaw([&](int) { return raw; }), want)
        << field.toString().toStdString() << " | " << prefix.toStdString() << " ci " << ci;
  }
  EXPECT_GT(matched, 400);  // the cases are not all misses
}

TEST(PrefixFilter, SpecialCasesAndBytesThatAreNoText) {
  struct Case {
    const char* text;  // nullptr for null
    QString prefix;
    bool ci;
    bool match;
  };
  const Case cases[] = {
      {"Kelvin", QString::fromUtf8("\u212A"), true, true},  // the Kelvin sign folds to k
      {"kelvin", QStringLiteral("K"), true, true},
      {"kelvin", QStringLiteral("K"), false, false},
      {"\u017Fmith", QStringLiteral("S"), true, true},       // the long s folds to s
      {"\xC3\x89mile", QStringLiteral("E"), true, false},    // É is no E
      {"\xC3\xA9mile", QString::fromUtf8("É"), true, true},
      {"\xF0\x90\x90\xA8x", QString::fromUtf8("\U00010400"), true, true},
      {"\xF0\x90\x90\xA8x", QString::fromUtf8("\U00010400"), false, false},
      {"Dupont", QString(), true, true},
      {"Dupont", QStringLiteral(""), true, true},
      {nullptr, QStringLiteral("D"), true, false},
      {nullptr, QString(), true, true},
      {"Du", QStringLiteral("Dupont"), true, false},
      {"O'Neil", QStringLiteral("o'n"), true, true},
      {"Du*", QStringLiteral("D*"), true, false},
      // Bytes that are no UTF-8 read as replacement characters.
      {"\xFF" "abc", QString(QChar(QChar::ReplacementCharacter)), true, true},
      {"\xFF" "abc", QString(QChar(QChar::ReplacementCharacter)), false, true},
      {"a\xFF", QStringLiteral("A"), true, true},
      {"a\xE9t\xE9", QStringLiteral("A\uFFFDT"), true, true},
  };
  for (const Case& c : cases) {
    RawValue raw;
    if (c.text) {
      raw.kind = RawValue::Text;
      raw.text = c.text;
      raw.length = int(qstrlen(c.text));
    }
    const QVariant field = c.text ? QVariant(QString::fromUtf8(c.text)) : QVariant();
    ASSERT_EQ(Expected(field, c.prefix, c.ci), c.match) << c.text;  // the table itself is right
    EXPECT_EQ(PrefixOnText(c.prefix, c.ci).MatchesRaw([&](int) { return raw; }), c.match)
        << (c.text ? c.text : "null") << " | " << c.prefix.toStdString();
  }
}

// The person list filtered by given name and surname prefixes, with and without case, against a scan
// of its unfiltered rows; a locate under the filter finds only listed rows.
// The ids of the rows a scan of the whole list keeps for a surname prefix (and a given name prefix
// when `both`), and those the filter on the same prefixes leaves, in the order of the list.
std::pair<std::vector<int>, std::vector<int>> ScannedAndFiltered(Query& q, const QString& s, const QString& g,
                                                                 bool ci, bool both) {
  q.SetFiltered(false);
  q.SetFilterCaseInsensitive(ci);
  std::vector<int> scanned;
  for (q.First(); !q.Eof(); q.Next())
    if (Expected(q.FieldByName(QStringLiteral("Surname")).Value(), s, ci) &&
        (!both || Expected(q.FieldByName(QStringLiteral("Given")).Value(), g, ci)))
      scanned.push_back(q.FieldByName(QStringLiteral("Person_id")).AsInteger());
  Filter f = Filter::StartsWith(QStringLiteral("Surname"), s);
  if (both) f = Filter::StartsWith(QStringLiteral("Given"), g) && f;
  q.SetFilter(f);
  q.SetFiltered(true);
  std::vector<int> filtered;
  for (q.First(); !q.Eof(); q.Next()) filtered.push_back(q.FieldByName(QStringLiteral("Person_id")).AsInteger());
  return {scanned, filtered};
}

TEST(PrefixFilter, QueryKeepsTheRowsAScanKeeps) {
  std::mt19937 rng(9);
  QVector<Row> rows;
  std::vector<std::pair<QVariant, QVariant>> names;
  for (int id = 1; id <= 1500; ++id) {
    const QString surname = RandomText(rng, 4), given = RandomText(rng, 3);
    const QVariant s = surname.isEmpty() ? QVariant() : QVariant(surname);
    const QVariant g = given.isEmpty() ? QVariant() : QVariant(given);
    names.push_back({s, g});
    rows << MakeRow(TableLayout(T::Persons), {{"Person_id", id}, {"Surname", s}, {"Given", g}});
  }
  MemoryTableStore store;
  store.Create(FixturePath(T::Persons), TableLayout(T::Persons), rows);
  Session session;
  session.SetTableOpener(store.Opener());
  session.Attach(QStringLiteral("PERSONS"), FixturePath(T::Persons));
  Query q(nullptr, &session);
  q.SQL() = {QStringLiteral("select * from PERSONS"), QStringLiteral("order by 2, 3")};
  q.Open();
  for (int round = 0; round < 60; ++round) {
    const auto& pick = names[rng() % names.size()];
    const QString s = RandomPrefix(rng, pick.first.toString()), g = RandomPrefix(rng, pick.second.toString());
    const bool ci = round % 2 == 0;
    const bool both = round % 3 == 0;
    const auto [want, got] = ScannedAndFiltered(q, s, g, ci, both);
    ASSERT_EQ(got, want) << s.toStdString() << " / " << g.toStdString() << " ci " << ci;
    // A locate by surname sees the filtered rows only.
    const QVariant target = pick.first;
    if (!target.isNull()) {
      const bool listed = std::any_of(want.begin(), want.end(),
                                      [&](int id) { return names[size_t(id - 1)].first == target; });
      ASSERT_EQ(q.Locate(QStringLiteral("Surname"), target, false), listed) << target.toString().toStdString();
      if (listed) {
        EXPECT_EQ(q.FieldByName(QStringLiteral("Surname")).Value(), target);
      }
    }
  }
}

// A list sorted by name holds long runs of rows with the same cells, which the filter answers once
// per run: the rows must still be those a scan keeps across runs that span the parts tested on
// threads, and after rows in the middle of runs were changed, added or taken away.
TEST(PrefixFilter, RowsOfOneNameAnswerAlikeWhereverTheirRunsBreak) {
  std::mt19937 rng(21);
  // Names that share their first letters, in several cases and with accents, and none.
  const std::vector<QString> surnames{"Martin", "martin", "MARTIN", "Martinez", "Marchand", "Bernard", "bernard",
                                      "Bertrand", "Émile", "émile", "Ébert", "Ebert", "Dubois", "", "Ødegaard"};
  const std::vector<QString> givens{"Jean", "jean", "Jeanne", "Jacques", "Marie", "marie", "Élise", ""};
  const std::vector<QString> surnamePrefixes{"M", "m", "Mar", "mart", "MARTIN", "Martine", "B", "be", "Bert",
                                             "É", "é", "E", "e", "D", "Ø", "ø", "X"};
  const std::vector<QString> givenPrefixes{"J", "j", "Jea", "jeann", "M", "ma", "É", "é", "X"};
  const auto orNull = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
  QVector<Row> rows;
  for (int id = 1; id <= 45000; ++id)
    rows << MakeRow(TableLayout(T::Persons), {{"Person_id", id},
                                              {"Surname", orNull(surnames[rng() % surnames.size()])},
                                              {"Given", orNull(givens[rng() % givens.size()])}});
  MemoryTableStore store;
  store.Create(FixturePath(T::Persons), TableLayout(T::Persons), rows);
  Session session;
  session.SetTableOpener(store.Opener());
  session.Attach(QStringLiteral("PERSONS"), FixturePath(T::Persons));
  // Sorted by surname, and by given name alone: runs of one field within runs of the other.
  for (const char* order : {"order by 2, 3", "order by 3, 1"}) {
    Query q(nullptr, &session);
    q.SQL() = {QStringLiteral("select * from PERSONS"), QString::fromLatin1(order)};
    q.SetRequestLive(true);
    q.SetCachedUpdates(true);  // the edits stay in the list's rows
    q.Open();
    const auto check = [&](int round) {
      const QString s = surnamePrefixes[rng() % surnamePrefixes.size()];
      const QString g = givenPrefixes[rng() % givenPrefixes.size()];
      const bool ci = round % 2 == 0, both = round % 3 == 0;
      const auto [want, got] = ScannedAndFiltered(q, s, g, ci, both);
      ASSERT_EQ(got, want) << s.toStdString() << " / " << g.toStdString() << " ci " << ci << " round " << round
                           << " " << order;
    };
    for (int round = 0; round < 12; ++round) check(round);
    // Rows inside runs take another name, one of their neighbours' or none; a row comes and one goes.
    q.SetFiltered(false);
    for (int k = 0; k < 40; ++k) {
      q.SetRecNo(1 + int(rng() % 45000));
      q.Edit();
      const QString name =
          k % 4 == 0 ? QString() : surnames[rng() % surnames.size()] + (k % 3 ? QString() : QStringLiteral("x"));
      q.FieldByName(QStringLiteral("Surname")).SetValue(orNull(name));
      q.Post();
    }
    q.SetRecNo(22500);
    q.Insert();
    q.FieldByName(QStringLiteral("Person_id")).SetValue(50000);
    q.FieldByName(QStringLiteral("Surname")).SetValue(orNull(surnames[0]));
    q.Post();
    q.SetRecNo(30000);
    q.Delete();
    for (int round = 12; round < 30; ++round) check(round);
  }
}

}  // namespace
}  // namespace kf::db::test
