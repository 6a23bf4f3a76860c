#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "src/effects/bone_math.h"
#include "src/effects/spring_skeleton.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Quat;
using engine::SceneObject;
using engine::Transform;
using engine::Vec3;
using mossbay::ORVEL::SpringBone;
using mossbay::ORVEL::SpringCollider;
using mossbay::ORVEL::SpringSkeleton;
namespace bones = mossbay::bones;

class SpringBoneTest : public testing_support::EngineTest {
 public:
  // A skeleton with one bone at the origin whose tip rests one unit along +x.
  void SetUp() override {
    EngineTest::SetUp();
    root = SceneObject::Create("root")->transform();
    bone = SceneObject::Create("bone")->transform();
    bone->SetParent(root, false);
    tip = SceneObject::Create("tip")->transform();
    tip->SetParent(bone, false);
    tip->SetLocalPosition({1, 0, 0});
    skeleton = root->sceneObject()->AddComponent<SpringSkeleton>();
    SpringBone b;
    b.transform = bone;
    b.FixTransform = tip;
    skeleton->mSpringBones.push_back(b);
    skeleton->mSpringBones[0].ResetPosture();
  }
  SpringBone& spring() { return skeleton->mSpringBones[0]; }
  float Bend() const {
    return bones::AngleBetween(Vec3{1, 0, 0}, tip->position() - bone->position());
  }

  Transform* root = nullptr;
  Transform* bone = nullptr;
  Transform* tip = nullptr;
  SpringSkeleton* skeleton = nullptr;
};

// A jolt of the root swings the bone; the spring then settles close to its rest direction,
// drooping a little under gravity.
TEST_F(SpringBoneTest, SettlesAfterAJolt) {
  root->SetPosition({0, 0.5f, 0});
  float most = 0;
  for (int frame = 0; frame < 30; ++frame) {
    skeleton->UpdateSprings(frame * 0.016);
    most = std::max(most, Bend());
  }
  EXPECT_GT(most, 5.f);
  for (int frame = 30; frame < 2000; ++frame) skeleton->UpdateSprings(frame * 0.016);
  EXPECT_LT(glm::length(spring().mCurrReferencePos - spring().mPrevReferencePos), 1e-5f);
  EXPECT_LT(Bend(), 1.f);
  EXPECT_NEAR(glm::length(spring().mCurrReferencePos - bone->position()), 1, 1e-5f);
}

TEST_F(SpringBoneTest, ZeroRatioLeavesTheAnimatedPose) {
  const Quat animated = glm::angleAxis(0.4f, Vec3{0, 0, 1});
  bone->SetLocalRotation(animated);
  skeleton->DynamicRatio = 0;
  root->SetPosition({0, 1, 0});
  skeleton->UpdateSprings(0);
  EXPECT_LT(bones::AngleBetween(animated, bone->localRotation()), 1e-4f);
}

// A tip inside a collider is put on its surface, then back to the spring length.
TEST_F(SpringBoneTest, CollidersPushTheTipOut) {
  auto* ball = SceneObject::Create("ball")->transform();
  ball->SetPosition({1, 0.3f, 0});
  skeleton->mSpringColliders.push_back(SpringCollider{0.5f, ball});
  skeleton->Gravity = Vec3{0};
  skeleton->UpdateSprings(0);
  const Vec3 t = spring().mCurrReferencePos;
  EXPECT_NEAR(glm::length(t - bone->position()), 1, 1e-5f);
  EXPECT_GT(glm::length(t - ball->position()), 0.5f);
  EXPECT_GT(Bend(), 10.f);

  skeleton->SetScale(2);
  EXPECT_FLOAT_EQ(spring().Radius, 0.1f);
  EXPECT_FLOAT_EQ(skeleton->mSpringColliders[0].Radius, 1);
}

// Disabled, the bone holds its rest rotation while the tip keeps moving; enabled again, it
// follows the tip.
TEST_F(SpringBoneTest, DisabledBoneHoldsRestWhileTheTipMoves) {
  skeleton->SetEnable(false);
  root->SetPosition({0, 0.5f, 0});
  const Vec3 before = spring().mCurrReferencePos;
  for (int i = 0; i < 5; ++i) skeleton->UpdateSprings(0);
  EXPECT_GT(glm::length(spring().mCurrReferencePos - before), 0.01f);
  EXPECT_LT(bones::AngleBetween(Quat{1, 0, 0, 0}, bone->localRotation()), 1e-4f);
  skeleton->SetEnable(true);
  skeleton->UpdateSprings(0);
  EXPECT_GT(Bend(), 1.f);
}

TEST_F(SpringBoneTest, BadInputStaysFinite) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  skeleton->Gravity = Vec3{nan, 0, 0};
  skeleton->UpdateSprings(0);
  EXPECT_TRUE(bones::Finite(bone->rotation()));
  EXPECT_TRUE(bones::Finite(spring().mCurrReferencePos));

  skeleton->Gravity = Vec3{0, -0.0001f, 0};
  tip->SetLocalPosition({0, 0, 0});  // zero-length bone
  spring().ResetPosture();
  for (int i = 0; i < 3; ++i) skeleton->UpdateSprings(0);
  EXPECT_TRUE(bones::Finite(bone->rotation()));

  engine::Destroy(bone->sceneObject());
  Frames(2);
  skeleton->UpdateSprings(0);  // a destroyed bone is skipped
  SUCCEED();
}

}  // namespace
