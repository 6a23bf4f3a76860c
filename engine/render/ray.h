// A ray: an origin and a unit direction.
#pragma once

#include <glm/geometric.hpp>

#include "engine/core/value_types.h"

namespace engine {

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  Ray() = default;
  Ray(Vec3 o, Vec3 d) : origin(o), direction(glm::length(d) > 0 ? glm::normalize(d) : d) {}
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
