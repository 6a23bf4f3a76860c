/*
 * The number helpers are checked for comparison tolerance, random draws, ranges and 2D directions.
 * Exact results use fixed inputs, while random ones are drawn many times and tested for grid,
 * bounds and reach. The comparisons depend on the engine's fixed time step, which the test sets
 * before it uses them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "src/scripting/utils/game_utils_numbers.h"
#include "tests/support/engine_fixture.h"

namespace {

namespace G = mossbay::GameUtils;
using engine::Vec2;

using GameUtilsNumbers = testing_support::EngineTest;

// The tolerance is half the fixed time step; CompareAbs tests beyond a signed reference.
TEST_F(GameUtilsNumbers, TolerantComparisons) {
  engine::Time::SetFixedDeltaTime(0.02f);
  struct Case {
    float a, b;
    bool equals, compareAbs;
  };
  // A step of 0.02 gives a tolerance of 0.01, so 1.009 equals 1 and 1.011 does not. For CompareAbs
  // the sign of the reference picks the direction: 5 is beyond 3 and -5 is beyond -3, but -2 is
  // not. A reference of 0 counts as positive.
  const Case cases[] = {
      {1, 1.009f, true, false}, {1, 1.011f, false, false}, {0.001f, 0, true, true},
      {5, 3, false, true},      {2, 3, false, false},      {-5, -3, false, true},
      {-2, -3, false, false},   {100, 0, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(G::FloatEquals(c.a, c.b), c.equals) << c.a << " " << c.b;
    EXPECT_EQ(G::CompareAbs(c.a, c.b), c.compareAbs) << c.a << " " << c.b;
  }
  // The tolerance follows the current step: at 0.1 it is 0.05, and 1.04 now equals 1.
  engine::Time::SetFixedDeltaTime(0.1f);
  EXPECT_TRUE(G::FloatEquals(1, 1.04f));
  // {3, 5} is doubled on both axes, 2 being the ratio 4 / 2 of the first two x parts.
  EXPECT_EQ(G::GetDrawScaleMatch({4, 0}, {2, 9}, {3, 5}), Vec2(6, 10));
}

// Random values stay on their grids and bounds and reach both ends.
TEST_F(GameUtilsNumbers, RandomValues) {
  std::set<int> hundredths;
  std::set<int> ints;
  // There are 101 possible hundredths, so 3000 draws leave practically no chance of missing either
  // end.
  for (int k = 0; k < 3000; ++k) {
    const float r = G::Random0_1();
    const float scaled = r * 100;
    ASSERT_NEAR(scaled, std::round(scaled), 1e-3f) << r;
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 1);
    hundredths.insert(static_cast<int>(std::lround(scaled)));
    ints.insert(*G::RandomInt(3));
  }
  EXPECT_TRUE(hundredths.contains(0));
  EXPECT_TRUE(hundredths.contains(100));
  EXPECT_EQ(ints, (std::set<int>{0, 1, 2}));
  // The bound itself is excluded, so 1 can only give 0. A bound of 0 also gives 0, while a
  // negative one gives no value.
  EXPECT_EQ(G::RandomInt(0), 0);
  EXPECT_EQ(G::RandomInt(1), 0);
  EXPECT_EQ(G::RandomInt(-1), std::nullopt);
}

// Ranges clamp negatives to 0, order their ends, and draw in hundredths of the span.
TEST_F(GameUtilsNumbers, NumberRange) {
  G::NumberRange r(5, 2);
  EXPECT_EQ(r.m_min, 2);
  EXPECT_EQ(r.m_max, 5);
  for (int k = 0; k < 200; ++k) {
    const float v = r.Get();
    ASSERT_GE(v, 2);
    ASSERT_LE(v, 5);
    // The span from 2 to 5 is 3, so a draw lies on steps of 0.03; 2.75, for example, is step 25.
    ASSERT_NEAR((v - 2) / 0.03f, std::round((v - 2) / 0.03f), 1e-3f) << v;
  }
  const G::NumberRange clamped(-1, 4);
  EXPECT_EQ(clamped.m_min, 0);
  EXPECT_EQ(clamped.m_max, 4);
  G::NumberRange empty;
  EXPECT_EQ(empty.Get(), 0);
  // Writing the fields directly bypasses the constructor's ordering. Get must swap the ends
  // itself, and it stores them swapped, as m_min shows afterwards.
  empty.m_min = 3;
  empty.m_max = 1;
  const float v = empty.Get();
  EXPECT_EQ(empty.m_min, 1);
  EXPECT_GE(v, 1);
  EXPECT_LE(v, 3);
  std::set<std::int32_t> seeds;
  for (int k = 0; k < 8; ++k) seeds.insert(G::NumberRange::GetRandomSeed());
  EXPECT_GT(seeds.size(), 1u);
}

// The direction from go2 to go1 in go2's parent space, as a unit vector.
TEST_F(GameUtilsNumbers, DirectionBetweenObjects) {
  auto* parent = engine::SceneObject::Create("Parent");
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetLocalScale(engine::Vec3{2});
  auto* go2 = engine::SceneObject::Create("Go2");
  go2->transform()->SetParent(parent->transform(), false);
  go2->transform()->SetLocalPosition({1, 1, 0});
  auto* go1 = engine::SceneObject::Create("Go1");
  struct Case {
    engine::Vec3 go1World;
    Vec2 want;
  };
  // Go2 sits at local {1, 1}. World {18, 10} is local {4, 5} under the parent's offset of 10 and
  // scale of 2, so the difference {3, 4} has length 5 and gives {0.6, 0.8}. The third case differs
  // only in z, which is ignored, and the zero difference falls back to {1, 0}.
  const Case cases[] = {{{18, 10, 0}, {0.6f, 0.8f}},
                        {{18, -6, 0}, {0.6f, -0.8f}},
                        {{12, 2, 5}, {1, 0}},
                        {{8, 2, 0}, {-1, 0}}};
  for (const Case& c : cases) {
    go1->transform()->SetPosition(c.go1World);
    const Vec2 got = G::GetRad2D(go1->transform(), go2->transform());
    EXPECT_NEAR(got.x, c.want.x, 1e-5f) << c.go1World.x << "," << c.go1World.y;
    EXPECT_NEAR(got.y, c.want.y, 1e-5f) << c.go1World.x << "," << c.go1World.y;
  }
  // A missing transform gives the zero vector, which no real direction can equal.
  EXPECT_EQ(G::GetRad2D(nullptr, go2->transform()), Vec2(0, 0));
  EXPECT_EQ(G::GetRad2D(go1->transform(), nullptr), Vec2(0, 0));
}

}  // namespace
