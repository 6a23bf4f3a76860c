// The effects' scene queries answered by physics: 3D colliders (mesh hits with their texture
// coordinate) and 2D colliders met in their own z planes, within the layer mask. An object
// that has no collider at all is still found by its renderer's bounds, so plain sprites and
// meshes keep taking part.
#pragma once

#include "src/effects/effect_queries.h"

namespace mossbay {

class PhysicsQueries : public RendererBoundsQueries {
 public:
  std::vector<EffectRayHit> RaycastAll(const engine::Ray& ray, float maxDistance,
                                       std::int32_t layerMask) override;
};

}  // namespace mossbay
