#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "src/effects/bone_math.h"
#include "src/effects/ik_chain.h"
#include "src/effects/ik_look_at.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Quat;
using engine::SceneObject;
using engine::Transform;
using engine::Vec3;
using mossbay::JXIK::Bone;
using mossbay::JXIK::IKAnim;
using mossbay::JXIK::IKCCD;
using mossbay::JXIK::IKLookAt;
using mossbay::JXIK::IKTailType;
using mossbay::JXIK::RotationLimit;
namespace bones = mossbay::bones;

constexpr float kFrame = 1.f / 60;

class BoneChainTest : public testing_support::EngineTest {
 public:
  // A straight chain along +x, `n` bones one unit apart.
  std::vector<Transform*> Chain(int n) {
    std::vector<Transform*> out;
    Transform* parent = nullptr;
    for (int i = 0; i < n; ++i) {
      Transform* t = SceneObject::Create("bone")->transform();
      if (parent) {
        t->SetParent(parent, false);
        t->SetLocalPosition({1, 0, 0});
      }
      out.push_back(t);
      parent = t;
    }
    return out;
  }
  static std::vector<Bone> Bones(const std::vector<Transform*>& ts, float weight = 1) {
    std::vector<Bone> out;
    for (Transform* t : ts) out.push_back(Bone{t, weight});
    return out;
  }
};

// With weight 1 at 60 frames per second the first bone turns a sixtieth of the way per pass.
TEST_F(BoneChainTest, CcdStepTurnsBySixtiethPerFrame) {
  auto chain = Chain(2);
  auto bonesList = Bones(chain);
  mossbay::JXIK::IKSolverCCD solver;
  solver.deltaTime = kFrame;
  solver.Update(bonesList, 1, {0, 1, 0}, 1);
  EXPECT_NEAR(bones::AngleBetween(Quat{1, 0, 0, 0}, chain[0]->rotation()), 90.f / 60, 1e-3f);
  EXPECT_NEAR(chain[1]->localRotation().w, 1, 1e-6f);  // the tip itself never turns
}

// A reachable target is reached; a limited root stays within its limit.
TEST_F(BoneChainTest, CcdConvergesAndRespectsLimits) {
  const Vec3 target{1, 1.2f, 0.5f};
  auto chain = Chain(3);
  auto list = Bones(chain, 60);  // factor 1 per frame
  mossbay::JXIK::IKSolverCCD solver;
  solver.deltaTime = kFrame;
  for (int frame = 0; frame < 100; ++frame) solver.Update(list, 1, target, 8);
  EXPECT_LT(glm::length(chain[2]->position() - target), 1e-3f);

  auto limited = Chain(3);
  auto* limit = limited[0]->sceneObject()->AddComponent<RotationLimit>();
  limit->LimitDegrees = 10;
  limit->SetDefaultLocalRotation();
  auto list2 = Bones(limited, 60);
  for (int frame = 0; frame < 30; ++frame) solver.Update(list2, 1, {-1, 1, 0}, 8);
  EXPECT_LE(bones::AngleBetween(Quat{1, 0, 0, 0}, limited[0]->localRotation()), 10.01f);
}

TEST_F(BoneChainTest, BadChainsAreLeftAlone) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  mossbay::JXIK::IKSolverCCD solver;
  solver.deltaTime = kFrame;
  std::vector<Bone> empty;
  solver.Update(empty, 1, {0, 1, 0}, 5);

  auto chain = Chain(3);
  auto list = Bones(chain, 60);
  solver.Update(list, 1, {nan, 0, 0}, 5);
  solver.Update(list, nan, {0, 1, 0}, 5);
  solver.Update(list, 1, {0, 1, 0}, 1 << 30);  // capped, not a hang
  chain[2]->SetLocalPosition({0, 0, 0});       // zero-length last bone
  solver.Update(list, 1, {0, 1, 0}, 3);
  for (Transform* t : chain) EXPECT_TRUE(bones::Finite(t->rotation()));

  engine::Destroy(chain[1]->sceneObject());
  Frames(2);
  solver.Update(list, 1, {0, 1, 0}, 3);  // a destroyed bone: nothing touched
  EXPECT_TRUE(bones::Finite(chain[0]->rotation()));
}

TEST_F(BoneChainTest, PositionTargetIgnoresTheTargetObject) {
  auto* ik = SceneObject::Create("ik")->AddComponent<IKCCD>();
  ik->IKTailTarget = SceneObject::Create("t")->transform();
  ik->IKTailTarget->SetPosition({5, 5, 5});
  ik->IKTailPos = {1, 2, 3};
  EXPECT_EQ(ik->GetTailPos(), (Vec3{5, 5, 5}));
  ik->TargetType = IKTailType::Position;
  EXPECT_EQ(ik->GetTailPos(), (Vec3{1, 2, 3}));
  EXPECT_FALSE(ik->IsPlaying());  // components start stopped
}

