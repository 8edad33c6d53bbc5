// SQLite's allocator of the session (PageMemory.h): page blocks from the huge-page chunks, other
// blocks from malloc, each keeping its bytes through reallocations from one kind to the other.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/db/Session.h"

namespace kf::db::test {
namespace {

void Fill(void* p, int n, int seed) {
  auto* b = static_cast<unsigned char*>(p);
  for (int i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(seed * 31 + i * 7);
}

bool Holds(const void* p, int n, int seed) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (int i = 0; i < n; ++i)
    if (b[i] != static_cast<unsigned char>(seed * 31 + i * 7)) return false;
  return true;
}

TEST(PageMemory, BlocksKeepTheirBytesThroughReallocationsAcrossThePageSize) {
  Session::Default();  // installs the allocator before SQLite's first use
  // Small, page-sized and larger blocks, grown and shrunk through the page sizes.
  const std::vector<std::vector<int>> chains = {
      {100, 65536, 65816, 200000, 65600, 64},
      {65816, 65817, 67000, 120, 65536},
      {1 << 20, 65700, 3 << 20},
  };
  int seed = 0;
  for (const std::vector<int>& sizes : chains) {
    void* p = sqlite3_malloc(sizes[0]);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
    Fill(p, sizes[0], ++seed);
    for (size_t i = 1; i < sizes.size(); ++i) {
      const int kept = std::min(sizes[i - 1], sizes[i]);
      p = sqlite3_realloc(p, sizes[i]);
      ASSERT_NE(p, nullptr);
      EXPECT_GE(sqlite3_msize(p), sqlite3_uint64(sizes[i]));
      EXPECT_TRUE(Holds(p, kept, seed)) << "size " << sizes[i - 1] << " -> " << sizes[i];
      Fill(p, sizes[i], ++seed);
    }
    sqlite3_free(p);
  }
}

TEST(PageMemory, ManyPagesTakenAndGivenBackNeverOverlap) {
  Session::Default();
  // More pages than several chunks hold, freed in an interleaved order and taken again: a slot
  // handed out twice shows as a block whose pattern another block overwrote.
  constexpr int kPage = 65816;
  std::vector<void*> pages;
  for (int i = 0; i < 200; ++i) {
    pages.push_back(sqlite3_malloc(kPage));
    ASSERT_NE(pages.back(), nullptr);
    Fill(pages.back(), kPage, i);
  }
  for (size_t i = 0; i < pages.size(); i += 2) {
    sqlite3_free(pages[i]);
    pages[i] = nullptr;
  }
  for (size_t i = 0; i < pages.size(); i += 2) {
    pages[i] = sqlite3_malloc(kPage);
    ASSERT_NE(pages[i], nullptr);
    Fill(pages[i], kPage, int(i));
  }
  for (size_t i = 0; i < pages.size(); ++i) EXPECT_TRUE(Holds(pages[i], kPage, int(i))) << "page " << i;
  for (void* p : pages) sqlite3_free(p);
  // All given back, the chunks are taken again from the start.
  void* again = sqlite3_malloc(kPage);
  ASSERT_NE(again, nullptr);
  Fill(again, kPage, 7);
  EXPECT_TRUE(Holds(again, kPage, 7));
  sqlite3_free(again);
}

}  // namespace
}  // namespace kf::db::test
