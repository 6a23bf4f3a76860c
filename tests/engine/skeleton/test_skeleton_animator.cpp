#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/animation_player.h"
#include "engine/animation/animation_types.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_animator.h"
#include "tests/engine/skeleton/skeleton_fixture.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::AnimationClip;
using engine::AnimationPlayer;
using engine::SceneObject;
using engine::SkeletonAnimator;
using engine::WrapMode;
using namespace skeleton_test;

class SkeletonAnimatorTest : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterAnimationTypes();
    engine::RegisterSkeletonTypes();
    object = SceneObject::Create("Hero");
    animator = object->AddComponent<SkeletonAnimator>();
    animator->SetSkeletonData(ParseRig(ParseAtlas(PageTexture())));
    ASSERT_TRUE(animator->Initialize(true));
    player = object->AddComponent<AnimationPlayer>();
    // "lift" holds no curves (a looping clip needs none); "wave" ends at 1 s through its event.
    auto lift = std::make_shared<AnimationClip>();
    lift->SetName("lift");
    lift->wrapMode = WrapMode::Loop;
    auto wave = std::make_shared<AnimationClip>();
    wave->SetName("wave");
    wave->events.push_back({1, "OnWaveEnd", "", 0});
    auto stray = std::make_shared<AnimationClip>();
    stray->SetName("no such animation");
    stray->wrapMode = WrapMode::Loop;
    player->clips = {lift, wave, stray};
  }
  float Root() { return animator->skeleton()->FindBone("root")->y; }
  float Arm() { return animator->skeleton()->FindBone("arm")->rotation; }

  SceneObject* object = nullptr;
  SkeletonAnimator* animator = nullptr;
  AnimationPlayer* player = nullptr;
};

// The pose follows the player's clip and time of this very frame; switching clips puts what
// the old animation keyed back to the setup pose; a clip played once holds its last pose.
TEST_F(SkeletonAnimatorTest, PoseFollowsThePlayersClipAndTime) {
  Frames(1);
  EXPECT_EQ(animator->currentAnimation(), nullptr);
  EXPECT_FLOAT_EQ(Arm(), 90);

  ASSERT_TRUE(player->Play("lift"));
  Frames(30);
  EXPECT_NEAR(Root(), 1.0f, 1e-3);
  EXPECT_NEAR(Arm(), 0, 1e-3);
  Frames(45);  // 1.25 s: looped round to a quarter
  EXPECT_NEAR(Root(), 0.5f, 1e-3);

  player->speed = 0.5f;
  ASSERT_TRUE(player->Play("wave"));
  Frames(30);
  ASSERT_NE(animator->currentAnimation(), nullptr);
  EXPECT_EQ(animator->currentAnimation()->name(), "wave");
  EXPECT_FLOAT_EQ(Root(), 0);
  EXPECT_NEAR(Arm(), 112.5f, 1e-3);
  EXPECT_NE(animator->skeleton()->FindSlot("head")->attachment(), nullptr);

  Frames(150);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_NEAR(Arm(), 180, 1e-3);
  EXPECT_EQ(animator->skeleton()->FindSlot("head")->attachment(), nullptr);
  EXPECT_FLOAT_EQ(animator->animationTime(), 1);
}

// A clip with no skeleton animation of its name, or no player at all, shows the setup pose.
TEST_F(SkeletonAnimatorTest, WithoutAMatchingAnimationTheSetupPoseShows) {
  ASSERT_TRUE(player->Play("lift"));
  Frames(30);
  ASSERT_TRUE(player->Play("no such animation"));
  Frames(1);
  EXPECT_EQ(animator->currentAnimation(), nullptr);
  EXPECT_FLOAT_EQ(Root(), 0);
  EXPECT_FLOAT_EQ(Arm(), 90);

  ASSERT_TRUE(player->Play("lift"));
  Frames(30);
  engine::DestroyNow(player);
  Frames(1);
  EXPECT_EQ(animator->player(), nullptr);
  EXPECT_FLOAT_EQ(Root(), 0);
}

}  // namespace
