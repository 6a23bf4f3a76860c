// JXIK bone chains: a CCD solver that bends a chain so its tip reaches a target a little more
// every frame, the processor base that runs after every frame's animation, and the timed
// variant that blends in and out. Bones may carry a rotation limit, which the solver applies
// after every rotation it gives a bone. A chain with a missing bone, a non-finite target or
// weight is left alone. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/value_types.h"

namespace mossbay::JXIK {

// Keeps a bone's local rotation within LimitDegrees of the rotation it had when its default was
// taken; unlimited bones carry none.
class RotationLimit : public engine::Behaviour {
 public:
  float LimitDegrees = 45;
  void SetDefaultLocalRotation();
  void Apply();

 private:
  engine::Quat default_{1, 0, 0, 0};
};

struct Bone {
  engine::Ref<engine::Transform> Trans;
  float Weight = 1;
  engine::Quat LastRotation{1, 0, 0, 0};
  engine::Quat MotionRotation{1, 0, 0, 0};
};

enum class IKTailType : std::int32_t { Transform = 0, Position = 1 };

class IKSolver {
 public:
  virtual ~IKSolver() = default;
  virtual void Update(std::vector<Bone>& bones, float weightScale, engine::Vec3 target,
                      int iterationNum) = 0;
};

class IKSolverCCD : public IKSolver {
 public:
  // The frame's duration the step scales by; the frame's own when negative.
  float deltaTime = -1;
  void Update(std::vector<Bone>& bones, float weightScale, engine::Vec3 target,
              int iterationNum) override;
  // More passes a frame than this are not run.
  static constexpr int kMaxIterations = 64;
};

// Every bone of `bones` exists.
bool ChainComplete(const std::vector<Bone>& bones);

class IKProcessor : public engine::Behaviour {
 public:
  float Weight = 1;
  std::int32_t IterationNum = 1;
  engine::Vec3 IKTailPos{0};
  engine::Ref<engine::Transform> IKTailTarget;
  IKTailType TargetType = IKTailType::Transform;
  std::vector<Bone> Bones;

  virtual void Play() { mIsPlaying = true; }
  virtual void Stop() { mIsPlaying = false; }
  bool IsPlaying() const { return mIsPlaying; }
  engine::Vec3 GetTailPos() const;
  void ResetBonesDefaultLocalRotation();
  virtual IKSolver* GetIKSolver() = 0;
  // Runs after the frame's animation; dt is the frame's duration.
  virtual void OnUpdateIK(float dt);

  void OnCreate() override { mIsPlaying = false; }
  void OnLateUpdate() override;

 protected:
  bool mIsPlaying = true;
};

class IKCCD : public IKProcessor {
 public:
  IKSolver* GetIKSolver() override { return &mSolver; }
  void OnUpdateIK(float dt) override {
    mSolver.deltaTime = dt;
    IKProcessor::OnUpdateIK(dt);
  }

 protected:
  IKSolverCCD mSolver;
};

class IKAnim : public IKCCD {
 public:
  float mPlayIKTime = 0, mPlayElapse = 0, mStopIKTime = 0, mStopElapse = 0;

  void Play(float bufferTime, float delay);
  void Play() override { Play(0.3f, 0.5f); }
  void Stop(float bufferTime);
  void Stop() override { Stop(0.3f); }
  void OnStartPlay();
  void OnUpdateIK(float dt) override;
  bool startPending() const { return startIn_ >= 0; }

 private:
  float startIn_ = -1;  // seconds until the start step, negative when none is pending
};

void RegisterIKTypes();

}  // namespace mossbay::JXIK
