// ORVEL spring bones: after every frame's animation each bone's simulated tip moves by gravity,
// an optional noise-driven pull, damping and a pull back to its rest direction, keeps the bone's
// length, stays out of the sphere colliders, and the bone turns towards it. Forces are per-frame
// displacements (no frame time). Main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/value_types.h"

namespace mossbay::ORVEL {

struct SpringCollider {
  float Radius = 0.5f;
  engine::Ref<engine::Transform> transform;  // the sphere's centre
};

struct SpringBone {
  engine::Ref<engine::Transform> FixTransform;  // the tip, a child of the bone
  engine::Ref<engine::Transform> transform;     // the bone that turns
  float Stiffness = 1;
  float Radius = 0.05f;
  float Drag = 1;
  float DynamicRatio = 1;
  bool IsEnable = true;

  engine::Quat mInitialLocalRotation{1, 0, 0, 0};
  engine::Vec3 mInitialLocalRecover{0};
  engine::Vec3 mCurrReferencePos{0};
  engine::Vec3 mPrevReferencePos{0};
  float mInitialSpringLength = 0;

  // Takes the current posture as the rest posture.
  void ResetPosture();
  void UpdateSpring(const std::vector<SpringCollider>& colliders, float dynamicRatio,
                    engine::Vec3 gravity, float dragScale, float stiffnessScale);
};

class SpringSkeleton : public engine::Behaviour {
 public:
  engine::Vec3 Gravity{0, -0.0001f, 0};
  engine::Vec3 RandomGravity{0};
  float RandomGravitySpeed = 1;
  float StiffnessScale = 0.01f;
  float DynamicRatio = 1;
  float DragScale = 0.4f;
  std::vector<SpringCollider> mSpringColliders;
  std::vector<SpringBone> mSpringBones;

  void SetEnable(bool enable);
  void SetScale(float scale);
  // Runs the spring update of every bone at `time` seconds (the noise's clock).
  void UpdateSprings(double time);

  void OnCreate() override;
  void OnLateUpdate() override;
};

void RegisterSpringSkeletonType();

}  // namespace mossbay::ORVEL
