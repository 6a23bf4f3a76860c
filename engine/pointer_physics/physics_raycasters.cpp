/*
 * Casts a camera's ray through the pointer and turns each collider met into a RaycastResult
 * appended to the caller's list. Both Raycast methods give up if the camera on their object is
 * missing or inactive or the pointer is outside its viewport. The 3D one asks the physics world
 * directly. The 2D world has no depth, so RayIntersectionAll2D gathers candidates with flat
 * queries and then tests each in its own z plane.
 */
#include "engine/pointer_physics/physics_raycasters.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/physics3d.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sorting_layers.h"

namespace engine {
namespace {

// The camera's ray through the pointer and how far it reaches; false when the pointer lies
// outside the camera's viewport.
bool PointerRay(const Camera& cam, Vec2 position, Ray* ray, float* distance) {
  if (!cam.pixelRect().Contains(position)) return false;
  *ray = cam.ScreenPointToRay(Vec3(position, 0));
  *distance = std::max(0.0f, cam.farClip - cam.nearClip);
  // An infinite clip distance falls back to the longest cast the physics allows.
  if (!std::isfinite(*distance)) *distance = Physics::kMaxDistance;
  return true;
}

}  // namespace

Camera* PhysicsRaycaster::eventCamera() const {
  return sceneObject()->GetComponent<Camera>();
}

int PhysicsRaycaster::finalEventMask() const {
  Camera* cam = eventCamera();
  // A layer must be in both masks: 0110 and 0011 leave 0010. Without a camera the event mask
  // stands alone.
  return cam ? (cam->cullingMask & eventMask) : eventMask;
}

void PhysicsRaycaster::Raycast(const PointerEventData& pointer, std::vector<RaycastResult>& out) {
  Camera* cam = eventCamera();
  Ray ray;
  float distance = 0;
  if (!cam || !cam->IsActiveAndEnabled() || !PointerRay(*cam, pointer.position, &ray, &distance))
    return;
  const std::vector<RaycastHit> hits = Physics::RaycastAll(ray, distance, finalEventMask());
  for (std::size_t i = 0; i < hits.size(); ++i) {
    const RaycastHit& h = hits[i];
    RaycastResult r;
    r.object = h.collider->sceneObject();
    r.module = this;
    r.distance = h.distance;
    r.depth = 0;
    r.worldPosition = h.point;
    r.screenPosition = pointer.position;
    out.push_back(r);
  }
}

void Physics2DRaycaster::Raycast(const PointerEventData& pointer, std::vector<RaycastResult>& out) {
  Camera* cam = eventCamera();
  Ray ray;
  float distance = 0;
  if (!cam || !cam->IsActiveAndEnabled() || !PointerRay(*cam, pointer.position, &ray, &distance))
    return;
  for (const RayHit2D& h : RayIntersectionAll2D(ray, distance, finalEventMask())) {
    RaycastResult r;
    SceneObject* o = h.collider->sceneObject();
    r.object = o;
    r.module = this;
    r.distance = h.distance;
    // Sprites in front by their sorting take the pointer first, as they are drawn on top.
    if (auto* renderer = o->GetComponent<Renderer>()) {
      r.sortingLayer = SortingLayers::OrderOf(renderer->sortingLayerName());
      r.sortingOrder = renderer->sortingOrder();
    }
    r.worldPosition = h.point;
    r.screenPosition = pointer.position;
    out.push_back(r);
  }
}

std::vector<RayHit2D> RayIntersectionAll2D(const Ray& ray, float distance, int layerMask) {
  std::vector<RayHit2D> hits;
  if (!std::isfinite(distance) || distance < 0) distance = Physics2D::kMaxDistance;
  distance = std::min(distance, Physics2D::kMaxDistance);
  const Vec2 origin(ray.origin), flat(ray.direction);
  // Candidates: what lies under the start and what the ray's shadow on the plane crosses; each
  // is then met in its own z plane.
  std::vector<Collider2D*> candidates = Physics2D::OverlapPointAll(origin, layerMask);
  const float flatLength = glm::length(flat);
  if (flatLength > 1e-6f) {
    for (const RaycastHit2D& h :
         Physics2D::RaycastAll(origin, flat / flatLength, flatLength * distance, layerMask)) {
      if (std::find(candidates.begin(), candidates.end(), h.collider) == candidates.end())
        candidates.push_back(h.collider);
    }
  }
  for (Collider2D* c : candidates) {
    const float z = c->transform()->position().z;
    float t = 0;
    if (std::abs(ray.direction.z) > 1e-6f) {
      // From z = -10 with a direction z of 0.8, a collider at z = 0 is met at t = 12.5.
      t = (z - ray.origin.z) / ray.direction.z;
    } else if (std::abs(z - ray.origin.z) > 1e-4f) {
      continue;  // a ray parallel to the plane, off it
    }
    if (t < 0 || t > distance) continue;
    const Vec3 p = ray.GetPoint(t);
    // The shadow may cross a collider that the ray passes at another depth, so the point where it
    // meets the plane decides.
    if (!c->OverlapPoint(Vec2(p))) continue;
    hits.push_back({c, p, t});
  }
  // Stable, so hits at equal distance keep the order in which they were found.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RayHit2D& a, const RayHit2D& b) { return a.distance < b.distance; });
  return hits;
}

}  // namespace engine
