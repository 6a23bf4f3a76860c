/*
 * Checks where the memory of behaviours comes from, going by their addresses and by the pool's
 * slab count. Where pooling is off, the layout test is skipped and the growth in slabs is not
 * checked, while alignment and updates still are.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/behaviour_pool.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::SceneObject;

// The payload only sets the object's size, which decides how the pool places it.
template <std::size_t N>
struct Sized : engine::Behaviour {
  char payload[N] = {};
  int updates = 0;
  void OnUpdate() override { ++updates; }
};
struct alignas(64) Aligned : engine::Behaviour {
  int updates = 0;
  void OnUpdate() override { ++updates; }
};

class BehaviourPool : public testing_support::EngineTest {};

TEST_F(BehaviourPool, BehavioursMadeInARowSitInMemoryOrder) {
  if (!engine::BehaviourPool::Pooling()) GTEST_SKIP() << "memory-checking build";
  // Other allocations between them (objects, transforms, names) do not split them up.
  using Item = Sized<600>;
  std::vector<std::uintptr_t> at;
  for (int i = 0; i < 50; ++i) {
    at.push_back(reinterpret_cast<std::uintptr_t>(
        SceneObject::Create("a long name that needs the heap")->AddComponent<Item>()));
  }
  // The first gap sets the stride, which may exceed the object by rounding of less than 16 bytes;
  // every later gap must equal it, so a single stray allocation fails the test.
  const std::uintptr_t stride = at[1] - at[0];
  EXPECT_GE(stride, sizeof(Item));
  EXPECT_LT(stride, sizeof(Item) + 16);
  for (std::size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], stride) << i;
}

TEST_F(BehaviourPool, EmptySlabsGoBackAndOddSizesWork) {
  // Slabs may already be held when the test starts, so the checks below compare with this count
  // instead of zero.
  const std::size_t before = engine::BehaviourPool::SlabCount();
  std::vector<SceneObject*> objects;
  std::vector<Sized<200>*> pooled;
  for (int i = 0; i < 2000; ++i) {
    objects.push_back(SceneObject::Create("o"));
    pooled.push_back(objects.back()->AddComponent<Sized<200>>());
  }
  auto* big = objects[0]->AddComponent<Sized<4000>>();  // past the largest slot
  auto* aligned = objects[0]->AddComponent<Aligned>();
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 64, 0u);
  if (engine::BehaviourPool::Pooling()) {
    EXPECT_GT(engine::BehaviourPool::SlabCount(), before + 4);
  }
  Frames(2);
  EXPECT_EQ(pooled.front()->updates, 2);
  EXPECT_EQ(pooled.back()->updates, 2);
  EXPECT_EQ(big->updates, 2);
  EXPECT_EQ(aligned->updates, 2);
  for (SceneObject* o : objects) engine::DestroyNow(o);
  // One slab per size stays for the next behaviour of that size.
  EXPECT_LE(engine::BehaviourPool::SlabCount(), before + 1);
}

}  // namespace
