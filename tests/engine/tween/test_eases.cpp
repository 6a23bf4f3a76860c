/*
 * Compares the library's eases with formulas written out separately, then checks properties that
 * need no formula: symmetry, clamping and the fallback for unknown values. A table pairs an ease
 * with its closed form, and one loop samples both at the same times. InOut eases without a row,
 * such as InOutExpo, are covered by the symmetry test. The last test reads a custom curve through
 * the same EaseValue call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/tween/ease.h"

namespace {

using engine::Ease;
using engine::EaseValue;

constexpr float kPi = 3.14159265358979f;

// The textbook closed forms, written out here independently of the library.
float Bounce(float t) {
  // The four parabolas share the factor 7.5625 = 2.75 * 2.75, so this first one reaches 1 at t = 1
  // / 2.75. Each later arc is shifted to its own middle and is back at 1 at its edges: the second
  // gives 0.25 + 0.75 there.
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

struct Case {
  Ease ease;
  // A plain function pointer can hold Bounce as well as the lambdas below, which convert to it
  // because they capture nothing.
  float (*closed)(float);
};

const Case kCases[] = {
    {Ease::Linear, [](float t) { return t; }},
    {Ease::InSine, [](float t) { return 1 - std::cos(t * kPi / 2); }},
    {Ease::OutSine, [](float t) { return std::sin(t * kPi / 2); }},
    {Ease::InOutSine, [](float t) { return -(std::cos(kPi * t) - 1) / 2; }},
    {Ease::InQuad, [](float t) { return t * t; }},
    {Ease::OutQuad, [](float t) { return 1 - (1 - t) * (1 - t); }},
    {Ease::InOutQuad,
     [](float t) { return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2; }},
    {Ease::InCubic, [](float t) { return t * t * t; }},
    {Ease::OutCubic, [](float t) { return 1 - std::pow(1 - t, 3.f); }},
    {Ease::InOutCubic,
     [](float t) { return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2; }},
    {Ease::InQuart, [](float t) { return std::pow(t, 4.f); }},
    {Ease::OutQuart, [](float t) { return 1 - std::pow(1 - t, 4.f); }},
    {Ease::InQuint, [](float t) { return std::pow(t, 5.f); }},
    {Ease::OutQuint, [](float t) { return 1 - std::pow(1 - t, 5.f); }},
    {Ease::InExpo, [](float t) { return std::pow(2.f, 10 * t - 10); }},
    {Ease::OutExpo, [](float t) { return 1 - std::pow(2.f, -10 * t); }},
    {Ease::InCirc, [](float t) { return 1 - std::sqrt(1 - t * t); }},
    {Ease::OutCirc, [](float t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
    {Ease::InBack, [](float t) { return 2.70158f * t * t * t - 1.70158f * t * t; }},
    {Ease::OutBack,
     [](float t) { return 1 + 2.70158f * std::pow(t - 1, 3.f) + 1.70158f * std::pow(t - 1, 2.f); }},
    {Ease::OutBounce, Bounce},
    {Ease::InBounce, [](float t) { return 1 - Bounce(1 - t); }},
    {Ease::OutElastic,
     [](float t) {
       return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
     }},
};

TEST(Eases, MatchTheClosedFormsAndHitBothEnds) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(engine::EaseName(c.ease));
    // The ends are compared exactly with 0 and 1, not with the closed form, which can miss them:
    // InExpo's formula gives 2^-10, about 0.001, at t = 0.
    EXPECT_EQ(EaseValue(c.ease, 0), 0.f);
    EXPECT_EQ(EaseValue(c.ease, 1), 1.f);
    for (float t : {0.1f, 0.25f, 0.5f, 0.75f, 0.9f}) {
      EXPECT_NEAR(EaseValue(c.ease, t), c.closed(t), 2e-3f) << "t = " << t;
    }
  }
}

TEST(Eases, InOutEasesAreSymmetricAroundTheMiddle) {
  for (Ease e :
       {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint,
        Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack, Ease::InOutBounce, Ease::InOutElastic}) {
    SCOPED_TRACE(engine::EaseName(e));
    EXPECT_NEAR(EaseValue(e, 0.5f), 0.5f, 1e-3f);
    // Points equally far from the middle must add up to 1: InOutQuad gives 0.18 at 0.3 and 0.82 at
    // 0.7.
    EXPECT_NEAR(EaseValue(e, 0.3f) + EaseValue(e, 0.7f), 1.f, 2e-3f);
  }
}

TEST(Eases, OutOfRangeInputsAreClampedAndUnknownEasesAreLinear) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN has no place in the range and counts as 0; without clamping, the next two inputs would
  // square to 9 and 49.
  EXPECT_EQ(EaseValue(Ease::OutBack, nan), 0.f);
  EXPECT_EQ(EaseValue(Ease::InQuad, -3), 0.f);
  EXPECT_EQ(EaseValue(Ease::InQuad, 7), 1.f);
  EXPECT_EQ(EaseValue(static_cast<Ease>(999), 0.25f), 0.25f);
}

TEST(Eases, CustomCurveIsReadOverTheUnitRange) {
  // Rises to 1 at the middle and comes back: a flat-tangent bump.
  engine::AnimationCurve bump({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
  EXPECT_FLOAT_EQ(EaseValue(bump, 0.5f), 1.f);
  EXPECT_FLOAT_EQ(EaseValue(bump, 0.25f), 0.5f);  // Hermite with flat tangents: 3s^2 - 2s^3
  // 2 is clamped to 1, where the last key holds 0.
  EXPECT_FLOAT_EQ(EaseValue(bump, 2.f), 0.f);
  EXPECT_FLOAT_EQ(EaseValue(bump, std::numeric_limits<float>::quiet_NaN()), 0.f);
  EXPECT_FLOAT_EQ(EaseValue(engine::AnimationCurve{}, 0.5f), 0.f);
}

}  // namespace
