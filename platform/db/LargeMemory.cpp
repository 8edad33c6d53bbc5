#include "platform/db/LargeMemory.h"

#include <sqlite3.h>

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace kf::db {
namespace {

// Large blocks are whole multiples of 2 MB. They are not asked to be backed by 2 MB pages: where the
// kernel compacts memory to make such a page at the first touch, a 200,000-person open took from
// 750 ms to 1,160 ms from one run to the next, against 810 ms to 890 ms with ordinary pages.
constexpr size_t kHugePage = size_t(2) << 20;

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

// Large blocks are mappings of their own; they are told apart by a table of their addresses.
std::mutex gLargeLock;
constexpr int kMaxLarge = 4096;
std::array<std::pair<const void*, size_t>, kMaxLarge> gLarge{};
int gLargeCount = 0;

// SQLite's pieces of 2 KB to 64 KB (its pages) come from one reserved region in slots of a few
// sizes, reused once freed; every piece carries a 16-byte header with its size.
constexpr size_t kHeader = 16;
constexpr size_t kSmallest = 2048, kLargest = 64 * 1024 + 2048, kStep = 512;
constexpr size_t kClasses = kLargest / kStep + 1;
constexpr size_t kReserve = size_t(16) << 30;  // address space only: nothing is used until touched

struct Slabs {
  std::mutex lock;
  char* base = nullptr;
  size_t used = 0;
  std::array<void*, kClasses> free{};
} gSlabs;

enum Kind : uint64_t { kMalloc = 1, kSlot = 2, kMapped = 3 };

struct Header {
  uint64_t size;  // bytes asked for
  uint64_t kind;
};

void* Tag(void* block, size_t size, Kind kind) {
  auto* h = static_cast<Header*>(block);
  h->size = size;
  h->kind = kind;
  return static_cast<char*>(block) + kHeader;
}

Header* HeaderOf(void* p) { return reinterpret_cast<Header*>(static_cast<char*>(p) - kHeader); }

void* SqliteMalloc(int n) {
  if (n <= 0) return nullptr;
  const size_t size = size_t(n);
  if (size + kHeader >= kSmallest && size + kHeader <= kLargest && gSlabs.base) {
    const size_t slot = RoundUp(size + kHeader, kStep);
    std::lock_guard<std::mutex> guard(gSlabs.lock);
    void*& head = gSlabs.free[slot / kStep];
    if (head) {
      void* block = head;
      std::memcpy(&head, block, sizeof(void*));
      return Tag(block, size, kSlot);
    }
    if (gSlabs.used + slot <= kReserve) {
      void* block = gSlabs.base + gSlabs.used;
      gSlabs.used += slot;
      return Tag(block, size, kSlot);
    }
  }
  if (size + kHeader >= LargeAllocator<char>::kLarge)
    if (void* block = AllocateLarge(size + kHeader)) return Tag(block, size, kMapped);
  void* block = std::malloc(size + kHeader);
  return block ? Tag(block, size, kMalloc) : nullptr;
}

void SqliteFree(void* p) {
  if (!p) return;
  Header* h = HeaderOf(p);
  switch (h->kind) {
    case kSlot: {
      const size_t slot = RoundUp(h->size + kHeader, kStep);
      std::lock_guard<std::mutex> guard(gSlabs.lock);
      void*& head = gSlabs.free[slot / kStep];
      std::memcpy(h, &head, sizeof(void*));
      head = h;
      return;
    }
    case kMapped:
      FreeLarge(h, h->size + kHeader);
      return;
    default:
      std::free(h);
  }
}

int SqliteSize(void* p) { return p ? int(HeaderOf(p)->size) : 0; }

void* SqliteRealloc(void* p, int n) {
  if (!p) return SqliteMalloc(n);
  if (n <= 0) {
    SqliteFree(p);
    return nullptr;
  }
  Header* h = HeaderOf(p);
  if (h->kind == kMalloc && size_t(n) + kHeader < kSmallest) {
    void* block = std::realloc(h, size_t(n) + kHeader);
    return block ? Tag(block, size_t(n), kMalloc) : nullptr;
  }
  void* q = SqliteMalloc(n);
  if (!q) return nullptr;
  std::memcpy(q, p, std::min<size_t>(h->size, size_t(n)));
  SqliteFree(p);
  return q;
}

int SqliteRoundup(int n) { return int(RoundUp(size_t(n), 8)); }
int SqliteInit(void*) { return SQLITE_OK; }
void SqliteShutdown(void*) {}

}  // namespace

void* AllocateLarge(size_t bytes) {
  const size_t size = RoundUp(bytes, kHugePage);
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  std::lock_guard<std::mutex> guard(gLargeLock);
  if (gLargeCount == kMaxLarge) {
    ::munmap(p, size);
    return nullptr;
  }
  gLarge[size_t(gLargeCount++)] = {p, size};
  return p;
}

void FreeLarge(void* block, size_t bytes) {
  {
    std::lock_guard<std::mutex> guard(gLargeLock);
    for (int i = 0; i < gLargeCount; ++i)
      if (gLarge[size_t(i)].first == block) {
        gLarge[size_t(i)] = gLarge[size_t(--gLargeCount)];
        break;
      }
  }
  ::munmap(block, RoundUp(bytes, kHugePage));
}

bool IsLargeBlock(const void* p) {
  std::lock_guard<std::mutex> guard(gLargeLock);
  for (int i = 0; i < gLargeCount; ++i)
    if (gLarge[size_t(i)].first == p) return true;
  return false;
}

bool UseLargeMemoryForSqlite() {
  void* mapped = ::mmap(nullptr, kReserve + kHugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapped == MAP_FAILED) return false;
  void* region = reinterpret_cast<void*>(RoundUp(reinterpret_cast<uintptr_t>(mapped), kHugePage));
  static const sqlite3_mem_methods methods = {SqliteMalloc,   SqliteFree, SqliteRealloc, SqliteSize,
                                              SqliteRoundup, SqliteInit, SqliteShutdown, nullptr};
  gSlabs.base = static_cast<char*>(region);
  if (sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) != SQLITE_OK) {
    gSlabs.base = nullptr;
    ::munmap(mapped, kReserve + kHugePage);
    return false;
  }
  return true;
}

}  // namespace kf::db
