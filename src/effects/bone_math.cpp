/*
 * Vector and quaternion helpers with a defined answer for degenerate input: a zero or non-finite
 * vector gives a zero vector, a zero angle or the identity rotation. Angles are returned and taken
 * in degrees.
 */
#include "src/effects/bone_math.h"

#include <glm/gtc/quaternion.hpp>

namespace mossbay::bones {

using engine::Quat;
using engine::Vec3;

namespace {
// SafeUnit compares this with a squared length, so vectors shorter than about 1e-6 count as zero.
constexpr float kTiny = 1e-12f;
constexpr float kDegrees = 57.29578f;
}  // namespace

Vec3 SafeUnit(Vec3 v) {
  if (!Finite(v)) return Vec3{0};
  const float len2 = glm::dot(v, v);
  return len2 > kTiny ? v / std::sqrt(len2) : Vec3{0};
}

float AngleBetween(Vec3 a, Vec3 b) {
  a = SafeUnit(a);
  b = SafeUnit(b);
  if (a == Vec3{0} || b == Vec3{0}) return 0;
  // Rounding can push the dot product just past 1, where acos gives NaN, hence the clamp.
  return std::acos(std::clamp(glm::dot(a, b), -1.f, 1.f)) * kDegrees;
}

Quat FromTo(Vec3 from, Vec3 to) {
  from = SafeUnit(from);
  to = SafeUnit(to);
  if (from == Vec3{0} || to == Vec3{0}) return Quat{1, 0, 0, 0};
  // The half-way form stays exact for small angles, where an arc-cosine form rounds to none.
  const float d = glm::dot(from, to);
  // Near opposite directions 1 + d and the cross product both vanish, so a half turn about an axis
  // perpendicular to from is used. The Y axis steps in when from lies along X.
  if (d < -0.999999f) {
    Vec3 axis = glm::cross(Vec3{1, 0, 0}, from);
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Vec3{0, 1, 0}, from);
    return glm::angleAxis(3.14159265f, glm::normalize(axis));
  }
  const Vec3 c = glm::cross(from, to);
  return glm::normalize(Quat{1 + d, c.x, c.y, c.z});
}

Quat Slerp(Quat a, Quat b, float t) {
  return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

Quat Nlerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  // b and -b are the same rotation; flipping the sign takes the shorter way.
  if (glm::dot(a, b) < 0) b = -b;
  const Quat q = a * (1 - t) + b * t;
  const float len = glm::length(q);
  return len > kTiny ? q / len : a;
}

float AngleBetween(Quat a, Quat b) {
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
  return 2 * std::acos(d) * kDegrees;
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  const float angle = AngleBetween(from, to);
  if (!(angle > 0) || !std::isfinite(maxDegrees)) return from;
  // With 90 degrees to go and a limit of 30, t is 1/3. A limit above the angle gives t over 1,
  // which Slerp clamps, so the turn ends at to without overshoot.
  return Slerp(from, to, std::max(0.f, maxDegrees) / angle);
}

}  // namespace mossbay::bones
