/*
 * Gives scripts access to a body that World2D creates, owns and destroys; enabling registers the
 * component and disabling takes it out again. While there is no body, reads fall back to the
 * transform or to zero, and forces and velocities are dropped. Angles are degrees on the outside
 * and radians in Box2D, converted here. Moves either set a target on a kinematic body or write the
 * transform, which the next sync carries into the world.
 */
#include "engine/physics2d/rigidbody2d.h"

#include <glm/gtc/constants.hpp>

#include "engine/core/scene_object.h"
#include "engine/physics2d/world2d.h"

namespace engine {

using phys2d::FromB2;
using phys2d::ToB2;

namespace {
constexpr float kDegrees = 180.f / glm::pi<float>();
}

void Rigidbody2D::OnEnable() {
  World2D::Get().Add(this);
}
void Rigidbody2D::OnDisable() {
  // Disabling, destruction and the destructor all come here; Remove returns at once when body_ is
  // already null, so repeated calls do no harm. IfMade avoids creating a world just to leave it.
  if (World2D* w = World2D::IfMade()) w->Remove(this);
}
void Rigidbody2D::OnDestroy() {
  OnDisable();
}
Rigidbody2D::~Rigidbody2D() {
  OnDisable();
}

Vec2 Rigidbody2D::position() const {
  if (body_) return FromB2(body_->GetPosition());
  return Vec2(transform()->position());
}

float Rigidbody2D::rotation() const {
  // Box2D does not wrap its angle, so a body that keeps turning can read beyond 360; without a
  // body the result stays within -180 to 180.
  return (body_ ? body_->GetAngle() : phys2d::AngleOf(transform()->rotation())) * kDegrees;
}

Vec2 Rigidbody2D::velocity() const {
  return body_ ? FromB2(body_->GetLinearVelocity()) : Vec2(0);
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  if (body_ && phys2d::Finite(v)) body_->SetLinearVelocity(ToB2(v));
}

float Rigidbody2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kDegrees : 0.f;
}

void Rigidbody2D::SetAngularVelocity(float w) {
  if (body_ && std::isfinite(w)) body_->SetAngularVelocity(w / kDegrees);
}

Vec2 Rigidbody2D::worldCenterOfMass() const {
  return body_ ? FromB2(body_->GetWorldCenter()) : position();
}

void Rigidbody2D::AddForce(Vec2 f, ForceMode2D mode) {
  if (!body_ || !phys2d::Finite(f)) return;
  if (mode == ForceMode2D::Impulse) {
    body_->ApplyLinearImpulseToCenter(ToB2(f), true);
  } else {
    body_->ApplyForceToCenter(ToB2(f), true);
  }
}

void Rigidbody2D::AddForceAtPosition(Vec2 f, Vec2 at, ForceMode2D mode) {
  if (!body_ || !phys2d::Finite(f) || !phys2d::Finite(at)) return;
  if (mode == ForceMode2D::Impulse) {
    body_->ApplyLinearImpulse(ToB2(f), ToB2(at), true);
  } else {
    body_->ApplyForce(ToB2(f), ToB2(at), true);
  }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!body_ || !std::isfinite(torque)) return;
  if (mode == ForceMode2D::Impulse) {
    body_->ApplyAngularImpulse(torque, true);
  } else {
    body_->ApplyTorque(torque, true);
  }
}

void Rigidbody2D::MovePosition(Vec2 p) {
  if (!phys2d::Finite(p)) return;
  if (bodyType == BodyType2D::Kinematic && body_) {
    hasMoveTarget_ = true;
    moveTarget_ = p;
    return;
  }
  Transform* t = transform();
  // Keeps the depth, which the simulation does not use. The changed transform revision makes the
  // next sync teleport the body.
  t->SetPosition(Vec3(p, t->position().z));
}

void Rigidbody2D::MoveRotation(float degrees) {
  if (!std::isfinite(degrees)) return;
  if (bodyType == BodyType2D::Kinematic && body_) {
    hasMoveRotation_ = true;
    moveRotation_ = degrees / kDegrees;
    return;
  }
  Transform* t = transform();
  float now = phys2d::AngleOf(t->rotation());
  // Turns by the difference about the world z axis, so any tilt out of the plane is kept: from 30
  // to 90 degrees it applies a turn of 60.
  t->SetRotation(glm::angleAxis(degrees / kDegrees - now, Vec3(0, 0, 1)) * t->rotation());
}

bool Rigidbody2D::IsAwake() const {
  return body_ && body_->IsAwake();
}
void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}
void Rigidbody2D::Sleep() {
  if (body_) body_->SetAwake(false);
}

}  // namespace engine