// A second Play does nothing; Stop during the blend-in blends out from the last chain pose.
TEST_F(BoneChainTest, AnimPlayTwiceAndStopDuringBlend) {
  auto chain = Chain(2);
  auto* ik = SceneObject::Create("ik")->AddComponent<IKAnim>();
  ik->Bones = Bones(chain, 60);
  ik->TargetType = IKTailType::Position;
  ik->IKTailPos = {0, 1, 0};
  ik->Play(1, 0);
  ik->OnUpdateIK(kFrame);
  ik->OnUpdateIK(kFrame);
  const float elapse = ik->mPlayElapse;
  EXPECT_NEAR(elapse, 2 * kFrame, 1e-6f);
  ik->Play(5, 0);
  EXPECT_FLOAT_EQ(ik->mPlayIKTime, 1);
  EXPECT_FLOAT_EQ(ik->mPlayElapse, elapse);

  const Quat bent = ik->Bones[0].LastRotation;
  EXPECT_GT(bones::AngleBetween(Quat{1, 0, 0, 0}, bent), 0.01f);
  ik->Stop(0.5f);
  chain[0]->SetRotation(Quat{1, 0, 0, 0});  // the animation's pose this frame
  ik->OnUpdateIK(kFrame);                   // blend factor 0: the last chain pose
  EXPECT_LT(bones::AngleBetween(bent, chain[0]->rotation()), 1e-3f);
}

// A pending start leaves the animated pose alone rather than solving from stale rotations.
TEST_F(BoneChainTest, AnimFollowsTheAnimationUntilItsStart) {
  auto chain = Chain(2);
  auto* ik = SceneObject::Create("ik")->AddComponent<IKAnim>();
  ik->Bones = Bones(chain, 60);
  ik->TargetType = IKTailType::Position;
  ik->IKTailPos = {0, 1, 0};
  const Quat animated = glm::angleAxis(0.3f, Vec3{0, 0, -1});
  chain[0]->SetRotation(animated);
  ik->Play();  // 0.3 s blend after 0.5 s
  for (int i = 0; i < 20; ++i) ik->OnUpdateIK(kFrame);
  EXPECT_LT(bones::AngleBetween(animated, chain[0]->rotation()), 1e-3f);
  for (int i = 0; i < 40; ++i) ik->OnUpdateIK(kFrame);
  EXPECT_FALSE(ik->startPending());
  EXPECT_GT(bones::AngleBetween(animated, chain[0]->rotation()), 1.f);
}

class LookAtTest : public BoneChainTest {
 public:
  // A bone at the origin facing +z through its reference bone.
  Bone Part(Vec3 at) {
    Transform* b = SceneObject::Create("part")->transform();
    b->SetPosition(at);
    Transform* r = SceneObject::Create("ref")->transform();
    r->SetParent(b, false);
    r->SetLocalPosition({0, 0, 1});
    look->Bones.push_back(Bone{b});
    look->Bones.push_back(Bone{r});
    return Bone{b};
  }
  static Vec3 Toward(float degrees) {
    const float a = glm::radians(degrees);
    return {std::sin(a) * 10, 0, std::cos(a) * 10};
  }
  IKLookAt* look = nullptr;
  void SetUp() override {
    BoneChainTest::SetUp();
    look = SceneObject::Create("look")->AddComponent<IKLookAt>();
    look->TargetType = IKTailType::Position;
  }
};

// The head turns at most AngleLimit, reached gradually; an eye within its tolerance stays.
TEST_F(LookAtTest, LimitsToleranceAndSmoothing) {
  Part({0, 0, 0});
  Part({0, 0, 0});
  look->EyesIKUpdate = true;
  look->SetPositionTarget(Toward(60));
  look->OnStart();
  look->Play();
  look->mLookAtIKWeight = 1;
  look->LookAtImmediate();
  EXPECT_NEAR(bones::AngleBetween(Quat{1, 0, 0, 0}, look->Bones[0].Trans->rotation()), 45, 0.05f);
  EXPECT_FLOAT_EQ(look->mLookAtIKWeight, 1);

  look->Bones[0].Trans->SetRotation(Quat{1, 0, 0, 0});
  look->Bones[0].LastRotation = Quat{1, 0, 0, 0};
  look->OnUpdateIK(kFrame);  // a sixth of the way (speed 10) to the 45 degree goal
  EXPECT_NEAR(bones::AngleBetween(Quat{1, 0, 0, 0}, look->Bones[0].Trans->rotation()), 7.5f, 0.05f);

  look->Bones[0].Trans->SetRotation(Quat{1, 0, 0, 0});
  look->Bones[2].Trans->SetRotation(Quat{1, 0, 0, 0});
  look->Bones[2].LastRotation = Quat{1, 0, 0, 0};
  look->SetPositionTarget(Toward(10));
  look->LookAtImmediate();
  EXPECT_LT(bones::AngleBetween(Quat{1, 0, 0, 0}, look->Bones[2].Trans->rotation()), 1e-3f);
}

TEST_F(LookAtTest, WeightFadesAndStopKeepsWhereTheTargetWas) {
  Part({0, 0, 0});
  auto* target = SceneObject::Create("target")->transform();
  target->SetPosition({3, 0, 3});
  look->TargetType = IKTailType::Transform;
  look->SetTransformTarget(target);
  look->Play();
  for (int i = 0; i < 6; ++i) look->OnUpdateIK(0.05f);
  EXPECT_FLOAT_EQ(look->mLookAtIKWeight, 1);  // 0.2 s fade at speed 5
  look->Stop();
  EXPECT_EQ(look->IKTailPos, (Vec3{3, 0, 3}));
  EXPECT_FALSE(look->IKTailTarget.live());
  look->OnUpdateIK(0.1f);
  EXPECT_NEAR(look->mLookAtIKWeight, 0.5f, 1e-5f);

  look->Bones.resize(1);  // a head without its reference bone is skipped
  look->LookAtImmediate();
  EXPECT_TRUE(bones::Finite(look->Bones[0].Trans->rotation()));
}

}  // namespace
