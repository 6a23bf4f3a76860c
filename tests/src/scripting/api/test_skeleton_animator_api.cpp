/*
 * A test plays a clip on an AnimationPlayer and checks that the SkeletonAnimator on the same
 * object follows it. Lua code starts the clip, frames run, and a second chunk copies the pose into
 * globals, which C++ then compares. The chunks leave off `local` because Global() can read a
 * variable only if it outlives its chunk.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/animation_player.h"
#include "engine/animation/animation_types.h"
#include "engine/core/scene_object.h"
#include "engine/skeleton/skeleton_animator.h"
#include "tests/engine/skeleton/skeleton_fixture.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

// A script plays the player's clip and reads the pose through the skeleton members the
// animator shares with every skeleton animation.
TEST_F(ScriptTest, SkeletonAnimatorFollowsThePlayerScriptsDrive) {
  engine::RegisterAnimationTypes();
  engine::RegisterSkeletonTypes();
  auto* o = engine::SceneObject::Create("Hero");
  auto* animator = o->AddComponent<engine::SkeletonAnimator>();
  animator->SetSkeletonData(
      skeleton_test::ParseRig(skeleton_test::ParseAtlas(skeleton_test::PageTexture())));
  ASSERT_TRUE(animator->Initialize(true));
  auto* player = o->AddComponent<engine::AnimationPlayer>();
  auto lift = std::make_shared<engine::AnimationClip>();
  // The clip holds a name and a wrap mode; the name is what sk.currentAnimationName must report
  // once it plays.
  lift->SetName("lift");
  lift->wrapMode = engine::WrapMode::Loop;
  player->clips = {lift};

  Run(R"(
    sk = SceneObject.Find("Hero"):GetComponent("SkeletonAnimator")
    idle = sk.currentAnimationName
    played = sk.player:Play("lift")
  )");
  // Half a second of play: 30 frames at 1/60 s give the 0.5 expected of animationTime below.
  Frames(30);
  Run(R"(
    name = sk.currentAnimationName
    at = sk.animationTime
    rootY = sk:FindBone("root").y
  )");
  EXPECT_EQ(std::get<std::string>(Global("idle")), "");
  EXPECT_EQ(std::get<bool>(Global("played")), true);
  EXPECT_EQ(std::get<std::string>(Global("name")), "lift");
  EXPECT_NEAR(std::get<double>(Global("at")), 0.5, 1e-4);
  EXPECT_NEAR(std::get<double>(Global("rootY")), 1, 1e-3);

  // The animator stays alive here, so its player member has to read as nil and not as a stale
  // handle.
  engine::DestroyNow(player);
  Run("gone = sk.player == nil");
  EXPECT_EQ(std::get<bool>(Global("gone")), true);
}

}  // namespace
}  // namespace scriptapitest
