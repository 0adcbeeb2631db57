#include "framework/SQLitePageMemory.h"

#include <sqlite3.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace SQLitePageMemory {

namespace {

// Every block begins with its size as asked, and whether it lies in a slab; 16 bytes keep the
// engine's blocks aligned as the C library's are.
struct Head {
  int64_t size;
  int64_t inSlab;
};
constexpr size_t kHead = sizeof(Head);
constexpr size_t kSlabBytes = size_t(2) << 20;
constexpr size_t kSlotAlign = 64;
// A block of the engine's page cache is a page and, after it, what the cache keeps of it (the
// engine tells how much as it starts): those, for pages of 512 bytes to 64 KB, come from slabs.
int gPageExtra = -1;

// A slab: this, then slots of one size, taken first from those freed, then from the unused rest.
struct Slab {
  Slab* prev = nullptr;  // among its class's slabs with room
  Slab* next = nullptr;
  void* freed = nullptr;
  char* unused = nullptr;
  char* end = nullptr;
  size_t slot = 0;
  int used = 0;
  bool listed = false;
};

struct Class {
  size_t slot = 0;
  Slab* withRoom = nullptr;
  int slabs = 0;
};

struct State {
  std::mutex lock;
  std::vector<Class> classes;
  int slabs = 0;
};
// Never destroyed: the engine frees blocks until the very end of the program.
State& Shared() {
  static State* const state = new State;
  return *state;
}

size_t SlotFor(size_t bytes) { return (bytes + kHead + kSlotAlign - 1) / kSlotAlign * kSlotAlign; }

// Whether a block of the size is one of a page cache's: a page of a size the engine allows, and
// what the cache keeps of it.
bool PageSized(size_t bytes) {
  if (gPageExtra < 0 || bytes <= size_t(gPageExtra)) return false;
  const size_t page = bytes - size_t(gPageExtra);
  return page >= 512 && page <= 65536 && (page & (page - 1)) == 0;
}

Slab* SlabOf(void* slot) { return reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(slot) & ~(kSlabBytes - 1)); }

void Link(Class& c, Slab* s) {
  s->prev = nullptr;
  s->next = c.withRoom;
  if (c.withRoom) c.withRoom->prev = s;
  c.withRoom = s;
  s->listed = true;
}

void Unlink(Class& c, Slab* s) {
  if (s->prev) s->prev->next = s->next;
  if (s->next) s->next->prev = s->prev;
  if (c.withRoom == s) c.withRoom = s->next;
  s->prev = s->next = nullptr;
  s->listed = false;
}

