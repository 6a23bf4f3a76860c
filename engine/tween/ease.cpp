/*
 * Turns a time fraction into an eased fraction, either with tweeny's formula for a named ease or
 * by reading an AnimationCurve. Both overloads turn NaN into 0 and clamp the input before use. The
 * named one also forces the ends to exactly 0 and 1, whereas a curve may begin or end elsewhere.
 */
#include "engine/tween/ease.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

using E = tweeny::easing;

// The unnamed argument serves only to deduce Easing, whose static run is called. Easing from 0 to
// 1 makes the result the fraction itself.
template <class Easing>
float Run(const Easing&, float t) {
  return Easing::run(t, 0.f, 1.f);
}

}  // namespace

float EaseValue(Ease ease, float t) {
  // NaN is tested first because clamp would pass it through. An input of 1.7 becomes 1 and leaves
  // by the exact return below.
  t = std::isnan(t) ? 0.f : std::clamp(t, 0.f, 1.f);
  // The ends are exact whatever rounding a formula does on the way.
  if (t == 0.f) return 0.f;
  if (t == 1.f) return 1.f;
  // With no default label, a compiler can warn when a new ease has no case. A number outside the
  // enum drops to the final return.
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return Run(E::sinusoidalIn, t);
    case Ease::OutSine:
      return Run(E::sinusoidalOut, t);
    case Ease::InOutSine:
      return Run(E::sinusoidalInOut, t);
    case Ease::InQuad:
      return Run(E::quadraticIn, t);
    case Ease::OutQuad:
      return Run(E::quadraticOut, t);
    case Ease::InOutQuad:
      return Run(E::quadraticInOut, t);
    case Ease::InCubic:
      return Run(E::cubicIn, t);
    case Ease::OutCubic:
      return Run(E::cubicOut, t);
    case Ease::InOutCubic:
      return Run(E::cubicInOut, t);
    case Ease::InQuart:
      return Run(E::quarticIn, t);
    case Ease::OutQuart:
      return Run(E::quarticOut, t);
    case Ease::InOutQuart:
      return Run(E::quarticInOut, t);
    case Ease::InQuint:
      return Run(E::quinticIn, t);
    case Ease::OutQuint:
      return Run(E::quinticOut, t);
    case Ease::InOutQuint:
      return Run(E::quinticInOut, t);
    case Ease::InExpo:
      return Run(E::exponentialIn, t);
    case Ease::OutExpo:
      return Run(E::exponentialOut, t);
    case Ease::InOutExpo:
      return Run(E::exponentialInOut, t);
    case Ease::InCirc:
      return Run(E::circularIn, t);
    case Ease::OutCirc:
      return Run(E::circularOut, t);
    case Ease::InOutCirc:
      return Run(E::circularInOut, t);
    case Ease::InElastic:
      return Run(E::elasticIn, t);
    case Ease::OutElastic:
      return Run(E::elasticOut, t);
    case Ease::InOutElastic:
      return Run(E::elasticInOut, t);
    case Ease::InBack:
      return Run(E::backIn, t);
    case Ease::OutBack:
      return Run(E::backOut, t);
    case Ease::InOutBack:
      return Run(E::backInOut, t);
    case Ease::InBounce:
      return Run(E::bounceIn, t);
    case Ease::OutBounce:
      return Run(E::bounceOut, t);
    case Ease::InOutBounce:
      return Run(E::bounceInOut, t);
  }
  return t;
}

float EaseValue(const AnimationCurve& curve, float t) {
  if (std::isnan(t)) t = 0;
  const float v = curve.Evaluate(std::clamp(t, 0.f, 1.f));
  // Only a non-finite result is replaced; an overshoot such as 1.2 is kept.
  return std::isfinite(v) ? v : 0.f;
}

const char* EaseName(Ease ease) {
  // Indexed by the enum's number, so the order must match Ease. A surplus name would not compile,
  // but a missing one would leave a null pointer at the end.
  static const char* const kNames[kEaseCount] = {
      "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",    "OutQuad",
      "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",   "OutQuart",
      "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",    "OutExpo",
      "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic", "OutElastic",
      "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",  "OutBounce",
      "InOutBounce"};
  const int i = static_cast<int>(ease);
  // The enum is signed, so both bounds are checked: -1 and 31 give "Linear", in line with
  // EaseValue returning t for them.
  return i >= 0 && i < kEaseCount ? kNames[i] : "Linear";
}

}  // namespace engine
