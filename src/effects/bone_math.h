// Rotation helpers shared by the bone-chain and spring-bone components. Degenerate input (zero
// or non-finite vectors) gives the identity or zero rather than NaN, so a bad rig stays put.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/value_types.h"

namespace mossbay::bones {

inline bool Finite(engine::Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool Finite(engine::Quat q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}
inline float Clamp01(float t) {
  return std::isfinite(t) ? std::clamp(t, 0.f, 1.f) : 0.f;
}

// The unit vector along v; zero for a zero or non-finite v.
engine::Vec3 SafeUnit(engine::Vec3 v);
// Degrees between two directions; 0 when either is zero.
float AngleBetween(engine::Vec3 a, engine::Vec3 b);
// The shortest rotation turning direction `from` onto `to`; identity when either is zero.
engine::Quat FromTo(engine::Vec3 from, engine::Vec3 to);
// Spherical interpolation by t clamped to 0..1.
engine::Quat Slerp(engine::Quat a, engine::Quat b, float t);
// Normalised linear interpolation by t clamped to 0..1, the short way round.
engine::Quat Nlerp(engine::Quat a, engine::Quat b, float t);
// Degrees between two rotations.
float AngleBetween(engine::Quat a, engine::Quat b);
// `from` turned towards `to` by at most maxDegrees.
engine::Quat RotateTowards(engine::Quat from, engine::Quat to, float maxDegrees);

}  // namespace mossbay::bones
