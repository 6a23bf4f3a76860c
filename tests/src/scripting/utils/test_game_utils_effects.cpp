/*
 * These tests run the colour, fade, animation and reward video helpers against live components,
 * tweens, a skeleton and a scripted device. Time moves only through Frames or Advance, so each
 * check states what must hold after a known span. Most cases look at what is left behind as well
 * as at the result: running tweens, the current track entry, or subscribed handlers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "src/bridge/ads/qz_utils_ads.h"
#include "src/bridge/qz_application.h"
#include "src/bridge/qz_utils.h"
#include "src/scripting/utils/game_utils_effects.h"
#include "tests/engine/skeleton/skeleton_fixture.h"
#include "tests/support/bridge_fixture.h"

namespace mossbay {
namespace {

namespace G = GameUtils;
using engine::Color;
using engine::SceneObject;
using engine::TweenId;
using engine::Tweens;
using engine::Vec4;

using GameUtilsEffects = testing_support::BridgeTest;

TEST(GameUtilsColor, TrimScalesBytesAndClampsOverflow) {
  // 300 / 255 is above 1 and clamps to 1, and 128 / 255 gives 0.50196. A part of exactly 1 stays 1
  // instead of becoming 1 / 255, and 0.5 is kept too.
  Vec4 c{300, 128, 1, 0.5f};
  G::ColorTrim(c);
  EXPECT_FLOAT_EQ(c.x, 1);
  EXPECT_NEAR(c.y, 0.50196f, 1e-5f);
  EXPECT_FLOAT_EQ(c.z, 1);
  EXPECT_FLOAT_EQ(c.w, 0.5f);
}

TEST_F(GameUtilsEffects, SetAlphaKeepsTheOwnColour) {
  auto* img = SceneObject::Create("img");
  auto* image = img->AddComponent<engine::Image>();
  image->SetColor(Color{0.2f, 0.4f, 0.6f, 1});
  EXPECT_TRUE(G::SetAlpha(img, 0.25f));
  EXPECT_EQ(image->color(), (Color{0.2f, 0.4f, 0.6f, 0.25f}));

  auto* spr = SceneObject::Create("spr");
  auto* sprite = spr->AddComponent<engine::SpriteRenderer>();
  sprite->SetColor(Color{1, 0, 0, 1});
  EXPECT_TRUE(G::SetAlpha(spr, 0));
  EXPECT_EQ(sprite->color(), (Color{1, 0, 0, 0}));

  // The result tells whether there was something to colour: an object with neither renderer nor
  // image gives false, as does null.
  EXPECT_FALSE(G::SetAlpha(SceneObject::Create("bare"), 1));
  EXPECT_FALSE(G::SetAlpha(nullptr, 1));
}

// A cycle is a 1 s wait and two 0.5 s fades; loop n gives n + 1 cycles.
TEST_F(GameUtilsEffects, LoopingFadeRunsLoopPlusOneCycles) {
  struct Case {
    int loop;
    float busyAt, doneAt;
  };
  // One cycle lasts 2 s and three last 6 s; each pair of times lies on either side of that end.
  for (const Case& c : {Case{0, 1.5f, 2.3f}, Case{2, 5.5f, 6.3f}}) {
    SCOPED_TRACE(c.loop);
    auto* o = SceneObject::Create("glow");
    auto* sprite = o->AddComponent<engine::SpriteRenderer>();
    G::TweenVisibleAlpha2nd(o, {1, 1}, {1, 1}, 1, 0, c.loop);
    float t = 0;
    // Adding 0.1f repeatedly is inexact, so the loop may run one step past its mark. The gaps of
    // 0.5 s before the end and 0.3 s after it are wide enough for that.
    while (t < c.busyAt) {
      Frames(1, 0.1f);
      t += 0.1f;
    }
    EXPECT_TRUE(Tweens::IsTweening(TweenId::Of(o)));
    while (t < c.doneAt) {
      Frames(1, 0.1f);
      t += 0.1f;
    }
    EXPECT_FALSE(Tweens::IsTweening(TweenId::Of(o)));
    EXPECT_NEAR(sprite->color().a, 0, 1e-4f);
  }
}

// A sprite and an image on one object: two sequences per cycle (and the two just finished, until
// the runner drops them), never a doubling.
TEST_F(GameUtilsEffects, BothTargetsRestartOncePerCycle) {
  auto* o = SceneObject::Create("both");
  o->AddComponent<engine::SpriteRenderer>();
  o->AddComponent<engine::Image>();
  G::TweenVisibleAlpha2nd(o, {0.1f, 0.1f}, {0.2f, 0.2f});
  // 40 frames of 0.05 s are 2 s, more than six cycles of 0.3 s. If each target restarted both
  // sequences, the count would pass 4 within a few cycles.
  for (int i = 0; i < 40; ++i) {
    Frames(1, 0.05f);
    ASSERT_LE(Tweens::ActiveCount(), 4) << i;
  }
  Tweens::Kill(TweenId::Of(o));
  Frames(1, 0.05f);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(GameUtilsEffects, DestroyedObjectEndsTheLoop) {
  auto* o = SceneObject::Create("gone");
  o->AddComponent<engine::SpriteRenderer>();
  G::TweenVisibleAlpha2nd(o, {0, 0}, {0.2f, 0.2f});
  Frames(2, 0.05f);
  // The object goes 0.1 s into the first 0.2 s cycle, while a fade is running. The 1 s that
  // follows would hold several more cycles if the loop went on without its target.
  engine::Destroy(o);
  Frames(10, 0.1f);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// The animation already on the first track is left alone, stop or not; another one replaces it.
TEST_F(GameUtilsEffects, PlayAnimationKeepsTheCurrentOne) {
  auto* o = SceneObject::Create("Hero");
  auto* sa = o->AddComponent<engine::SkeletonAnimation>();
  sa->SetSkeletonData(
      skeleton_test::ParseRig(skeleton_test::ParseAtlas(skeleton_test::PageTexture())));
  sa->animationName = "wave";
  ASSERT_TRUE(sa->Initialize(true));
  const auto playing = sa->state()->GetCurrent(0);
  ASSERT_TRUE(playing);
  // Moving the track to 0.5 s makes a restart visible: a replaced entry would differ from the one
  // held here, and a rewound one would be back at 0.
  sa->Advance(0.5f);
  G::PlayAnimation(o, "wave", true, 0, true);
  EXPECT_EQ(sa->state()->GetCurrent(0), playing);
  EXPECT_FLOAT_EQ(playing->trackTime, 0.5f);
  G::PlayAnimation(o, "lift", true, 0, true);
  ASSERT_TRUE(sa->state()->GetCurrent(0));
  EXPECT_EQ(sa->state()->GetCurrent(0)->animation->name(), "lift");
  G::PlayAnimation(SceneObject::Create("plain"), "lift");  // no skeleton: nothing
}

// The fixture puts a QZApplication in the scene and lets each test script how the device answers a
// request to play a video.
class RewardWrapperTest : public testing_support::BridgeTest {
 public:
  void SetUp() override {
    BridgeTest::SetUp();
    RegisterApplicationTypes();
    SceneObject::Create("App")->AddComponent<QZApplication>();
  }
  void ScriptVideo(bool rewarded) {
    std::vector<engine::CallbackAnswer> answers = {{0, "admob", 54}};
    // The two scripts differ in this answer alone, and it must come before the last one for the
    // reward to count.
    if (rewarded) answers.push_back({0, "admob", 53});
    answers.push_back({0, "admob", 55});
    // A failed assertion here leaves only this helper, not the test that called it.
    ASSERT_TRUE(device->SetCallbackAnswers(QZUtils::ACTION_VOID_ADCOLONY_PLAY_VIDEO, answers));
  }
};

// The callback runs only when the reward came before the close; no handler stays behind.
TEST_F(RewardWrapperTest, CallsBackOnlyWhenRewarded) {
  // The rewarded run comes first, so a reward flag or handler it left behind would show up in the
  // unrewarded one.
  for (bool rewarded : {true, false}) {
    SCOPED_TRACE(rewarded);
    ScriptVideo(rewarded);
    int calls = 0;
    G::PlayGetFreeRewardVideo("coins", [&] { ++calls; });
    EXPECT_FALSE(G::isReward());
    // The answers arrive with the next frame, not inside the call, so the callback count is read
    // only after this.
    Frames(1);
    EXPECT_EQ(calls, rewarded ? 1 : 0);
    EXPECT_FALSE(G::isReward());
    EXPECT_FALSE(G::s_GetFreeRewardVideoCallback());
    EXPECT_FALSE(QZUtils::OnGetFreeRewardVideoCallback.HasSubscribers());
    EXPECT_FALSE(QZUtils::OnGetFreeRewardVideoClose.HasSubscribers());
  }
}

}  // namespace
}  // namespace mossbay
