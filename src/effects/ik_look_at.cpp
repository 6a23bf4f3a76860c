/*
 * Turns the bones in two stages per update: OnUpdateIK passes the current fade weight through
 * UpdateParts to UpdateLocation, then moves that weight towards 1 or 0 for the next update. The
 * fade lives in mLookAtIKWeight and the smoothing in each driven bone's LastRotation, so OnStart
 * has to record the starting rotations before the first update. RegisterIKTypes gives the engine
 * the string names of this component and its relatives.
 */
#include "src/effects/ik_look_at.h"

#include <algorithm>

#include "engine/core/type_registry.h"
#include "src/effects/bone_math.h"

namespace mossbay::JXIK {

using engine::Quat;
using engine::Transform;
using engine::Vec3;

void IKLookAt::Stop() {
  mIsPlaying = false;
  if (const Transform* t = IKTailTarget.get()) {
    // Must be read before the reference is dropped below; with no live target, IKTailPos keeps the
    // value it had.
    IKTailPos = t->position();
    IKTailTarget = nullptr;
  }
}

void IKLookAt::OnStart() {
  for (std::size_t i : {0u, 2u, 4u}) {
    if (i < Bones.size()) {
      if (Transform* t = Bones[i].Trans.get()) Bones[i].LastRotation = t->rotation();
    }
  }
}

void IKLookAt::UpdateLocation(Bone& bone, const Bone& reference, Vec3 target, float weight,
                              float angleLimit, float tolerance, float speed, float dt) {
  Transform* b = bone.Trans.get();
  const Transform* r = reference.Trans.get();
  if (!b || !r || !bones::Finite(target)) return;
  const Vec3 facing = r->position() - b->position();
  const Vec3 toTarget = target - b->position();
  // With an angle of 60, a tolerance of 15 and a limit of 30, the excess is 45 and the step
  // becomes 30. Inside the tolerance the step is 0 and desired stays at the current rotation.
  const float step =
      std::min(std::max(0.f, bones::AngleBetween(facing, toTarget) - tolerance), angleLimit);
  const Quat now = b->rotation();
  const Quat full = bones::FromTo(facing, toTarget) * now;
  const Quat desired = bones::RotateTowards(now, bones::Slerp(now, full, weight), step);
  // Blends from the last result, not from the bone's present rotation, so smoothing carries on
  // even if something else posed the bone in between. Weight 1, dt 0.02 and speed 10 give a factor
  // of 0.2.
  const Quat result = bones::Slerp(bone.LastRotation, desired, Weight * dt * speed);
  b->SetRotation(result);
  bone.LastRotation = result;
}

void IKLookAt::UpdateParts(float weight, float speed, float dt) {
  const Vec3 target = GetTailPos();
  const std::size_t n = Bones.size();
  if (HeadIKUpdate && n >= 2) {
    UpdateLocation(Bones[0], Bones[1], target, weight, AngleLimit, Tolerance, speed, dt);
  }
  if (EyesIKUpdate) {
    if (n >= 4) {
      UpdateLocation(Bones[2], Bones[3], target, weight, EyesAngleLimit, EyesTolerance, speed, dt);
    }
    if (n >= 6) {
      UpdateLocation(Bones[4], Bones[5], target, weight, EyesAngleLimit, EyesTolerance, speed, dt);
    }
  }
}

// The weight is used before it is changed, so the first update after a start from 0 still looks
// with weight 0. At speed 5 and dt 0.02 it moves by 0.1; a non-finite change leaves it alone.
void IKLookAt::OnUpdateIK(float dt) {
  UpdateParts(mLookAtIKWeight, 10, dt);
  const float change = dt * IKTransitionSpeed;
  if (std::isfinite(change)) {
    mLookAtIKWeight = mIsPlaying ? std::min(1.f, mLookAtIKWeight + change)
                                 : std::max(0.f, mLookAtIKWeight - change);
  }
}

// Bypasses the fade by passing full weight, and leaves mLookAtIKWeight untouched, so the next
// OnUpdateIK resumes from the old fade.
void IKLookAt::LookAtImmediate() {
  UpdateParts(1, 100000, 1);
}

}  // namespace mossbay::JXIK

namespace mossbay::JXIK {

void RegisterIKTypes() {
  engine::Types::Register<RotationLimit>("JXIK.RotationLimit")
      .Base<engine::Behaviour>()
      .Field("LimitDegrees", &RotationLimit::LimitDegrees);
  engine::Types::Register<IKCCD>("JXIK.IKCCD").Base<engine::Behaviour>();
  engine::Types::Register<IKAnim>("JXIK.IKAnim").Base<engine::Behaviour>();
  engine::Types::Register<IKLookAt>("JXIK.IKLookAt")
      .Base<engine::Behaviour>()
      .Field("AngleLimit", &IKLookAt::AngleLimit)
      .Field("EyesAngleLimit", &IKLookAt::EyesAngleLimit)
      .Field("Tolerance", &IKLookAt::Tolerance)
      .Field("EyesTolerance", &IKLookAt::EyesTolerance)
      .Field("IKTransitionSpeed", &IKLookAt::IKTransitionSpeed)
      .Field("HeadIKUpdate", &IKLookAt::HeadIKUpdate)
      .Field("EyesIKUpdate", &IKLookAt::EyesIKUpdate);
}

}  // namespace mossbay::JXIK
