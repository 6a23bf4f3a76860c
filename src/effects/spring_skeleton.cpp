/*
 * Simulates each bone's tip as a point that remembers its last two positions, then turns the bone
 * towards it. OnCreate records the rest pose through ResetPosture, and OnLateUpdate hands every
 * bone the same gravity and collider list. Bones run in list order and read live world transforms,
 * so a parent should come before its children.
 */
#include "src/effects/spring_skeleton.h"

#include <glm/gtc/noise.hpp>

#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "src/effects/bone_math.h"

namespace mossbay::ORVEL {

using engine::Transform;
using engine::Vec3;

void SpringBone::ResetPosture() {
  Transform* bone = transform.get();
  Transform* tip = FixTransform.get();
  IsEnable = true;
  if (!bone || !tip) return;
  mInitialLocalRotation = bone->localRotation();
  // The direction is kept in the bone's own space, while the length below is a world distance, so
  // later scaling of the bone does not change it.
  mInitialLocalRecover = bones::SafeUnit(tip->localPosition());
  mInitialSpringLength = glm::length(tip->position() - bone->position());
  if (!std::isfinite(mInitialSpringLength)) mInitialSpringLength = 0;
  mCurrReferencePos = mPrevReferencePos = tip->position();
}

void SpringBone::UpdateSpring(const std::vector<SpringCollider>& colliders, float dynamicRatio,
                              Vec3 gravity, float dragScale, float stiffnessScale) {
  Transform* bone = transform.get();
  if (!bone) return;
  const float ratio = DynamicRatio * dynamicRatio;
  // Written as a negation so that a NaN ratio also leaves the bone alone.
  if (!(ratio > 0)) return;
  // Back to the rest pose first, so that the rest direction and the aim below are not measured
  // from the last frame's turn.
  bone->SetLocalRotation(mInitialLocalRotation);

  const Vec3 origin = bone->position();
  const Vec3 rest = bone->rotation() * mInitialLocalRecover;
  // The drag term points against the last step: with Drag 1 and dragScale 0.4, a step of 0.1
  // carries on as 0.06.
  const Vec3 force = gravity + (mPrevReferencePos - mCurrReferencePos) * Drag * dragScale +
                     rest * Stiffness * stiffnessScale;
  const Vec3 previous = mCurrReferencePos;
  Vec3 tip = mCurrReferencePos + (mCurrReferencePos - mPrevReferencePos) + force;
  // A NaN setting or position would otherwise stay in the simulation for good.
  if (!bones::Finite(tip)) tip = origin + rest * mInitialSpringLength;
  auto keepLength = [&] { tip = origin + bones::SafeUnit(tip - origin) * mInitialSpringLength; };
  keepLength();
  for (const SpringCollider& c : colliders) {
    const Transform* centreTf = c.transform.get();
    if (!centreTf) continue;
    const Vec3 centre = centreTf->position();
    const float r = Radius + c.Radius;
    const Vec3 d = tip - centre;
    if (glm::dot(d, d) < r * r) {
      tip = centre + bones::SafeUnit(d) * r;
      // Pushing the tip to the sphere's surface changes its distance from the bone, so the length
      // is restored after each hit and has the last word.
      keepLength();
    }
  }
  mCurrReferencePos = tip;
  mPrevReferencePos = bones::Finite(previous) ? previous : tip;

  const Vec3 aim = bone->TransformDirection(mInitialLocalRecover);
  const engine::Quat turn = bones::FromTo(aim, tip - origin);
  // A disabled bone is still simulated but stays in its rest rotation.
  if (IsEnable) {
    const engine::Quat now = bone->rotation();
    bone->SetRotation(bones::Nlerp(now, turn * now, ratio));
  }
}

void SpringSkeleton::SetEnable(bool enable) {
  for (SpringBone& b : mSpringBones) b.IsEnable = enable;
}

void SpringSkeleton::SetScale(float scale) {
  // The factor multiplies the current radii, so calls add up: scaling by 2 twice gives 4 times the
  // radius. Bone lengths are untouched.
  for (SpringBone& b : mSpringBones) b.Radius *= scale;
  for (SpringCollider& c : mSpringColliders) c.Radius *= scale;
}

void SpringSkeleton::UpdateSprings(double time) {
  const float n =
      glm::perlin(glm::vec2(static_cast<float>(time) * RandomGravitySpeed, 0.f)) * 0.5f + 0.5f;
  // The noise is centred on zero here: n = 0.75 adds a quarter of RandomGravity, and n = 0.25
  // subtracts a quarter.
  const Vec3 g = Gravity + RandomGravity * (n - 0.5f);
  for (SpringBone& b : mSpringBones) {
    b.UpdateSpring(mSpringColliders, DynamicRatio, g, DragScale, StiffnessScale);
  }
}

void SpringSkeleton::OnCreate() {
  for (SpringBone& b : mSpringBones) b.ResetPosture();
}

void SpringSkeleton::OnLateUpdate() {
  UpdateSprings(engine::Time::Now());
}

void RegisterSpringSkeletonType() {
  engine::Types::Register<SpringSkeleton>("ORVEL.SpringSkeleton")
      .Base<engine::Behaviour>()
      .Field("Gravity", &SpringSkeleton::Gravity)
      .Field("RandomGravity", &SpringSkeleton::RandomGravity)
      .Field("RandomGravitySpeed", &SpringSkeleton::RandomGravitySpeed)
      .Field("StiffnessScale", &SpringSkeleton::StiffnessScale)
      .Field("DynamicRatio", &SpringSkeleton::DynamicRatio)
      .Field("DragScale", &SpringSkeleton::DragScale);
}

}  // namespace mossbay::ORVEL
