/*
 * Grows, tests and transforms axis-aligned boxes stored as a centre and half-sizes; boxes that
 * merely touch count as intersecting.
 */
#include "engine/render/bounds.h"

#include <glm/common.hpp>

namespace engine {

void Bounds::Encapsulate(Vec3 p) {
  *this = FromMinMax(glm::min(min(), p), glm::max(max(), p));
}

void Bounds::Encapsulate(const Bounds& b) {
  *this = FromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
}

bool Bounds::Contains(Vec3 p) const {
  const Vec3 lo = min(), hi = max();
  return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& b) const {
  const Vec3 d = glm::abs(center - b.center), e = extents + b.extents;
  return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

Bounds Bounds::Transformed(const Mat4& m) const {
  // Arvo's method: the new extents are the absolute matrix applied to the old.
  const Vec3 c = Vec3(m * Vec4(center, 1));
  Vec3 e(0);
  for (int i = 0; i < 3; ++i) {
    // glm indexes by column first, so m[j][i] is row i. Half-sizes of 1 turned 45 degrees about z
    // become about 1.41 in x and y.
    for (int j = 0; j < 3; ++j) e[i] += std::abs(m[j][i]) * extents[j];
  }
  return {c, e};
}

}  // namespace engine
