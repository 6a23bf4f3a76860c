// JXIK look-at: turns a head (bones 0 and its reference 1) and two eyes (2, 3 and 4, 5) towards
// a target, each at most its angle limit per update beyond a tolerance, smoothed from the last
// rotation; the look fades in and out at IKTransitionSpeed. A part whose bones are missing is
// skipped. Main thread only.
#pragma once

#include "src/effects/ik_chain.h"

namespace mossbay::JXIK {

class IKLookAt : public IKProcessor {
 public:
  float AngleLimit = 45;
  float EyesAngleLimit = 30;
  float Tolerance = 0;
  float EyesTolerance = 15;
  float IKTransitionSpeed = 5;
  bool HeadIKUpdate = true;
  bool EyesIKUpdate = false;
  float mLookAtIKWeight = 0;

  IKSolver* GetIKSolver() override { return nullptr; }
  void Play() override { mIsPlaying = true; }
  // Fades out towards where a target object was when stopping.
  void Stop() override;
  void SetTransformTarget(engine::Transform* target) { IKTailTarget = target; }
  void SetPositionTarget(engine::Vec3 position) { IKTailPos = position; }
  void LookAtImmediate();
  void OnUpdateIK(float dt) override;
  void OnStart() override;

  // One bone's update (bone, its reference bone) towards target.
  void UpdateLocation(Bone& bone, const Bone& reference, engine::Vec3 target, float weight,
                      float angleLimit, float tolerance, float speed, float dt);

 private:
  void UpdateParts(float weight, float speed, float dt);
};

}  // namespace mossbay::JXIK
