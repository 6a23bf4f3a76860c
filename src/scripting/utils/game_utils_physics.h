// GameUtils' collider and picking helpers: box collider sizes, camera rays that test whether a
// target is hit, the best-seen candidate of a viewer (nine rays, then hits, distance and a
// random tie break), the 2D screen-point test and the pointer on a UI rectangle's plane.
// The 3D tests are named "2D" because the mini-games use them on flat scenes. Main thread only.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/physics2d/physics2d.h"

namespace engine {
class Camera;
}

namespace mossbay::GameUtils {

// The size of the object's box collider (the 2D one's, z 0, with is2D), times the object's
// local scale with mulScale; the zero vector for a null object. An object without that collider
// is a caller error (thrown, so a script sees a Lua error).
engine::Vec3 GetBoxColliderSize(const engine::SceneObject* go, bool mulScale = false,
                                bool is2D = false);

// Whether any 3D hit along the camera's ray through toRay's screen position (or a world
// point's) belongs to target's object; the main camera for null. False for a null target or
// toRay, or without any camera.
bool RayCastHit2D(const engine::SceneObject* target, const engine::SceneObject* toRay,
                  const engine::Camera* camera = nullptr);
bool RayCastHit2D(const engine::SceneObject* target, engine::Vec3 toRayWorldPosition,
                  const engine::Camera* camera = nullptr);
// The same with the ray cut to `distance` and limited to the single layer named `mask` (an
// unknown name tests layer 31 only).
bool RayCastHit2D(const engine::SceneObject* target, const engine::SceneObject* toRay,
                  std::string_view mask, float distance = 1000,
                  const engine::Camera* camera = nullptr);

constexpr float kRaycastDiffusionLength = 100;

// Keeps the best candidate of one search: most ray hits, then nearest, ties collected.
struct RaycastHitInfo {
  engine::SceneObject* object = nullptr;
  int hitNumber = 0;
  float centerDistance = 0;
  std::vector<engine::SceneObject*> equalTo;
  void SetNew(engine::SceneObject* obj, int hits, float distance);
  // The best, or one of those tied with it, chosen at random; null when there is none. The best
  // joins the tied list each call.
  engine::SceneObject* GetRaycastHitBest();
};

// The candidate that the nine rays around viewTo (a grid of width by height in its own space,
// 100 for sizes of 0 or less) see best; null when none is hit. viewTo itself is skipped with
// ignoreToRay.
engine::SceneObject* UtilRaycastHitBest2D(const std::vector<engine::SceneObject*>& list,
                                          const engine::SceneObject* viewTo, float width = 100,
                                          float height = 100, bool ignoreToRay = true);

// A 2D physics ray from the camera ray's origin along its direction (both in x and y): whether
// its first hit (or, with rayCastAll, the first of the hits within 1000 that belongs to go) is
// go's. `hit` is emptied first, then holds that hit.
bool IsScreenPointHitGameObject2D(engine::Vec3 screenPoint, const engine::SceneObject* go,
                                  const engine::Camera* camera, engine::RaycastHit2D* hit,
                                  bool rayCastAll = false);

// The world point of the pointer (the mouse, or the first touch) on the plane of `rect`, seen
// through the main camera; the zero vector for a null rect or when it cannot be projected.
engine::Vec3 GetCurrentMousePosition(const engine::Transform* rect);

}  // namespace mossbay::GameUtils
