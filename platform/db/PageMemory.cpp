#include "platform/db/PageMemory.h"

#include <sqlite3.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <new>
#include <utility>
#include <algorithm>

namespace kf::db {
namespace {

// Every block SQLite gets has a header of 16 bytes before it (the alignment malloc gives): the size
// asked for and the chunk of the block, null for a block of malloc.
struct Chunk;
struct Header {
  std::uint64_t size;
  Chunk* chunk;
};
static_assert(sizeof(Header) == 16);

constexpr size_t kChunkBytes = size_t(2) << 20;  // a huge page
constexpr size_t kSlotBytes = 66 * 1024;         // a 64 KB page, SQLite's page header and ours
constexpr int kSlots = int(kChunkBytes / kSlotBytes);
constexpr size_t kSmallestPage = 65536;  // smaller blocks come from malloc

// A chunk of kSlots page slots; its free slots are chained through their first bytes.
struct Chunk {
  char* base = nullptr;
  int used = 0;
  int fresh = 0;  // slots [fresh, kSlots) were never handed out
  void* freed = nullptr;
  Chunk *prev = nullptr, *next = nullptr;  // in the list of chunks with room
};

std::mutex mutex;
Chunk* roomy = nullptr;  // chunks with a free slot
Chunk* spare = nullptr;  // one empty chunk kept, so that a page freed and taken again maps nothing

void Unlink(Chunk* c) {
  if (c->prev) c->prev->next = c->next;
  else roomy = c->next;
  if (c->next) c->next->prev = c->prev;
  c->prev = c->next = nullptr;
}

void Link(Chunk* c) {
  c->prev = nullptr;
  c->next = roomy;
  if (roomy) roomy->prev = c;
  roomy = c;
}

// A chunk aligned on its size, so that the system can back it with one huge page.
Chunk* MapChunk() {
  void* p = mmap(nullptr, kChunkBytes * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  char* start = static_cast<char*>(p);
  char* base = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + kChunkBytes - 1) & ~(kChunkBytes - 1));
  if (base > start) munmap(start, size_t(base - start));
  if (base + kChunkBytes < start + kChunkBytes * 2) munmap(base + kChunkBytes, size_t(start + kChunkBytes * 2 - (base + kChunkBytes)));
  madvise(base, kChunkBytes, MADV_HUGEPAGE);  // a hint: without huge pages the chunk works the same
  auto* c = new (std::nothrow) Chunk;
  if (!c) {
    munmap(base, kChunkBytes);
    return nullptr;
  }
  c->base = base;
  return c;
}

void UnmapChunk(Chunk* c) {
  munmap(c->base, kChunkBytes);
  delete c;
}

void* TakeSlot() {
  const std::lock_guard<std::mutex> hold(mutex);
  Chunk* c = roomy;
  if (!c) {
    c = spare ? std::exchange(spare, nullptr) : MapChunk();
    if (!c) return nullptr;
    Link(c);
  }
  char* slot;
  if (c->freed) {
    slot = static_cast<char*>(c->freed);
    std::memcpy(&c->freed, slot, sizeof(void*));
  } else {
    slot = c->base + size_t(c->fresh++) * kSlotBytes;
  }
  if (++c->used == kSlots) Unlink(c);
  auto* h = reinterpret_cast<Header*>(slot);
  h->chunk = c;
  return slot;
}

void GiveSlot(Header* h) {
  const std::lock_guard<std::mutex> hold(mutex);
  Chunk* c = h->chunk;
  void* slot = h;
  std::memcpy(slot, &c->freed, sizeof(void*));
  c->freed = slot;
  if (c->used-- == kSlots) Link(c);
  if (c->used > 0) return;
  Unlink(c);
  if (spare) {
    UnmapChunk(c);
  } else {
    // Its memory goes back to the system now; the chunk stays mapped for the next page.
    madvise(c->base, kChunkBytes, MADV_DONTNEED);
    c->fresh = 0;
    c->freed = nullptr;
    spare = c;
  }
}

bool InSlot(int n) { return size_t(n) >= kSmallestPage && size_t(n) + sizeof(Header) <= kSlotBytes; }

void* Malloc(int n) {
  if (n <= 0) return nullptr;
  Header* h = nullptr;
  if (InSlot(n)) h = static_cast<Header*>(TakeSlot());
  if (!h) {
    h = static_cast<Header*>(std::malloc(sizeof(Header) + size_t(n)));
    if (!h) return nullptr;
    h->chunk = nullptr;
  }
  h->size = std::uint64_t(n);
  return h + 1;
}

void Free(void* p) {
  if (!p) return;
  Header* h = static_cast<Header*>(p) - 1;
  if (h->chunk) GiveSlot(h);
  else std::free(h);
}

int Size(void* p) { return p ? int((static_cast<Header*>(p) - 1)->size) : 0; }

void* Realloc(void* p, int n) {
  if (!p) return Malloc(n);
  Header* h = static_cast<Header*>(p) - 1;
  if (!h->chunk && !InSlot(n)) {
    auto* moved = static_cast<Header*>(std::realloc(h, sizeof(Header) + size_t(n)));
    if (!moved) return nullptr;
    moved->size = std::uint64_t(n);
    return moved + 1;
  }
  void* q = Malloc(n);
  if (!q) return nullptr;
  std::memcpy(q, p, std::min(size_t(n), size_t(h->size)));
  Free(p);
  return q;
}

int Roundup(int n) { return (n + 7) & ~7; }
int Init(void*) { return SQLITE_OK; }
void Shutdown(void*) {}

}  // namespace

bool UsePageMemory() {
  static const sqlite3_mem_methods methods{Malloc, Free, Realloc, Size, Roundup, Init, Shutdown, nullptr};
  return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
}

}  // namespace kf::db
