// Ray casters that let objects with colliders take pointer events as UI graphics do. Each sits
// on a camera's object and casts that camera's ray through the pointer: the 3D caster against
// 3D colliders, the 2D caster against 2D colliders lying in their own z planes. Their results
// join those of the graphic casters and are ordered with them (camera depth first, then
// sorting, then distance).
#pragma once

#include <vector>

#include "engine/render/ray.h"
#include "engine/ui/ray_caster.h"

namespace engine {

class Collider2D;

class PhysicsRaycaster : public RayCaster {
 public:
  int eventMask = ~0;  // layers that take events, within the camera's culling mask

  void Raycast(const PointerEventData& pointer, std::vector<RaycastResult>& out) override;
  Camera* eventCamera() const override;
  // The layers cast against: the event mask within the camera's culling mask.
  int finalEventMask() const;
};

class Physics2DRaycaster : public PhysicsRaycaster {
 public:
  void Raycast(const PointerEventData& pointer, std::vector<RaycastResult>& out) override;
};

struct RayHit2D {
  Collider2D* collider = nullptr;
  Vec3 point{0};
  float distance = 0;
};

// Every 2D collider the ray meets where it crosses the collider's own z plane, within the
// distance and mask, nearest first. A ray along z picks what it points at.
std::vector<RayHit2D> RayIntersectionAll2D(const Ray& ray, float distance, int layerMask);

void RegisterPointerPhysicsTypes();

}  // namespace engine
