/*
 * Turns a held pointer into a force on a rigid body. A press saves the body's own settings, swaps
 * in the drag ones and fixes two things: the grabbed point in the body's local space and a ratio
 * that gives the pointer a depth. Drag messages only refresh the stored screen position; each
 * physics step turns it into a world point through the main camera and pushes the grabbed point
 * that way. The touch id taken at the press decides which later presses and releases count.
 */
#include "src/interaction/drag/drag_rigid_body.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/physics3d/physics3d.h"

namespace mossbay {

using engine::Vec3;

namespace {

// A zero vector stays zero here, where a plain division by its length would give NaN.
Vec3 Unit(Vec3 v) {
  const float l = glm::length(v);
  return l > 0 ? v / l : Vec3(0);
}

// Touch 0's finger, or the mouse's pointer id when no finger is down.
int TouchZeroId() {
  // The mouse's -1 is a real id, so the idle mark is kNoTouch (INT_MIN) and cannot be mistaken for
  // it.
  return engine::Input::TouchCount() > 0 ? engine::Input::GetTouch(0).fingerId : -1;
}

}  // namespace

const std::shared_ptr<engine::PhysicMaterial>& JXDragRigidBody::AntiShakeMaterial() {
  return engine::StaticReset::Hold([] { return engine::PhysicMaterial::Create(0, 0); });
}

void JXDragRigidBody::OnCreate() {
  // The material is shared, so each new component writes the zeros again, undoing a change made to
  // it in between.
  auto& m = AntiShakeMaterial();
  m->staticFriction = m->dynamicFriction = 0;
  m->bounciness = 0;
}

void JXDragRigidBody::OnPress(const engine::MessageArg& arg) {
  // An argument of another type gives null here and counts as a release.
  const bool* pressed = std::get_if<bool>(&arg);
  Press(pressed && *pressed);
}

void JXDragRigidBody::OnDrag(const engine::MessageArg&) {
  // Without a main camera the last position stays, but OnMoving is raised all the same.
  if (engine::Camera* cam = engine::Camera::Main())
    mCurScreenPos = Vec3(engine::Input::MousePosition(), cam->nearClip);
  Raise(OnMoving);
}

// Gives the pointer's world point by scaling the ray's start away from the eye by mNearPlaneRatio.
// With a start 0.5 from the eye and a ratio of 20, the point lies 10 from the eye along the ray.
Vec3 JXDragRigidBody::PointerPoint(const engine::Camera& cam) const {
  const engine::Ray r = cam.ScreenPointToRay(mCurScreenPos);
  const Vec3 eye = cam.transform()->position();
  if (cam.orthographic) {
    // Parallel rays all start on the near plane: the grab keeps its depth, the pointer's ray
    // gives the rest.
    const Vec3 forward = cam.transform()->forward();
    const Vec3 dir = Unit(r.direction);
    const float along = glm::dot(dir, forward);
    const float depth = glm::dot(r.origin - eye, forward);
    // A ray that does not run forward cannot reach the depth, and 0 would divide by zero.
    // Otherwise, with near clip 0.5, ratio 20, a start at depth 0.5 and along = 1, the point is
    // 9.5 further on.
    if (along <= 0) return r.origin;
    return r.origin + dir * ((cam.nearClip * mNearPlaneRatio - depth) / along);
  }
  return eye + Unit(r.direction) * glm::length(r.origin - eye) * mNearPlaneRatio;
}

void JXDragRigidBody::Press(bool pressed) {
  const int id = TouchZeroId();
  // The id that began the drag owns it: another id can neither take over nor end it.
  if (mCurrentTouchID != kNoTouch && id != mCurrentTouchID) return;
  auto* body = sceneObject()->GetComponent<engine::Rigidbody>();
  engine::Camera* cam = engine::Camera::Main();
  // Only a press needs both. A release goes on without them, so that the drag state is cleared
  // even when the body is gone.
  if (pressed && (!body || !cam)) {
    engine::Log::Warning(body ? "JXDragRigidBody: no main camera; the press is ignored"
                              : "JXDragRigidBody: no rigid body to drag",
                         sceneObject());
    return;
  }
  auto* collider = sceneObject()->GetComponent<engine::Collider>();
  engine::Ref<JXDragRigidBody> self(this);
  if (pressed) {
    mCurrentTouchID = id;
    // A second press keeps the values saved at the first: they are the body's own.
    if (!mSaved) {
      mOldDrag = body->drag;
      mOldAngularDrag = body->angularDrag;
      mOldUseGravity = body->useGravity;
      if (IsOpenAntiShake && collider) mOldPhysicMaterial = collider->sharedMaterial;
      mSaved = true;
    }
    body->drag = Drag;
    body->angularDrag = AngularDrag;
    body->useGravity = UseGravity;
    if (IsOpenAntiShake && collider) collider->sharedMaterial = AntiShakeMaterial();
    mIsDragging = true;
    // PointerPoint below reads this position, and no drag message need have come yet.
    mCurScreenPos = Vec3(engine::Input::MousePosition(), cam->nearClip);
    const engine::Ray r = cam->ScreenPointToRay(mCurScreenPos);
    engine::RaycastHit hit;
    const Vec3 eye = cam->transform()->position();
    const float nearDistance = glm::length(r.origin - eye);
    if (engine::Physics::Raycast(r, &hit) && hit.collider &&
        hit.collider->sceneObject() == sceneObject() && nearDistance > 0) {
      // IsMassCenter matters only while IsCenter is set; without IsCenter the body hangs from the
      // point that was hit.
      const Vec3 target = !IsCenter      ? hit.point
                          : IsMassCenter ? body->worldCenterOfMass()
                                         : transform()->position();
      // Moves the goal toward the eye, not the anchor: a target 10 away with ApproachDistance 2
      // gives a goal 8 away, and a ray start 0.5 from the eye makes the ratio 16.
      const Vec3 approached = target + Unit(eye - target) * ApproachDistance;
      // Through an orthographic camera the ratio is one of depths, as its rays do not meet.
      if (cam->orthographic && cam->nearClip > 0) {
        mNearPlaneRatio = glm::dot(approached - eye, cam->transform()->forward()) / cam->nearClip;
      } else {
        mNearPlaneRatio = glm::length(eye - approached) / nearDistance;
      }
      // Kept in local space so that the anchor moves and turns with the body.
      mForceAnchorLocal = transform()->InverseTransformPoint(target);
      // Needs the ratio set just above. This point is the origin from which MoveScale measures the
      // pointer's travel.
      mTouchPointWorld = PointerPoint(*cam);
      mTargetPointWorld = mTouchPointWorld;
    }
    Raise(OnTouchBegin);
    return;
  }
  // A release without a press has nothing to give back.
  if (mSaved && body) {
    body->drag = mOldDrag;
    body->angularDrag = mOldAngularDrag;
    body->useGravity = mOldUseGravity;
    if (IsOpenAntiShake && collider) collider->sharedMaterial = mOldPhysicMaterial;
  }
  // Cleared before OnTouchEnd, so a handler finds the drag over and the next press saves the
  // body's values afresh.
  mSaved = false;
  mOldPhysicMaterial.reset();
  mCurrentTouchID = kNoTouch;
  mIsDragging = false;
  Raise(OnTouchEnd);
}

void JXDragRigidBody::OnFixedStep() {
  if (!mIsDragging) return;
  auto* body = sceneObject()->GetComponent<engine::Rigidbody>();
  engine::Camera* cam = engine::Camera::Main();
  if (!body || !cam) return;
  // Rebuilt every step, so a moving camera shifts the goal even while the pointer rests.
  const Vec3 p = PointerPoint(*cam);
  // MoveScale works per axis: a pointer 3 units along x with a scale of 0.5 moves the goal 1.5,
  // and 0 locks the axis.
  mTargetPointWorld = mTouchPointWorld + (p - mTouchPointWorld) * MoveScale;
  const Vec3 anchor = transform()->TransformPoint(mForceAnchorLocal);
  const Vec3 offset = mTargetPointWorld - anchor;
  // The factor of mass cancels the division by mass in the Impulse and Force modes, so light and
  // heavy bodies answer a given offset alike.
  body->AddForceAtPosition(offset * Spring * body->mass, anchor, DragForceMode);
  if (OpenAngularLimit && glm::length(offset) < AngularLimitRadius) {
    const Vec3 w = body->angularVelocity();
    // With AngularDamping 15 and a step of 0.02 s, 30% of the spin goes per step. The clamp at 1
    // stops the spin at most; a larger factor would reverse it.
    const float k = std::clamp(AngularDamping * engine::Time::FixedDeltaTime(), 0.f, 1.f);
    body->SetAngularVelocity(w - w * k);
  }
  Raise(OnDragging);
}

void RegisterDragRigidBodyTypes() {
  // The message names must equal those the pointer-event source sends, and the field names those
  // used in documents.
  engine::Types::Register<JXDragRigidBody>("JXDragRigidBody")
      .Base<engine::Behaviour>()
      .Field("Drag", &JXDragRigidBody::Drag)
      .Field("AngularDrag", &JXDragRigidBody::AngularDrag)
      .Field("UseGravity", &JXDragRigidBody::UseGravity)
      .Field("IsCenter", &JXDragRigidBody::IsCenter)
      .Field("IsMassCenter", &JXDragRigidBody::IsMassCenter)
      .Field("Spring", &JXDragRigidBody::Spring)
      .Field("AngularLimitRadius", &JXDragRigidBody::AngularLimitRadius)
      .Field("AngularDamping", &JXDragRigidBody::AngularDamping)
      .Field("OpenAngularLimit", &JXDragRigidBody::OpenAngularLimit)
      .Field("Tag", &JXDragRigidBody::Tag)
      .Field("MoveScale", &JXDragRigidBody::MoveScale)
      .Field("ApproachDistance", &JXDragRigidBody::ApproachDistance)
      .Field("DragForceMode", &JXDragRigidBody::DragForceMode)
      .Field("IsOpenAntiShake", &JXDragRigidBody::IsOpenAntiShake)
      .Field("eventCamera", &JXDragRigidBody::eventCamera)
      .Message("OnPress", &JXDragRigidBody::OnPress)
      .Message("OnDrag", &JXDragRigidBody::OnDrag);
}

}  // namespace mossbay
