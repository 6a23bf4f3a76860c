/*
 * Bends bone chains toward a target after the frame's animation. OnLateUpdate hands the frame time
 * to OnUpdateIK, which lets the solver turn the bones one after another from the tip end to the
 * root. The timed variant also remembers the rotations it last showed, continues solving from
 * them, and blends with the animated pose when it starts or stops.
 */
#include "src/effects/ik_chain.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "src/effects/bone_math.h"

namespace mossbay::JXIK {

using engine::Quat;
using engine::Transform;
using engine::Vec3;

void RotationLimit::SetDefaultLocalRotation() {
  if (auto* so = sceneObject()) default_ = so->transform()->localRotation();
}

void RotationLimit::Apply() {
  Transform* t = sceneObject() ? sceneObject()->transform() : nullptr;
  if (!t) return;
  // With a limit of 45, a bone turned 70 degrees from its default comes back to 45 and one at 30
  // stays. Until a default is taken, the identity rotation stands in for it.
  t->SetLocalRotation(bones::RotateTowards(default_, t->localRotation(), LimitDegrees));
}

bool ChainComplete(const std::vector<Bone>& bones) {
  return std::all_of(bones.begin(), bones.end(), [](const Bone& b) { return b.Trans.live(); });
}

namespace {

RotationLimit* LimitOf(Transform* t) {
  return t->sceneObject() ? t->sceneObject()->GetComponent<RotationLimit>() : nullptr;
}

float FrameTime(float dt) {
  if (dt < 0) dt = engine::Time::DeltaTime();
  // A non-finite or non-positive time becomes 0, which makes the solver's step zero.
  return std::isfinite(dt) && dt > 0 ? dt : 0;
}

}  // namespace

void IKSolverCCD::Update(std::vector<Bone>& bones, float weightScale, Vec3 target,
                         int iterationNum) {
  if (bones.size() < 2 || !ChainComplete(bones) || !bones::Finite(target)) return;
  const float dt = FrameTime(deltaTime);
  Transform* tipBone = bones.back().Trans.get();
  const int passes = std::clamp(iterationNum, 0, kMaxIterations);
  for (int pass = 0; pass < passes; ++pass) {
    // The tip has nothing beyond it to swing, so the loop starts one bone before it. Positions are
    // read anew for each bone because every turn moves the tip.
    for (int j = static_cast<int>(bones.size()) - 2; j >= 0; --j) {
      Transform* bone = bones[j].Trans.get();
      const Vec3 at = bone->position();
      const Vec3 from = tipBone->position() - at;
      const Vec3 to = target - at;
      const Quat now = bone->rotation();
      const Quat goal = bones::FromTo(from, to) * now;
      // Weight 1, scale 1 and a frame of 0.02 seconds turn the bone 2 percent of the way in each
      // pass.
      bone->SetRotation(bones::Slerp(now, goal, bones[j].Weight * weightScale * dt));
      if (RotationLimit* limit = LimitOf(bone)) limit->Apply();
    }
  }
}

Vec3 IKProcessor::GetTailPos() const {
  if (TargetType != IKTailType::Position) {
    // A missing target object falls through to the fixed position.
    if (const Transform* t = IKTailTarget.get()) return t->position();
  }
  return IKTailPos;
}

void IKProcessor::ResetBonesDefaultLocalRotation() {
  for (Bone& b : Bones) {
    if (Transform* t = b.Trans.get()) {
      if (RotationLimit* limit = LimitOf(t)) limit->SetDefaultLocalRotation();
    }
  }
}

void IKProcessor::OnUpdateIK(float /*dt*/) {
  if (!mIsPlaying) return;
  if (IKSolver* solver = GetIKSolver()) solver->Update(Bones, Weight, GetTailPos(), IterationNum);
}

void IKProcessor::OnLateUpdate() {
  OnUpdateIK(FrameTime(-1));
}

// --- IKAnim ---

void IKAnim::Play(float bufferTime, float delay) {
  // A call while already playing changes nothing, so a running blend is not restarted.
  if (mIsPlaying) return;
  mPlayIKTime = bufferTime;
  mPlayElapse = 0;
  mIsPlaying = true;
  startIn_ = std::isfinite(delay) ? std::max(0.f, delay) : 0.f;
}

void IKAnim::Stop(float bufferTime) {
  // Read before startIn_ is reset, because startPending depends on it.
  const bool started = !startPending();
  startIn_ = -1;
  if (!mIsPlaying) return;
  mIsPlaying = false;
  mStopIKTime = bufferTime;
  // Before the start step the chain was never shown bent: nothing to blend out of.
  mStopElapse = started ? 0 : bufferTime;
}

void IKAnim::OnStartPlay() {
  startIn_ = -1;
  for (Bone& b : Bones) {
    if (Transform* t = b.Trans.get()) b.LastRotation = t->rotation();
  }
}

void IKAnim::OnUpdateIK(float dt) {
  if (startPending()) {
    startIn_ -= dt;
    if (startIn_ > 0) return;  // the chain follows the animation until it starts
    OnStartPlay();
  }
  if (!ChainComplete(Bones)) return;
  mSolver.deltaTime = dt;
  if (mIsPlaying) {
    // The animated pose is saved for the whole chain first, since turning a parent also changes
    // its children's world rotations.
    for (Bone& b : Bones) b.MotionRotation = b.Trans->rotation();
    for (Bone& b : Bones) b.Trans->SetRotation(b.LastRotation);
    mSolver.Update(Bones, Weight, GetTailPos(), IterationNum);
    // With 0.3 seconds of play time, 0.15 elapsed shows half of each pose. A play time of 0 skips
    // this branch and its division.
    if (mPlayElapse < mPlayIKTime) {
      const float t = mPlayElapse / mPlayIKTime;
      for (Bone& b : Bones) {
        b.Trans->SetRotation(bones::Slerp(b.MotionRotation, b.Trans->rotation(), t));
        b.LastRotation = b.Trans->rotation();
      }
      mPlayElapse += dt;
    } else {
      for (Bone& b : Bones) b.LastRotation = b.Trans->rotation();
    }
  } else if (mStopElapse < mStopIKTime) {
    const float t = mStopElapse / mStopIKTime;
    for (Bone& b : Bones) {
      // LastRotation stays as it was at the stop, so the chain moves from that pose to the current
      // animation.
      b.Trans->SetRotation(bones::Slerp(b.LastRotation, b.Trans->rotation(), t));
    }
    mStopElapse += dt;
  }
}

}  // namespace mossbay::JXIK