// A slab aligned to its size, so that a slot finds it; its pages are faulted in at once, far
// cheaper than one by one as the engine would touch them.
Slab* NewSlab(size_t slot) {
  void* mapped = ::mmap(nullptr, 2 * kSlabBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = (start + kSlabBytes - 1) & ~(kSlabBytes - 1);
  if (aligned > start) ::munmap(mapped, aligned - start);
  if (const uintptr_t tail = start + 2 * kSlabBytes - (aligned + kSlabBytes); tail > 0)
    ::munmap(reinterpret_cast<void*>(aligned + kSlabBytes), tail);
  // One huge page where the system gives them: the cache's pages are reached all over it.
  ::madvise(reinterpret_cast<void*>(aligned), kSlabBytes, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  ::madvise(reinterpret_cast<void*>(aligned), kSlabBytes, MADV_POPULATE_WRITE);
#endif
  auto* slab = new (reinterpret_cast<void*>(aligned)) Slab;
  slab->slot = slot;
  slab->unused = reinterpret_cast<char*>(aligned) + (sizeof(Slab) + kSlotAlign - 1) / kSlotAlign * kSlotAlign;
  slab->end = reinterpret_cast<char*>(aligned) + kSlabBytes;
  return slab;
}

Class& ClassFor(State& state, size_t slot) {
  for (Class& c : state.classes)
    if (c.slot == slot) return c;
  state.classes.push_back(Class{slot});
  return state.classes.back();
}

void* TakeSlot(size_t slot) {
  State& state = Shared();
  std::lock_guard guard(state.lock);
  Class& c = ClassFor(state, slot);
  Slab* s = c.withRoom;
  if (!s) {
    s = NewSlab(slot);
    if (!s) return nullptr;
    ++c.slabs;
    ++state.slabs;
    Link(c, s);
  }
  void* taken;
  if (s->freed) {
    taken = s->freed;
    s->freed = *static_cast<void**>(taken);
  } else {
    taken = s->unused;
    s->unused += slot;
  }
  ++s->used;
  if (!s->freed && s->unused + slot > s->end) Unlink(c, s);
  return taken;
}

void GiveSlot(void* taken) {
  State& state = Shared();
  std::lock_guard guard(state.lock);
  Slab* s = SlabOf(taken);
  Class& c = ClassFor(state, s->slot);
  *static_cast<void**>(taken) = s->freed;
  s->freed = taken;
  --s->used;
  if (!s->listed) Link(c, s);
  // One empty slab stays for the next change; the others go back to the system whole.
  if (s->used == 0 && c.slabs > 1) {
    Unlink(c, s);
    --c.slabs;
    --state.slabs;
    s->~Slab();
    ::munmap(s, kSlabBytes);
  }
}

Head* HeadOf(void* block) { return static_cast<Head*>(block) - 1; }

int EngineRoundup(int bytes) { return (bytes + 7) & ~7; }
int EngineInit(void*) { return SQLITE_OK; }
void EngineShutdown(void*) {}

}  // namespace

void* Allocate(int bytes) {
  if (bytes <= 0) return nullptr;
  const bool paged = PageSized(size_t(bytes));
  void* taken = paged ? TakeSlot(SlotFor(size_t(bytes))) : std::malloc(kHead + size_t(bytes));
  if (!taken) return nullptr;
  auto* head = static_cast<Head*>(taken);
  head->size = bytes;
  head->inSlab = paged;
  return head + 1;
}

void Free(void* block) {
  if (!block) return;
  Head* head = HeadOf(block);
  if (head->inSlab)
    GiveSlot(head);
  else
    std::free(head);
}

int Size(void* block) { return block ? int(HeadOf(block)->size) : 0; }

void* Reallocate(void* block, int bytes) {
  if (!block) return Allocate(bytes);
  if (bytes <= 0) {
    Free(block);
    return nullptr;
  }
  Head* head = HeadOf(block);
  const bool paged = PageSized(size_t(bytes));
  if (!head->inSlab && !paged) {
    auto* moved = static_cast<Head*>(std::realloc(head, kHead + size_t(bytes)));
    if (!moved) return nullptr;
    moved->size = bytes;
    return moved + 1;
  }
  if (head->inSlab && paged && SlotFor(size_t(bytes)) == SlabOf(head)->slot) {
    head->size = bytes;
    return block;
  }
  void* grown = Allocate(bytes);
  if (!grown) return nullptr;
  std::memcpy(grown, block, size_t(std::min<int64_t>(head->size, bytes)));
  Free(block);
  return grown;
}

void PageBlocksOf(int extra) { gPageExtra = extra; }

int Slabs() {
  State& state = Shared();
  std::lock_guard guard(state.lock);
  return state.slabs;
}

bool Install() {
  static const bool installed = [] {
    // Under the sanitizers the engine's blocks stay the C library's, for them to watch.
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    static const sqlite3_mem_methods methods = {
        Allocate, Free, Reallocate, Size, EngineRoundup, EngineInit, EngineShutdown, nullptr};
    int extra = 0;
    if (sqlite3_config(SQLITE_CONFIG_PCACHE_HDRSZ, &extra) != SQLITE_OK) return false;
    gPageExtra = extra;
    if (sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK) return true;
    gPageExtra = -1;
    return false;
#endif
  }();
  return installed;
}

}  // namespace SQLitePageMemory
