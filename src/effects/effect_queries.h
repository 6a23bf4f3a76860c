// The scene queries the effects ask: rays against what is in the scene, and whether a screen
// point lies on an object. The default answers through physics (physics_queries.h); objects
// without colliders are found by the renderer-bounds queries below, which test renderers'
// world bounds (a ray starting inside a box does not hit it) and, for mesh renderers, the
// mesh's triangles, which also give the texture coordinate of a hit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/value_types.h"
#include "engine/render/ray.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

namespace mossbay {

struct EffectRayHit {
  engine::SceneObject* object = nullptr;
  engine::Vec3 point{0};
  float distance = 0;
  engine::Vec2 uv{0};
  bool meshSurface = false;  // hit a mesh's own (non-convex) surface: uv is known
};

class EffectQueries {
 public:
  virtual ~EffectQueries() = default;
  // Every hit along the ray up to maxDistance on objects of the layers in layerMask, nearest
  // first.
  virtual std::vector<EffectRayHit> RaycastAll(const engine::Ray& ray, float maxDistance,
                                               std::int32_t layerMask) = 0;
  // Whether the ray of `camera` through the screen point (pixels) hits `target` anywhere along
  // it.
  virtual bool ScreenPointHits(const engine::Camera& camera, engine::Vec2 screen,
                               const engine::SceneObject& target);

  // The queries in use (the physics ones unless replaced).
  static EffectQueries& Current();
  // Replaces them; null restores the default.
  static void Install(std::unique_ptr<EffectQueries> queries);
};

// Renderers' world bounds and mesh triangles.
class RendererBoundsQueries : public EffectQueries {
 public:
  std::vector<EffectRayHit> RaycastAll(const engine::Ray& ray, float maxDistance,
                                       std::int32_t layerMask) override;
};

}  // namespace mossbay
