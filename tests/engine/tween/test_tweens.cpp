/*
 * Drives tweens frame by frame and compares the values they write to transforms, sprites,
 * materials and UI parts with numbers worked out by hand. A test creates a target, starts tweens
 * on it, steps the frames and reads the target back. Most steps are 0.25 s and most eases are
 * linear, so the expected values are simple fractions of the way. The tests also cover control by
 * id or target, destroyed targets, callbacks that change the set of running tweens, and unusable
 * times.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/image.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::SceneObject;
using engine::TweenId;
using engine::Tweens;
using engine::Vec3;

constexpr float kDt = 0.25f;  // exact in binary: positions below compare exactly

class TweenTest : public testing_support::EngineTest {
 public:
  engine::Transform* Thing(const char* name = "Thing") {
    return SceneObject::Create(name)->transform();
  }
  // Runs n frames of 0.25 s each, so Step(4) is one second of unscaled time.
  void Step(int n = 1) { Frames(n, kDt); }
};

TEST_F(TweenTest, MoveStartsNextFrameAfterItsDelayAndEndsExactly) {
  auto* t = Thing();
  std::vector<std::string> calls;
  auto tw = Tweens::LocalMove(t, {4, 0, 0}, 1);
  tw->SetEase(Ease::Linear)
      .SetDelay(0.5f)
      .OnStart([&] { calls.push_back("start"); })
      .OnUpdate([&] { calls.push_back("update"); })
      .OnComplete([&] { calls.push_back("complete"); })
      .OnKill([&] { calls.push_back("kill"); });
  // The delay uses up two frames. The tween starts in the second one, still at x = 0, and then
  // gains 1 a frame until it reaches 4 in the sixth; the last entry checks that it stays there.
  const float want[] = {0, 0, 1, 2, 3, 4, 4};
  for (float x : want) {
    Step();
    EXPECT_FLOAT_EQ(t->localPosition().x, x);
  }
  // The five updates are the starting frame at x = 0 plus the four moving frames. Completion is
  // reported before the kill that follows it.
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "update", "update", "update", "update",
                                             "update", "complete", "kill"}));
  EXPECT_FALSE(tw->IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  tw->Restart();  // a killed handle stays harmless
  tw->Complete();
  Step();
  EXPECT_FLOAT_EQ(t->localPosition().x, 4);
}

// Cycle by cycle, for a tween of x from 0 to 2 over 1 s with linear ease, sampled every 0.5 s.
TEST_F(TweenTest, LoopTypesRunTheirCycles) {
  struct Case {
    LoopType type;
    int loops;
    std::vector<float> xs;
  };
  // The last cycle decides where a tween rests: Restart shows 0 at the inner boundaries but 2 at
  // the very end, and Yoyo ends at 2 after three cycles but at 0 after two. Incremental starts
  // each cycle where the one before ended, so three cycles of 2 reach 6. The repeated last value
  // checks that nothing moves after the end.
  const Case cases[] = {
      {LoopType::Restart, 3, {1, 0, 1, 0, 1, 2, 2}},
      {LoopType::Yoyo, 3, {1, 2, 1, 0, 1, 2, 2}},
      {LoopType::Yoyo, 2, {1, 2, 1, 0, 0}},
      {LoopType::Incremental, 3, {1, 2, 3, 4, 5, 6, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    auto* t = Thing();
    int steps = 0;
    auto tw = Tweens::LocalMove(t, {2, 0, 0}, 1);
    // A delay of one frame makes the first Step use it up exactly, so the later pairs of steps
    // fall on multiples of 0.5 s of tween time.
    tw->SetEase(Ease::Linear).SetLoops(c.loops, c.type).SetDelay(kDt).OnStepComplete([&] {
      ++steps;
    });
    Step();  // the delay passes: starts at x = 0
    // 0.5 s steps land on the cycle boundaries, where a restart shows the start again.
    for (std::size_t i = 0; i < c.xs.size(); ++i) {
      Step(2);
      EXPECT_FLOAT_EQ(t->localPosition().x, c.xs[i]) << "after " << (i + 1) * 0.5 << " s";
    }
    // The step callback also fires for the final cycle, so the count equals the number of loops.
    EXPECT_EQ(steps, c.loops);
    EXPECT_FALSE(tw->IsActive());
    SceneObject* so = t->sceneObject();
    engine::DestroyNow(so);
  }
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilledAndCompleteEndsTheCycle) {
  auto* t = Thing();
  auto tw = Tweens::Scale(t, 2, 1);
  tw->SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).SetId(TweenId::Text("pulse"));
  Step(4 * 25);  // 25 s: many cycles
  EXPECT_TRUE(tw->IsPlaying());
  // Cycles count from 0, so after 25 finished ones the tween is in cycle 25, an odd one that runs
  // from 2 back to 1.
  EXPECT_EQ(tw->completedLoops(), 25);
  Step(2);  // half way into an odd (backward) cycle
  EXPECT_FLOAT_EQ(t->localScale().x, 1.5f);
  EXPECT_TRUE(Tweens::IsTweening(TweenId::Text("pulse")));
  // An endless tween has no last cycle to jump to, so completing it finishes the current one. The
  // return value is the number of tweens found under the id.
  EXPECT_EQ(Tweens::Complete(TweenId::Text("pulse")), 1);
  EXPECT_FLOAT_EQ(t->localScale().x, 1);  // the backward cycle ends at the start
  EXPECT_FALSE(tw->IsActive());
}

TEST_F(TweenTest, ScaledAndUnscaledTime) {
  auto* a = Thing("a");
  auto* b = Thing("b");
  Tweens::LocalMove(a, {1, 0, 0}, 1)->SetEase(Ease::Linear);
  Tweens::LocalMove(b, {1, 0, 0}, 1)->SetEase(Ease::Linear).SetUnscaled();
  engine::Time::SetTimeScale(0);
  Step(3);
  EXPECT_FLOAT_EQ(a->localPosition().x, 0);
  // Unscaled time ignores the stopped clock: three frames of 0.25 s give 0.75, while the scaled
  // tween has not moved.
  EXPECT_FLOAT_EQ(b->localPosition().x, 0.75f);
  engine::Time::SetTimeScale(2);
  Step();
  // At time scale 2 one frame is worth 0.5 s to the scaled tween but still 0.25 s to the other,
  // which ends at 1.
  EXPECT_FLOAT_EQ(a->localPosition().x, 0.5f);
  EXPECT_FLOAT_EQ(b->localPosition().x, 1);
}

TEST_F(TweenTest, RelativeFromAndValueTweens) {
  auto* t = Thing();
  t->SetLocalPosition({1, 1, 0});
  // Relative makes the end value an offset from the start: (1, 1, 0) + (2, 0, 0) gives (3, 1, 0),
  // with x = 2 half way.
  Tweens::LocalMove(t, {2, 0, 0}, 0.5f)->SetRelative().SetEase(Ease::Linear);
  auto* u = Thing("u");
  u->SetLocalScale(Vec3(3));
  Tweens::Scale(u, 0, 0.5f)->From().SetEase(Ease::Linear);  // from 0 back up to 3
  int coins = 0;
  // A value tween reads and writes through the two lambdas. They refer to the local coins, which
  // has to outlive the tween; it ends within this test, after four frames.
  Tweens::To([&] { return coins; }, [&](int v) { coins = v; }, 10, 1)->SetEase(Ease::Linear);
  EXPECT_FLOAT_EQ(u->localScale().x, 3);  // From takes effect when the tween starts
  Step();
  EXPECT_FLOAT_EQ(t->localPosition().x, 2);
  EXPECT_FLOAT_EQ(u->localScale().x, 1.5f);
  EXPECT_EQ(coins, 3);  // 2.5 rounds half away from zero
  Step(3);
  EXPECT_EQ(t->localPosition(), Vec3(3, 1, 0));
  EXPECT_EQ(u->localScale(), Vec3(3));
  EXPECT_EQ(coins, 10);
}

TEST_F(TweenTest, RotateTurnsTheShortWay) {
  auto* t = Thing();
  t->SetLocalEulerAngles({0, 0, 350});
  Tweens::LocalRotate(t, {0, 0, 10}, 1)->SetEase(Ease::Linear);
  Step(2);  // half way: through 0, not through 180
  // The angle may read back just above 0 or just below 360. The remainder maps both to a value
  // near 0, where a plain comparison would fail on 359.999.
  EXPECT_NEAR(std::abs(std::remainder(t->localEulerAngles().z, 360.f)), 0, 1e-3f);
  Step(2);
  EXPECT_NEAR(t->localEulerAngles().z, 10, 1e-3f);
}

TEST_F(TweenTest, FadesSpritesAndMaterialsAndJoinedTypes) {
  auto* o = SceneObject::Create("s");
  auto* sprite = o->AddComponent<engine::SpriteRenderer>();
  sprite->SetColor({1, 0, 0, 1});
  auto mat = std::make_shared<engine::Material>();
  mat->SetMainColor({0, 0, 1, 1});
  Tweens::Fade(o, 0, 1)->SetEase(Ease::Linear);  // the object's sprite renderer
  Tweens::ColorTo(mat.get(), {1, 1, 1, 0.5f}, 1)->SetEase(Ease::Linear);
  // A type of another area joins with an alpha accessor.
  struct Group : engine::Object {
    float alpha = 1;
  };
  // The two accessors are what Fade needs for a new type: one reads the start value, the other
  // writes the current one.
  engine::ColorTargets::RegisterAlpha<Group>([](const Group& g) { return g.alpha; },
                                             [](Group& g, float a) { g.alpha = a; });
  Group group;
  Tweens::Fade(&group, 0.5f, 1)->SetEase(Ease::Linear);
  Step(2);
  // Half way, a fade changes alpha alone and leaves red at 1, while the colour tween blends all
  // four channels: the material's alpha goes from 1 towards 0.5 and stands at 0.75.
  EXPECT_EQ(sprite->color(), (engine::Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(mat->color(), (engine::Color{0.5f, 0.5f, 1, 0.75f}));
  EXPECT_FLOAT_EQ(group.alpha, 0.75f);
  // Nothing with a colour: the tween only keeps time.
  auto bare = Tweens::Fade(Thing("bare"), 0, 0.25f);
  Step(2);
  EXPECT_FALSE(bare->IsActive());
}

TEST_F(TweenTest, FadesUiGraphicsAndAlphaGroups) {
  auto* o = SceneObject::Create("panel");
  auto* group = o->AddComponent<engine::AlphaGroup>();
  auto* image = SceneObject::Create("icon")->AddComponent<engine::Image>();
  image->SetColor({0, 1, 0, 1});
  // This object has an alpha group and no sprite renderer, so the same Fade call on a scene object
  // drives the group here.
  Tweens::Fade(o, 0, 1)->SetEase(Ease::Linear);  // the object's alpha group
  Tweens::ColorTo(image, {1, 1, 1, 0}, 1)->SetEase(Ease::Linear);
  Step(2);
  EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
  EXPECT_EQ(image->color(), (engine::Color{0.5f, 1, 0.5f, 0.5f}));
}

TEST_F(TweenTest, KillByIdAndByTarget) {
  auto* t = Thing();
  auto* sprite = t->sceneObject()->AddComponent<engine::SpriteRenderer>();
  auto move = Tweens::LocalMove(t, {1, 0, 0}, 1);
  auto fade = Tweens::Fade(sprite, 0, 1);
  auto other = Tweens::LocalMove(Thing("other"), {1, 0, 0}, 1);
  move->SetId(TweenId::Of(t->sceneObject()));
  other->SetId(TweenId::Number(7));
  EXPECT_EQ(Tweens::Kill(TweenId::Number(8)), 0);
  // By the scene object: its transform's and its renderer's tweens.
  EXPECT_EQ(Tweens::KillTarget(t->sceneObject(), true), 2);
  EXPECT_FLOAT_EQ(t->localPosition().x, 1);
  EXPECT_FLOAT_EQ(sprite->color().a, 0);
  EXPECT_FALSE(move->IsActive());
  // The count of 1 also shows that the kill by target above left the other object's tween running.
  EXPECT_EQ(Tweens::Kill(TweenId::Number(7)), 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DestroyedTargetsStopTheirTweensUntouched) {
  auto* a = Thing("a");
  auto* b = Thing("b");
  int killed = 0, updates = 0;
  auto ta = Tweens::LocalMove(a, {1, 0, 0}, 1);
  ta->OnKill([&] { ++killed; }).OnUpdate([&] { ++updates; });
  auto tb = Tweens::Scale(b, 2, 1);
  tb->OnKill([&] { ++killed; });
  Step();
  EXPECT_EQ(updates, 1);
  // The two ways of destroying differ in timing: a marked object is still there for one more
  // frame, while DestroyNow takes effect at once.
  engine::Destroy(a->sceneObject());  // marked: it lives to the end of the next frame
  engine::DestroyNow(b->sceneObject());
  Step(2);
  EXPECT_EQ(killed, 2);
  // One update comes from the first step and one from the frame in which the marked object still
  // lives; the frame after that adds none.
  EXPECT_EQ(updates, 2);
  EXPECT_FALSE(ta->IsActive());
  EXPECT_EQ(ta->target(), nullptr);
  // Controls on the dead tweens do nothing.
  ta->Goto(0.5f);
  tb->Complete();
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweensWhileTheyRun) {
  auto* t = Thing();
  int started = 0;
  std::shared_ptr<engine::Tween> self;
  self = Tweens::LocalMove(t, {4, 0, 0}, 1);
  self->SetEase(Ease::Linear).OnUpdate([&] {
    // Kills itself and everything, then starts a new one, from inside the frame.
    Tweens::KillAll();
    // KillAll has already ended this tween, so this is a second kill of a dead tween from inside
    // its own callback, and it must do nothing.
    self->Kill();
    Tweens::Scale(t, 2, 0.25f)->SetEase(Ease::Linear).OnComplete([&] { ++started; });
  });
  auto bystander = Tweens::LocalMove(Thing("x"), {1, 0, 0}, 1);
  Step();
  // The position is written before the update callback runs, so the first quarter of the move
  // stays although the callback kills the tween.
  EXPECT_FLOAT_EQ(t->localPosition().x, 1);
  EXPECT_FALSE(self->IsActive());
  EXPECT_FALSE(bystander->IsActive());
  Step(3);
  // A count of 1 means the update callback ran once; a further run would have started another
  // scale tween.
  EXPECT_EQ(started, 1);
  EXPECT_FLOAT_EQ(t->localScale().x, 2);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, BadTimesNeitherCrashNorHang) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float duration, delay;
    int loops;
  };
  // The cases cover NaN, negative and zero durations, NaN and infinite delays, and a duration so
  // small that a single frame spans about 2.5e29 cycles.
  for (Case c : {Case{nan, 0, 1}, Case{-2, nan, 1}, Case{0, 0, -1}, Case{nan, inf, -1},
                 Case{1e-30f, 0, -1}}) {
    auto* t = Thing();
    auto tw = Tweens::LocalMove(t, {5, 0, 0}, c.duration);
    tw->SetDelay(c.delay).SetLoops(c.loops);
    Step(2);
    // Zero-length tweens end at once at their end value, even with endless loops.
    if (!(c.duration > 0)) {
      EXPECT_FALSE(tw->IsActive());
      EXPECT_FLOAT_EQ(t->localPosition().x, 5);
    }
    for (float v : {t->localPosition().x, t->localPosition().y}) EXPECT_TRUE(std::isfinite(v));
    Tweens::KillAll();
  }
  // An endless tween of a tiny duration keeps counting without overflowing.
  auto* t = Thing();
  auto tw = Tweens::LocalMove(t, {5, 0, 0}, 1e-30f);
  tw->SetLoops(-1, LoopType::Incremental);
  Step(3);
  EXPECT_TRUE(tw->IsPlaying());
  // The cycles passed in one frame are far more than a 64-bit integer can hold, so a count that
  // wrapped could turn negative; it has to stay positive.
  EXPECT_GT(tw->completedLoops(), 0);
}

TEST_F(TweenTest, PauseAndPlayById) {
  auto* t = Thing();
  auto tw = Tweens::LocalMove(t, {1, 0, 0}, 1);
  tw->SetEase(Ease::Linear).SetId(TweenId::Text("btn"));
  Step();
  EXPECT_EQ(Tweens::Pause(TweenId::Text("btn")), 1);
  Step(2);
  // Pausing keeps the elapsed time: x stays at 0.25 through two frames, and playing goes on from
  // there to 0.5.
  EXPECT_FLOAT_EQ(t->localPosition().x, 0.25f);
  Tweens::Play(TweenId::Text("btn"));
  Step();
  EXPECT_FLOAT_EQ(t->localPosition().x, 0.5f);
}

TEST_F(TweenTest, ShakesReturnToTheStart) {
  auto* t = Thing();
  t->SetLocalScale(Vec3(1));
  auto tw = Tweens::ShakeScale(t, 1, Vec3(0.5f), 10, 0, true);
  float largest = 0;
  tw->OnUpdate([&] { largest = std::max(largest, std::abs(t->localScale().x - 1)); });
  // 40 frames of 1/32 s make 1.25 s, past the end of the 1 s shake. The finer step gives the
  // callback enough samples to catch a large swing.
  for (int i = 0; i < 40; ++i) Frames(1, 1.f / 32);
  EXPECT_EQ(t->localScale(), Vec3(1));
  EXPECT_GT(largest, 0.1f);
  // The swing must be visible yet never exceed the given strength of 0.5, and the scale must come
  // back to exactly 1.
  EXPECT_LE(largest, 0.5f);
}

// A curve in place of an ease: here one that overshoots to 1.5 half way and settles at 1.
TEST_F(TweenTest, CustomCurveDrivesTheMoveAndTweensLieOnCacheLines) {
  auto* t = Thing();
  auto tw = Tweens::LocalMove(t, {2, 0, 0}, 1);
  tw->SetEase(engine::AnimationCurve({{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}}));
  // The address must be a multiple of 64, so however a tween is allocated, that alignment has to
  // be kept.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(tw.get()) % 64, 0u);
  Step(2);
  // The curve's 1.5 is not cut off at 1: the move of 2 stands at 3 half way.
  EXPECT_FLOAT_EQ(t->localPosition().x, 3);
  tw->SetEase(Ease::Linear);  // an ease replaces the curve
  Step(1);
  // Changing the ease keeps the elapsed time, so at 0.75 s the linear ease gives 0.75 * 2 = 1.5.
  EXPECT_FLOAT_EQ(t->localPosition().x, 1.5f);
}

TEST_F(TweenTest, BlendedMovesAddUp) {
  auto* t = Thing();
  Tweens::BlendMoveBy(t, {2, 0, 0}, 1, true)->SetEase(Ease::Linear);
  Tweens::BlendMoveBy(t, {0, 4, 0}, 0.5f, true)->SetEase(Ease::Linear);
  // Both tweens change the same position, so each may add only its own share; writing an absolute
  // position would wipe out the other's. Five frames are 1.25 s, enough for both to finish.
  Step(5);
  EXPECT_EQ(t->localPosition(), Vec3(2, 4, 0));
}

}  // namespace
