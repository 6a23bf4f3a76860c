/*
 * Ties a 3D collider to the physics world, which it joins when enabled and leaves when disabled,
 * destroyed or deleted, and answers bounds and ray queries for it alone.
 */
#include "engine/physics3d/collider.h"

#include "engine/core/scene_object.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/world3d.h"

namespace engine {

std::shared_ptr<PhysicMaterial> PhysicMaterial::Create(float friction, float bounciness) {
  auto m = std::make_shared<PhysicMaterial>();
  m->dynamicFriction = m->staticFriction = friction;
  m->bounciness = bounciness;
  return m;
}

void Collider::OnEnable() {
  World3D::Get().Add(this);
}
void Collider::OnDisable() {
  // May run again from OnDestroy and the destructor, so Remove has to accept a collider that has
  // already left. IfMade keeps teardown from creating a world.
  if (World3D* w = World3D::IfMade()) w->Remove(this);
}
void Collider::OnDestroy() {
  OnDisable();
}
Collider::~Collider() {
  OnDisable();
}

void Collider::AppendSettings(std::vector<float>& out) const {
  out.push_back(isTrigger ? 1.f : 0.f);
  // Minus one stands for no material.
  out.push_back(sharedMaterial ? sharedMaterial->dynamicFriction : -1.f);
  out.push_back(sharedMaterial ? sharedMaterial->bounciness : -1.f);
  AppendShape(out);
}

Bounds Collider::bounds() const {
  World3D* w = World3D::IfMade();
  if (!w || !shape_) return {};
  w->Sync();
  // Checked again because the sync may have dropped the shape.
  if (!shape_) return {};
  const Transform* t = transform();
  btTransform at = phys3d::Pose(t->position(), t->rotation()) *
                   btTransform(btQuaternion::getIdentity(), phys3d::ToBt(centre_));
  btVector3 lo, hi;
  shape_->getAabb(at, lo, hi);
  return Bounds::FromMinMax(phys3d::FromBt(lo), phys3d::FromBt(hi));
}

bool Collider::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance) const {
  // Other colliders in front don't block the ray.
  for (const RaycastHit& h : Physics::RaycastAll(ray, maxDistance, Physics::kAllLayers)) {
    if (h.collider == this) {
      if (hit) *hit = h;
      return true;
    }
  }
  if (hit) *hit = {};
  return false;
}

}  // namespace engine
