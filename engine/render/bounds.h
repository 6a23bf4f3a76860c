// An axis-aligned box in world or local space.
#pragma once

#include "engine/core/value_types.h"

namespace engine {

struct Bounds {
  Vec3 center{0};
  Vec3 extents{0};  // half the size

  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.f; }
  static Bounds FromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  void Encapsulate(Vec3 p);
  void Encapsulate(const Bounds& b);
  bool Contains(Vec3 p) const;
  bool Intersects(const Bounds& b) const;
  // The box around this one carried through `m` (its eight corners).
  Bounds Transformed(const Mat4& m) const;
  bool operator==(const Bounds&) const = default;
};

}  // namespace engine
