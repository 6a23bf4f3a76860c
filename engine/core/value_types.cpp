/*
 * Keeps an animation curve's keys sorted by time and interpolates between the two around the
 * requested time.
 */
#include "engine/core/value_types.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  // Stable, so keys sharing a time keep their given order.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  keys_ = std::move(keys);
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0;
  // NaN compares false everywhere and would run past the last key.
  if (!(t > keys_.front().time)) return keys_.front().value;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                             [](float v, const Keyframe& k) { return v < k.time; });
  // The clamps above leave t strictly inside the range, so both neighbours exist.
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  float s = (t - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2,
        h11 = s3 - s2;
  // Tangents are slopes per unit of time, hence the factor dt. Halfway between values 0 and 4 with
  // flat tangents, h01 is 0.5 and the result 2.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
