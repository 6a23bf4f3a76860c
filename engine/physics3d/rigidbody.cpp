/*
 * Passes an object's velocities, forces and sleep requests on to the Bullet body that World3D
 * makes for it. Enabling registers with the world, which allocates body_; disabling or destroying
 * takes it away again, so methods that touch body_ check it for null first. Velocities and forces
 * act on the body at once, while pose reads and moves go through the transform only.
 */
#include "engine/physics3d/rigidbody.h"

#include "engine/core/scene_object.h"
#include "engine/physics3d/world3d.h"

namespace engine {

using phys3d::FromBt;
using phys3d::ToBt;

void Rigidbody::OnEnable() {
  World3D::Get().Add(this);
}
void Rigidbody::OnDisable() {
  // IfMade does not create a world during teardown. A repeated call, from OnDestroy or the
  // destructor, finds body_ null in Remove and ends there.
  if (World3D* w = World3D::IfMade()) w->Remove(this);
}
void Rigidbody::OnDestroy() {
  OnDisable();
}
Rigidbody::~Rigidbody() {
  OnDisable();
}

Vec3 Rigidbody::position() const {
  return transform()->position();
}
Quat Rigidbody::rotation() const {
  return transform()->rotation();
}

Vec3 Rigidbody::velocity() const {
  return body_ ? FromBt(body_->getLinearVelocity()) : Vec3(0);
}
void Rigidbody::SetVelocity(Vec3 v) {
  if (!body_ || !phys3d::Finite(v) || isKinematic) return;
  body_->setLinearVelocity(ToBt(v));
  // Bullet does not move a sleeping body, so the new velocity would have no effect until something
  // woke it.
  body_->activate(true);
}
Vec3 Rigidbody::angularVelocity() const {
  return body_ ? FromBt(body_->getAngularVelocity()) : Vec3(0);
}
void Rigidbody::SetAngularVelocity(Vec3 w) {
  if (!body_ || !phys3d::Finite(w) || isKinematic) return;
  body_->setAngularVelocity(ToBt(w));
  body_->activate(true);
}

Vec3 Rigidbody::worldCenterOfMass() const {
  Vec3 local = automaticCenterOfMass ? com_ : centerOfMass;
  // A non-finite custom centre falls back to com_, the centre the body itself uses.
  if (!phys3d::Finite(local)) local = com_;
  const Transform* t = transform();
  return t->position() + t->rotation() * local;
}

void Rigidbody::SetCenterOfMass(Vec3 local) {
  if (!phys3d::Finite(local)) return;
  centerOfMass = local;
  automaticCenterOfMass = false;
}

Vec3 Rigidbody::GetPointVelocity(Vec3 p) const {
  if (!body_ || !phys3d::Finite(p)) return Vec3(0);
  // Despite its name, Bullet's call takes an offset from the centre of mass in world axes. A spin
  // of (0, 0, 2) at offset (1, 0, 0) adds (0, 2, 0) to the linear velocity.
  return FromBt(body_->getVelocityInLocalPoint(ToBt(p - worldCenterOfMass())));
}

namespace {
float MassOf(const Rigidbody& rb) {
  return std::isfinite(rb.mass) ? std::clamp(rb.mass, 1e-4f, 1e6f) : 1.f;
}
}  // namespace

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
  if (!body_ || !phys3d::Finite(f) || isKinematic) return;
  body_->activate(true);
  switch (mode) {
    case ForceMode::Force:
      body_->applyCentralForce(ToBt(f));
      break;
    case ForceMode::Acceleration:
      // Bullet divides by the mass again: an acceleration of 3 on mass 2 goes in as force 6.
      body_->applyCentralForce(ToBt(f * MassOf(*this)));
      break;
    case ForceMode::Impulse:
      body_->applyCentralImpulse(ToBt(f));
      break;
    case ForceMode::VelocityChange:
      body_->applyCentralImpulse(ToBt(f * MassOf(*this)));
      break;
  }
}

void Rigidbody::AddRelativeForce(Vec3 f, ForceMode mode) {
  AddForce(transform()->TransformDirection(f), mode);
}

void Rigidbody::AddForceAtPosition(Vec3 f, Vec3 at, ForceMode mode) {
  if (!body_ || !phys3d::Finite(f) || !phys3d::Finite(at) || isKinematic) return;
  body_->activate(true);
  // Bullet wants the lever arm from the centre of mass, not the world point.
  btVector3 rel = ToBt(at - worldCenterOfMass());
  switch (mode) {
    case ForceMode::Force:
      body_->applyForce(ToBt(f), rel);
      break;
    case ForceMode::Acceleration:
      body_->applyForce(ToBt(f * MassOf(*this)), rel);
      break;
    case ForceMode::Impulse:
      body_->applyImpulse(ToBt(f), rel);
      break;
    case ForceMode::VelocityChange:
      body_->applyImpulse(ToBt(f * MassOf(*this)), rel);
      break;
  }
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  if (!body_ || !phys3d::Finite(torque) || isKinematic) return;
  body_->activate(true);
  btVector3 t = ToBt(torque);
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
    // Per unit of inertia: scale by the inertia tensor.
    btMatrix3x3 inv = body_->getInvInertiaTensorWorld();
    // Inverting the inverse tensor gives the inertia tensor, which cancels Bullet's own division.
    // With a zero determinant there is no inverse, and the torque goes in unscaled.
    if (inv.determinant() != 0) t = inv.inverse() * t;
  }
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
    body_->applyTorque(t);
  } else {
    body_->applyTorqueImpulse(t);
  }
}

void Rigidbody::MovePosition(Vec3 p) {
  if (phys3d::Finite(p)) transform()->SetPosition(p);
}
void Rigidbody::MoveRotation(Quat q) {
  // A zero quaternion has no direction to normalize and would give NaN.
  if (phys3d::Finite(q) && glm::length(q) > 0) transform()->SetRotation(glm::normalize(q));
}

bool Rigidbody::IsSleeping() const {
  return body_ && !body_->isActive();
}
void Rigidbody::WakeUp() {
  if (body_) body_->activate(true);
}
void Rigidbody::Sleep() {
  if (body_ && !isKinematic) body_->setActivationState(ISLAND_SLEEPING);
}

}  // namespace engine
