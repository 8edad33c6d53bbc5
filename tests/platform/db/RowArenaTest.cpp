// The packed rows: values read back as they were put, through growth, copies, moves and a clear.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kf::db::test
