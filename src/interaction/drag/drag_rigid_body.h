// Drags a 3D physics body with a finger by pulling the grabbed point toward the finger with a
// spring force every physics step, so the body swings and collides instead of being moved.
// While held the body gets its own drag, gravity switch and optionally a frictionless,
// bounceless material; the release gives its own values back. The press ("OnPress", bool) and
// the pointer's movement ("OnDrag") come as named messages from a pointer-event source.
#pragma once

#include <climits>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/message.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/rigidbody.h"
#include "engine/render/camera.h"
#include "src/foundation/core/event.h"

namespace mossbay {

class JXDragRigidBody : public engine::Behaviour {
 public:
  static constexpr int kNoTouch = INT_MIN;
  using EventDragRigidBody = Event<JXDragRigidBody*>;

  float Drag = 10;
  float AngularDrag = 3;
  bool UseGravity = false;
  bool IsCenter = true;
  bool IsMassCenter = true;
  float Spring = 1;
  float AngularLimitRadius = 0.1f;
  float AngularDamping = 15;
  bool OpenAngularLimit = false;
  int Tag = 0;
  engine::Vec3 MoveScale{1};
  float ApproachDistance = 0;
  engine::ForceMode DragForceMode = engine::ForceMode::Impulse;
  bool IsOpenAntiShake = false;
  engine::Ref<engine::Camera> eventCamera;  // not read: the main camera serves

  EventDragRigidBody OnTouchBegin, OnTouchEnd, OnMoving, OnDragging;

  // "OnPress"(bool pressed) and "OnDrag"(delta, not used).
  void OnPress(const engine::MessageArg& arg);
  void OnDrag(const engine::MessageArg& arg);
  void Press(bool pressed);
  void RemoveFoucs() {}

  bool isDragging() const { return mIsDragging; }
  int currentTouchId() const { return mCurrentTouchID; }
  engine::Vec3 targetPointWorld() const { return mTargetPointWorld; }
  // The frictionless, bounceless material swapped in while held, shared by all.
  static const std::shared_ptr<engine::PhysicMaterial>& AntiShakeMaterial();

  void OnCreate() override;
  void OnFixedStep() override;

 private:
  engine::Vec3 PointerPoint(const engine::Camera& cam) const;
  void Raise(EventDragRigidBody& e) {
    if (e.HasSubscribers()) e.Raise(this);
  }

  float mOldDrag = 0, mOldAngularDrag = 0;
  bool mOldUseGravity = true;
  std::shared_ptr<engine::PhysicMaterial> mOldPhysicMaterial;
  bool mSaved = false;  // the fields above hold the body's own values
  int mCurrentTouchID = kNoTouch;
  bool mIsDragging = false;
  engine::Vec3 mForceAnchorLocal{0};
  engine::Vec3 mTargetPointWorld{0};
  engine::Vec3 mCurScreenPos{0};
  engine::Vec3 mTouchPointWorld{0};
  float mNearPlaneRatio = 1;
};

void RegisterDragRigidBodyTypes();

}  // namespace mossbay
