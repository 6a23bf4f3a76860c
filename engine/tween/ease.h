// The standard eases (the classic closed-form in/out families) and custom curves. An ease maps
// the fraction of a cycle, 0..1, to the fraction of the way from the start to the end value;
// overshooting eases (back, elastic) leave 0..1 in between.
#pragma once

#include <cstdint>

#include "engine/core/value_types.h"

namespace engine {

// Numbered as documents and scripts store them.
enum class Ease : std::int32_t {
  Linear = 0,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The eased fraction; t is clamped to 0..1 (NaN counts as 0), an unknown ease is linear.
float EaseValue(Ease ease, float t);
// The curve read over 0..1 (its keys' times are the fractions); NaN gives the value at 0.
float EaseValue(const AnimationCurve& curve, float t);

const char* EaseName(Ease ease);

}  // namespace engine
