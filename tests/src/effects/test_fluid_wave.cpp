#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/render/mesh_renderer.h"
#include "src/effects/fluid_wave.h"
#include "tests/src/effects/effects_fixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using mossbay::JXFluidWave;
using mossbay::JXWaveInfo;

using FluidTest = effects_test::EffectsTest;

JXWaveInfo Ripple(float time, float duration = 1) {
  JXWaveInfo w;
  w.Time = time;
  w.MoveSpeed = 5;
  w.MaxRange = 1;
  w.Frequency = 3;
  w.Duration = duration;
  w.Damping = 0.1f;
  w.DestoryDamping = 0.5f;
  w.DestoryDelay = 6;
  return w;
}

// A ripple's height is max(0, A - d x damping) x sin(t x frequency), t the time since its
// front passed; after the duration the amplitude fades by the destroy damping per second.
TEST(FluidRipple, HeightsMatchTheClosedForm) {
  struct Case {
    float time, x, duration, want;
  };
  const std::vector<Case> cases = {
      {0.99f, 5, 1, 0},                                            // the front is not there yet
      {1.5f, 5, 1, std::max(0.f, 1 - 0.5f) * std::sin(0.5f * 3)},  // 5 units away, 0.5 s past
      {0.5f, 0, 1, std::sin(1.5f)},
      {3, 0, 1, (1 - 2 * 0.5f) * std::sin(9.f)},  // two seconds past the duration: faded to 0
      {3, 0, -1, std::sin(9.f)},                  // endless ripples do not fade
      {2, 0, 1, (1 - 0.5f) * std::sin(6.f)},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Ripple(c.time, c.duration).CalcWaveDepth(c.x, 0), c.want, 1e-5f)
        << c.time << " at " << c.x;
  }
}

// The default mesh has 12 x 16 + 2 vertices and 12 x 96 indices; an open container gives a disc
// of the longest ray; a wall stops the ray pointing at it.
TEST_F(FluidTest, MeshLayoutAndOutline) {
  auto* wall = engine::SceneObject::Create("Wall");
  auto quad = std::make_shared<engine::Mesh>();
  quad->SetVertices({{3, -5, -5}, {3, 5, -5}, {3, 5, 5}, {3, -5, 5}});
  quad->SetTriangles({0, 1, 2, 2, 3, 0});
  wall->AddComponent<engine::MeshRenderer>()->SetMesh(quad);
  auto* f = engine::SceneObject::Create("Liquid")->AddComponent<JXFluidWave>();
  Frames(1);
  const auto& v = f->mesh()->vertices();
  ASSERT_EQ(v.size(), 194u);
  EXPECT_EQ(f->mesh()->triangles().size(), 1152u);
  const int ring = 1 + 14 * 12;      // outermost surface ring
  EXPECT_NEAR(v[ring].x, 3, 1e-4f);  // direction 0 meets the wall
  EXPECT_NEAR(v[ring].y, 1, 1e-4f);
  EXPECT_NEAR(glm::length(Vec2(v[ring + 3].x, v[ring + 3].z)), 10, 1e-3f);  // open side
  EXPECT_NEAR(v[1 + 15 * 12].x, 3, 1e-4f);  // the bottom outline too
  EXPECT_EQ(v[1 + 15 * 12].y, 0);
  EXPECT_NEAR(f->touchCenter().y, 1, 1e-6f);
}

// The surface rises by the ripples' sum at fixed times and never drops below 0; ripples past
// the cap are dropped; of two ripples due in one frame only the later goes, in the frame their
// age reaches duration plus delay.
TEST_F(FluidTest, SurfaceHeightsAgeingAndCap) {
  auto* f = engine::SceneObject::Create("Liquid")->AddComponent<JXFluidWave>();
  Frames(1, 0.25f);
  f->AddWaveInLocalPosition({0, 0});
  Frames(3, 0.25f);  // heights of the third use an age of 0.5 s
  EXPECT_NEAR(f->mesh()->vertices()[0].y, 1 + std::sin(1.5f), 1e-5f);
  for (int i = 0; i < 12; ++i) f->AddWaveInLocalPosition({0, 0});
  EXPECT_EQ(f->waves().size(), 10u);

  auto* g = engine::SceneObject::Create("Shallow")->AddComponent<JXFluidWave>();
  g->SetBaseHeight(0.1f);
  Frames(1, 0.5f);
  g->AddWaveInLocalPosition({0, 0}, 5, 3, 3, 0, 1, 0.5f, 6);
  g->AddWaveInLocalPosition({1, 0}, 5, 3, 3, 0, 1, 0.5f, 6);
  float lowest = 1;
  for (int frame = 1; frame <= 13; ++frame) {
    Frames(1, 0.5f);
    const auto& v = g->mesh()->vertices();
    for (int i = 0; i <= 12 * 15; ++i) lowest = std::min(lowest, v[i].y);  // the surface
  }
  EXPECT_EQ(lowest, 0);              // troughs are cut off at the bottom
  ASSERT_EQ(g->waves().size(), 2u);  // 6.5 s old
  Frames(1, 0.5f);                   // 7 s: the later one goes
  ASSERT_EQ(g->waves().size(), 1u);
  EXPECT_EQ(g->waves()[0].Position, Vec2(0, 0));
  Frames(1, 0.5f);
  EXPECT_TRUE(g->waves().empty());
}

}  // namespace
