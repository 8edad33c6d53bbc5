// The packed rows: values read back as they were put, through growth, copies, moves and a clear.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/db/RowArena.h"

namespace kf::db::test {
namespace {

// Each value as text: "" null, "i:7", "r:2.5", "t:abc".
std::vector<std::string> ReadAll(const RowArena& arena) {
  std::vector<std::string> out;
  for (const char* p = arena.data(); p != arena.data() + arena.size(); p = RowArena::Skip(p)) {
    const RawValue v = RowArena::Value(p);
    switch (v.kind) {
      case RawValue::Null: out.emplace_back(); break;
      case RawValue::Integer: out.push_back("i:" + std::to_string(v.integer)); break;
      case RawValue::Real: out.push_back("r:" + std::to_string(v.real)); break;
      case RawValue::Text: out.push_back("t:" + std::string(v.text, size_t(v.length))); break;
    }
  }
  return out;
}

// Puts the n-th value of a mix of every kind, texts of growing length; returns what it reads as.
std::string PutNth(RowArena& arena, int n) {
  switch (n % 4) {
    case 0: arena.PutNull(); return {};
    case 1: arena.PutInt(qint64(n) * -1000003); return "i:" + std::to_string(qint64(n) * -1000003);
    case 2: arena.PutReal(n + 0.5); return "r:" + std::to_string(n + 0.5);
    default: {
      const std::string text(size_t(n % 300), char('a' + n % 26));
      arena.PutText(text.data(), int(text.size()));
      return text.empty() ? std::string() : "t:" + text;
    }
  }
}

TEST(RowArena, ValuesReadBackThroughGrowthCopiesMovesAndClear) {
  for (const size_t reserved : {size_t(0), size_t(1), size_t(64 * 1024)}) {
    SCOPED_TRACE(reserved);
    RowArena arena;
    arena.reserve(reserved);
    std::vector<std::string> expected;
    for (int n = 0; n < 5000; ++n) expected.push_back(PutNth(arena, n));
    EXPECT_EQ(ReadAll(arena), expected);

    RowArena copy(arena);
    RowArena assigned;
    assigned.PutInt(1);
    assigned = arena;
    RowArena moved(std::move(arena));
    EXPECT_EQ(ReadAll(copy), expected);
    EXPECT_EQ(ReadAll(assigned), expected);
    EXPECT_EQ(ReadAll(moved), expected);
    EXPECT_EQ(arena.size(), 0u);  // NOLINT(bugprone-use-after-move): a moved-from arena is empty

    // A change of the copy leaves the original as it was; a cleared arena takes new values.
    copy.PutText("z", 1);
    EXPECT_EQ(ReadAll(moved), expected);
    moved.clear();
    EXPECT_TRUE(ReadAll(moved).empty());
    moved.PutText("new", 3);
    EXPECT_EQ(ReadAll(moved), std::vector<std::string>{"t:new"});
  }
}

// Values at the edges of each width: whole numbers around every byte boundary and both limits, texts
// around the longest short form, several-byte UTF-8. Each reads back as put, among its neighbours and
// alone: the bytes of one cell copied elsewhere read the same there (the list's columns copy cells).
TEST(RowArena, EveryWidthReadsBackInPlaceAndCopiedAlone) {
  std::vector<qint64> numbers = {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
  for (int bits = 7; bits < 63; bits += 8)
    for (const qint64 edge : {(qint64(1) << bits) - 1, qint64(1) << bits})
      for (const qint64 v : {edge, -edge, -edge - 1}) numbers.push_back(v);
  numbers.insert(numbers.end(), {0, 1, -1, 200000});
  const std::string accents = "Évrard Lefèvre Müller Québec Nîmes ";
  std::vector<std::string> texts;
  for (const size_t n : {size_t(1), size_t(2), size_t(244), size_t(245), size_t(246), size_t(255), size_t(256),
                         size_t(70000)}) {
    std::string t;
    while (t.size() < n) t += accents;
    texts.push_back(t.substr(0, n));
  }
  texts.push_back(accents);

  RowArena arena;
  std::vector<std::string> expected;
  for (size_t i = 0; i < numbers.size() || i < texts.size(); ++i) {
    if (i < numbers.size()) {
      arena.PutInt(numbers[i]);
      expected.push_back("i:" + std::to_string(numbers[i]));
    }
    arena.PutNull();
    expected.emplace_back();
    if (i < texts.size()) {
      arena.PutText(texts[i].data(), int(texts[i].size()));
      expected.push_back("t:" + texts[i]);
    }
    arena.PutReal(-2.5 * double(i));
    expected.push_back("r:" + std::to_string(-2.5 * double(i)));
  }
  arena.PutText("", 0);  // an empty text is null
  expected.emplace_back();
  ASSERT_EQ(ReadAll(arena), expected);

  size_t k = 0;
  for (const char* p = arena.data(); p != arena.data() + arena.size(); p = RowArena::Skip(p), ++k) {
    RowArena alone;
    const std::string bytes(p, size_t(RowArena::Skip(p) - p));
    const RawValue v = RowArena::Value(bytes.data());
    ASSERT_EQ(RowArena::Skip(bytes.data()), bytes.data() + bytes.size()) << k;
    switch (v.kind) {
      case RawValue::Null: alone.PutNull(); break;
      case RawValue::Integer: alone.PutInt(v.integer); break;
      case RawValue::Real: alone.PutReal(v.real); break;
      case RawValue::Text: alone.PutText(v.text, v.length); break;
    }
    EXPECT_EQ(ReadAll(alone), std::vector<std::string>{expected[k]}) << k;
  }
  EXPECT_EQ(k, expected.size());
}

}  // namespace
}  // namespace kf::db::test
