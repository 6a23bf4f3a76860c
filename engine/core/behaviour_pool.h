// Storage for behaviours: same-sized behaviours sit side by side in slabs, so the frame's
// per-hook passes walk them in memory order instead of across the heap.
#pragma once

#include <cstddef>

namespace engine {

class BehaviourPool {
 public:
  // Main thread or not: the pool locks. Sizes past the largest slot go to the global heap;
  // Release must get the same size Allocate got.
  static void* Allocate(std::size_t size);
  static void Release(void* p, std::size_t size) noexcept;

  // Slabs the pool holds now (tests: empty slabs go back to the heap).
  static std::size_t SlabCount();
  // False in builds that check memory: every behaviour then comes from the global heap, so a
  // use after destruction is caught.
  static bool Pooling();
};

}  // namespace engine
