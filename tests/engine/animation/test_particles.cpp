/*
 * Steps particle systems through simulated frames and checks emission counts, ageing, movement,
 * play states and drawn pixels. Most tests take a system from Make, set its fields, call Play,
 * step time with Frames and then read the live particles. Make returns an active system that has
 * not begun to play, so settings come before Play. The document and drawing tests call no Play and
 * rely on the system starting itself when enabled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/animation/animation_types.h"
#include "engine/animation/particle_system.h"
#include "engine/core/document.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::ParticleBurst;
using engine::ParticleSystem;
using engine::SceneObject;

class Particles : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterAnimationTypes();
  }
  // A system that does not play by itself, with a fixed seed and long-lived particles.
  ParticleSystem* Make(const char* name = "Fx") {
    auto* o = SceneObject::Create(name);
    // Inactive until the fields are set, so that enabling finds playOnEnable already off.
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->playOnEnable = false;
    ps->seed = 7;
    // Outlasts the longest run in the count table, 30 frames of 0.1 s, so the live count equals
    // the number emitted.
    ps->startLifetime = {10, 10};
    ps->startSpeed = {1, 2};
    o->SetActive(true);
    return ps;
  }
};

TEST_F(Particles, RateAndBurstCountsOverTheCycle) {
  struct Case {
    float rate;
    std::vector<ParticleBurst> bursts;
    float duration;
    bool looping;
    int frames;
    int want;
  };
  // A burst holds its time, count, number of repeats and the gap between them; 0 repeats goes on
  // until the cycle ends. The fourth row fires at 0, 0.25, 0.5 and 0.75 s, 4 * 4 = 16, and not at
  // 1 s. The last row gets 4 from the rate and 1 from the burst, though 3 s pass.
  const Case cases[] = {
      {10, {}, 5, true, 10, 10},                   // 10 per second for 1 s
      {0, {{0, 5, 1, 0.1f}}, 5, true, 1, 5},       // a burst at the start
      {0, {{0.5f, 3, 2, 0.2f}}, 5, true, 10, 6},   // 0.5 s and 0.7 s
      {0, {{0, 4, 0, 0.25f}}, 1, false, 20, 16},   // every 0.25 s within the 1 s cycle
      {0, {{0, 2, 1, 0.1f}}, 1, true, 25, 6},      // once per cycle, three cycles begun
      {4, {{0.5f, 1, 1, 0.1f}}, 1, false, 30, 5},  // non-looping: emission ends at 1 s
  };
  for (const Case& c : cases) {
    auto* ps = Make();
    ps->rateOverTime = c.rate;
    ps->bursts = c.bursts;
    ps->duration = c.duration;
    ps->looping = c.looping;
    ps->Play();
    Frames(c.frames, 0.1f);
    EXPECT_EQ(ps->particleCount(), c.want) << "rate " << c.rate << ", " << c.frames << " frames";
    engine::DestroyNow(ps->sceneObject());
  }
}

TEST_F(Particles, LifetimesGravityAndTheStates) {
  auto* ps = Make();
  ps->startLifetime = {0.5f, 0.5f};
  ps->startSpeed = {0, 0};
  ps->gravityModifier = 1;
  ps->rateOverTime = 0;
  ps->bursts = {{0, 3, 1, 0.1f}};
  ps->duration = 0.2f;
  ps->looping = false;
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  Frames(1, 0.25f);
  ASSERT_EQ(ps->particleCount(), 3);
  // The expected height, about -0.153, holds only if the frame that emitted the particles left
  // them at rest at height 0.
  Frames(1, 0.125f);
  // One step of 0.125 s from rest: the velocity changes first, then the position.
  EXPECT_NEAR(ps->particles()[0].position.y, -9.81f * 0.125f * 0.125f, 1e-4f);
  ps->Pause();
  EXPECT_TRUE(ps->isPaused());
  // These 1.25 s exceed the 0.5 s lifetime, so the unchanged count shows that a pause stops
  // ageing.
  Frames(5, 0.25f);
  EXPECT_EQ(ps->particleCount(), 3);
  ps->Play();  // resumes
  Frames(2, 0.25f);
  EXPECT_EQ(ps->particleCount(), 0);  // lived out, emission long over
  EXPECT_TRUE(ps->isStopped());
  // Stop keeps the particles alive; Stop with clear and Clear drop them.
  ps->looping = true;
  ps->startLifetime = {9, 9};
  ps->Play();
  Frames(1, 0.1f);
  ps->Stop();
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_EQ(ps->particleCount(), 3);
  // These frames run past the 0.2 s cycle, where a looping system would burst again; a count still
  // at 3 shows that emission ended.
  Frames(3, 0.1f);
  EXPECT_EQ(ps->particleCount(), 3);
  ps->Clear();
  Frames(1, 0.1f);
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(Particles, SameSeedSameParticlesAndWorldSpaceLeavesThemBehind) {
  auto* a = Make("a");
  auto* b = Make("b");
  for (auto* ps : {a, b}) {
    ps->rateOverTime = 20;
    ps->simulationSpace = engine::SimulationSpace::World;
    ps->Play();
  }
  Frames(5, 0.1f);
  ASSERT_EQ(a->particleCount(), b->particleCount());
  for (int i = 0; i < a->particleCount(); ++i) {
    EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity);
  }
  const engine::Vec3 before = a->particles()[0].position;
  // A start speed of at most 2 moves a particle about 0.2 in one frame, far below the jump of 100,
  // so a limit of 1 tells the two apart.
  a->transform()->SetPosition({100, 0, 0});
  Frames(1, 0.1f);
  EXPECT_LT(a->particles()[0].position.x - before.x, 1.f);  // not carried along with the object
}

TEST_F(Particles, HugeAndBrokenSettingsAreBounded) {
  auto* ps = Make();
  ps->maxParticles = 2000000000;
  ps->rateOverTime = 1e30f;
  // Endless repeats with no gap never advance in time by themselves; the run must still finish,
  // with the count held at kParticleLimit although maxParticles asks for more.
  ps->bursts = {{0, 2147483647, 0, 0}};
  ps->Play();
  Frames(3, 0.1f);
  EXPECT_EQ(ps->particleCount(), ParticleSystem::kParticleLimit);
  ps->Clear();
  // Ordered comparisons with NaN are false, so a check such as x < 0 does not catch it.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ps->rateOverTime = nan;
  ps->duration = nan;
  ps->startLifetime = {nan, nan};
  ps->startSize = {-1, nan};
  ps->bursts = {{nan, -5, 3, nan}};
  ps->shapeAngle = nan;
  ps->Stop();
  ps->Play();
  Frames(3, 0.1f);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->maxParticles = -4;
  ps->Emit(10);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, DocumentCarriesTheSettingsAndBursts) {
  std::string error;
  auto tmpl = engine::Template::Parse(
      R"({"objects": [{"id": 1, "name": "Sparks", "components": [
          {"id": 2, "type": "ParticleSystem", "fields": {"looping": false, "duration": 1,
           "startLifetime": [2, 3], "startColor": "#FF000080", "simulationSpace": 1,
           "rateOverTime": 0, "seed": 11, "bursts": [{"time": 0, "count": 4}]}}]}]})",
      "sparks.template", nullptr, &error);
  ASSERT_TRUE(tmpl) << error;
  auto* o = engine::Instantiate(*tmpl);
  ASSERT_TRUE(o);
  auto* ps = o->GetComponent<ParticleSystem>();
  EXPECT_EQ(ps->simulationSpace, engine::SimulationSpace::World);
  EXPECT_FLOAT_EQ(ps->startColor.a, 128.f / 255);
  // The document leaves playOnEnable out, so its default starts the system and the burst comes in
  // this frame.
  Frames(1, 0.1f);
  EXPECT_EQ(ps->particleCount(), 4);
  for (const auto& p : ps->particles()) {
    EXPECT_GE(p.lifetime, 2);
    EXPECT_LE(p.lifetime, 3);
  }
  // A burst field the record does not have is refused with the place named.
  auto bad = engine::Template::Parse(
      R"({"objects": [{"id": 1, "name": "S", "components": [{"id": 2, "type": "ParticleSystem",
          "fields": {"bursts": [{"when": 1}]}}]}]})",
      "bad.template", nullptr, &error);
  // Parse accepts the unknown field; Instantiate is what refuses it, returning null and logging
  // the document's name.
  ASSERT_TRUE(bad);
  EXPECT_EQ(engine::Instantiate(*bad), nullptr);
  EXPECT_TRUE(Logged("bad.template"));
}

class ParticleFrames : public render_test::RenderTest {};

// One particle at rest in the middle: half a unit across, 8 of the 32 pixels, in its colour.
TEST_F(ParticleFrames, OneParticleDrawsAsASquareOfItsColour) {
  engine::RegisterAnimationTypes();
  OrthoCamera();
  auto* o = SceneObject::Create("Fx");
  o->SetActive(false);
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->startSpeed = {0, 0};
  ps->startSize = {0.5f, 0.5f};
  ps->startColor = ps->startColorMax = {1, 0, 0, 1};
  ps->rateOverTime = 0;
  ps->bursts = {{0, 1, 1, 0.1f}};
  ps->seed = 3;
  // Activation starts the system, so it comes after all the settings.
  o->SetActive(true);
  EXPECT_FALSE(ps->isVisible());
  auto shot = Frame();
  EXPECT_EQ(ps->particleCount(), 1);
  for (int y = 0; y < render_test::kSize; ++y) {
    for (int x = 0; x < render_test::kSize; ++x) {
      // Half a unit over 8 pixels is 16 pixels per unit; around the centre at 16 the square runs
      // from 12 up to, but not including, 20.
      const bool inside = x >= 12 && x < 20 && y >= 12 && y < 20;
      const engine::Color32 want =
          inside ? engine::Color32{255, 0, 0, 255} : engine::Color32{0, 0, 0, 255};
      ASSERT_TRUE(render_test::Near(shot->GetPixel(x, y), want)) << x << "," << y;
    }
  }
  EXPECT_TRUE(ps->isVisible());
}

}  // namespace
