// Memory for the engine's large data: SQLite's pages and the rows of large results. SQLite's pages
// come from one reserved region in slots that are reused once freed, so that the threads loading
// tables side by side do not contend for malloc; blocks of 1 MB and more are mappings of their own,
// given back whole when freed.
//
//   std::vector<char, LargeAllocator<char>> bytes;   // blocks of 1 MB and more are mappings
//   UseLargeMemoryForSqlite();                       // once, before SQLite starts; false when too late
#pragma once
#include <cstddef>
#include <memory>

namespace kf::db {

// A block of `bytes` (rounded up to 2 MB) of zeroed memory; nullptr when the system refuses.
void* AllocateLarge(size_t bytes);
void FreeLarge(void* block, size_t bytes);

template <class T>
struct LargeAllocator {
  using value_type = T;
  static constexpr size_t kLarge = size_t(1) << 20;
  LargeAllocator() = default;
  template <class U>
  LargeAllocator(const LargeAllocator<U>&) {}
  T* allocate(size_t n) {
    if (n * sizeof(T) >= kLarge)
      if (void* p = AllocateLarge(n * sizeof(T))) return static_cast<T*>(p);
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) {
    if (n * sizeof(T) >= kLarge && IsLarge(p))
      FreeLarge(p, n * sizeof(T));
    else
      std::allocator<T>().deallocate(p, n);
  }
  static bool IsLarge(const void* p);
  template <class U>
  bool operator==(const LargeAllocator<U>&) const { return true; }
};

bool IsLargeBlock(const void* p);
template <class T>
bool LargeAllocator<T>::IsLarge(const void* p) { return IsLargeBlock(p); }

// Makes SQLite take its page-sized and larger allocations from such regions (the others from
// malloc). Must run before SQLite is first used; returns whether it took effect.
bool UseLargeMemoryForSqlite();

}  // namespace kf::db
