/*
 * Gathers what a ray meets from three sources, 3D colliders, 2D colliders and renderer bounds,
 * into one list sorted by distance.
 */
#include "src/effects/physics_queries.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/physics3d.h"
#include "engine/pointer_physics/physics_raycasters.h"

namespace mossbay {

std::vector<EffectRayHit> PhysicsQueries::RaycastAll(const engine::Ray& ray, float maxDistance,
                                                     std::int32_t layerMask) {
  std::vector<EffectRayHit> hits;
  // NaN needs its own test because it compares false with everything; infinity passes and is
  // capped by the min below.
  if (std::isnan(maxDistance) || maxDistance < 0) return hits;
  const float reach = std::min(maxDistance, engine::Physics::kMaxDistance);
  for (const engine::RaycastHit& h : engine::Physics::RaycastAll(ray, reach, layerMask)) {
    EffectRayHit hit;
    hit.object = h.collider->sceneObject();
    hit.point = h.point;
    hit.distance = h.distance;
    hit.meshSurface = h.triangleIndex >= 0;
    hit.uv = h.textureCoord;
    hits.push_back(hit);
  }
  for (const engine::RayHit2D& h : engine::RayIntersectionAll2D(ray, reach, layerMask)) {
    EffectRayHit hit;
    hit.object = h.collider->sceneObject();
    hit.point = h.point;
    hit.distance = h.distance;
    hits.push_back(hit);
  }
  for (const EffectRayHit& h : RendererBoundsQueries::RaycastAll(ray, maxDistance, layerMask)) {
    // An object with either kind of collider is left to the physics results, so it is not listed
    // twice, nor found by its bounds when the ray misses its collider.
    if (!h.object->GetComponent<engine::Collider>() &&
        !h.object->GetComponent<engine::Collider2D>())
      hits.push_back(h);
  }
  // Stable, so hits at equal distance stay in the order 3D, 2D, bounds.
  std::stable_sort(hits.begin(), hits.end(), [](const EffectRayHit& a, const EffectRayHit& b) {
    return a.distance < b.distance;
  });
  return hits;
}

}  // namespace mossbay
