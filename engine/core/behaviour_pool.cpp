#include "engine/core/behaviour_pool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define MOSSBAY_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MOSSBAY_POOL_OFF 1
#endif
#endif

namespace engine {
namespace {

// Slabs are aligned to their size so a slot finds its slab by masking its address.
constexpr std::size_t kSlabBytes = 64 * 1024;
constexpr std::size_t kGrain = 16;
constexpr std::size_t kMaxSlot = 1024;
constexpr std::size_t kHeaderBytes = 64;  // the slab header, one cache line

struct FreeSlot {
  FreeSlot* next;
};

struct Slab {
  std::size_t slot = 0;
  std::size_t used = 0;    // slots handed out and not released
  std::size_t bumped = 0;  // slots ever handed out from the untouched tail
  FreeSlot* free = nullptr;

  std::size_t Capacity() const { return (kSlabBytes - kHeaderBytes) / slot; }
  bool Full() const { return used == Capacity(); }
  char* Slots() { return reinterpret_cast<char*>(this) + kHeaderBytes; }
};
static_assert(sizeof(Slab) <= kHeaderBytes);

struct Pool {
  std::mutex mutex;
  // Per slot size, the slabs in the order they were made; `current` is where the last
  // allocation came from, so a fresh run of behaviours fills slabs front to back.
  struct Class {
    std::vector<Slab*> slabs;
    Slab* current = nullptr;
  };
  Class classes[kMaxSlot / kGrain + 1];
};

// Never destroyed: behaviours may outlive static destruction order. The slab helpers below are
// unused when the pool is off (sanitizer builds).
Pool& P() {
  static Pool* p = new Pool();
  return *p;
}

[[maybe_unused]] std::size_t SlotSize(std::size_t size) {
  return (std::max(size, kGrain) + kGrain - 1) / kGrain * kGrain;
}

[[maybe_unused]] Slab* NewSlab(std::size_t slot) {
  void* mem = std::aligned_alloc(kSlabBytes, kSlabBytes);
  if (!mem) throw std::bad_alloc();
  auto* s = new (mem) Slab();
  s->slot = slot;
  return s;
}

[[maybe_unused]] void* Take(Slab* s) {
  ++s->used;
  if (s->free) {
    FreeSlot* f = s->free;
    s->free = f->next;
    return f;
  }
  return s->Slots() + s->slot * s->bumped++;
}

}  // namespace

void* BehaviourPool::Allocate(std::size_t size) {
#ifdef MOSSBAY_POOL_OFF
  return ::operator new(size);
#else
  const std::size_t slot = SlotSize(size);
  if (slot > kMaxSlot) return ::operator new(size);
  Pool& p = P();
  std::lock_guard<std::mutex> lock(p.mutex);
  Pool::Class& c = p.classes[slot / kGrain];
  if (!c.current || c.current->Full()) {
    c.current = nullptr;
    for (Slab* s : c.slabs) {
      if (!s->Full()) {
        c.current = s;
        break;
      }
    }
    if (!c.current) {
      c.slabs.reserve(c.slabs.size() + 1);
      c.current = NewSlab(slot);
      c.slabs.push_back(c.current);
    }
  }
  return Take(c.current);
#endif
}

void BehaviourPool::Release(void* ptr, std::size_t size) noexcept {
  if (!ptr) return;
#ifdef MOSSBAY_POOL_OFF
  (void)size;
  ::operator delete(ptr);
#else
  const std::size_t slot = SlotSize(size);
  if (slot > kMaxSlot) {
    ::operator delete(ptr);
    return;
  }
  Pool& p = P();
  std::lock_guard<std::mutex> lock(p.mutex);
  auto* s = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(ptr) & ~(kSlabBytes - 1));
  auto* f = static_cast<FreeSlot*>(ptr);
  f->next = s->free;
  s->free = f;
  if (--s->used > 0) return;
  // An empty slab goes back to the heap unless it is all its size has left, so a behaviour
  // made and destroyed every frame does not make a slab every frame.
  Pool::Class& c = p.classes[slot / kGrain];
  if (c.slabs.size() == 1) {
    // Fresh again: the next run of behaviours (a scene loaded anew) fills it in order.
    s->free = nullptr;
    s->bumped = 0;
    return;
  }
  std::erase(c.slabs, s);
  if (c.current == s) c.current = nullptr;
  s->~Slab();
  std::free(s);
#endif
}

std::size_t BehaviourPool::SlabCount() {
  Pool& p = P();
  std::lock_guard<std::mutex> lock(p.mutex);
  std::size_t n = 0;
  for (const auto& c : p.classes) n += c.slabs.size();
  return n;
}

bool BehaviourPool::Pooling() {
#ifdef MOSSBAY_POOL_OFF
  return false;
#else
  return true;
#endif
}

}  // namespace engine
