#include "src/bridge/math/qz_utils_math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <set>
#include <string>

#include "engine/input/screen.h"
#include "tests/support/engine_fixture.h"

namespace mossbay {
namespace {

// The table sine drops fractions of a degree and keeps the sign of negative angles.
TEST(QZUtilsMathTest, TableSineUsesWholeDegrees) {
  struct Case {
    float angle;
    float expected;
  };
  for (const Case& c : {Case{30.9f, 0.5f}, Case{-30.9f, -0.5f}, Case{-90, -1}, Case{450, 1},
                        Case{0, 0}, Case{1, 0.01745f}, Case{2, 0.0349f}, Case{359, -0.01745f},
                        Case{-359.5f, 0.01745f}, Case{720, 0},
                        // Beyond the int range: 3e9 degrees is 120 degrees past whole turns.
                        Case{3e9f, 0.86603f}, Case{-3e9f, -0.86603f}}) {
    EXPECT_FLOAT_EQ(QZUtils::HighPerformanceSin(c.angle), c.expected) << c.angle;
  }
  EXPECT_FLOAT_EQ(QZUtils::HighPerformanceCos(0), 1);
  EXPECT_FLOAT_EQ(QZUtils::HighPerformanceCos(90), 0);
  EXPECT_FLOAT_EQ(QZUtils::HighPerformanceCos(-180), -1);
  EXPECT_TRUE(std::isnan(QZUtils::HighPerformanceSin(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_TRUE(std::isnan(QZUtils::HighPerformanceSin(std::numeric_limits<float>::infinity())));
}

// The fast square root is an approximation within 0.2 %, exact only at 0.
TEST(QZUtilsMathTest, FastSquareRootIsCloseButNotExact) {
  EXPECT_EQ(QZUtils::Sqrt(0), 0.f);
  EXPECT_EQ(QZUtils::Sqrt(-0.f), 0.f);
  EXPECT_NE(QZUtils::Sqrt(4), 2.f);
  EXPECT_NEAR(QZUtils::Sqrt(4), 2.f, 2.f * 0.002f);
  for (float x = 1e-4f; x < 1e8f; x *= 1.37f) {
    EXPECT_NEAR(QZUtils::Sqrt(x) / std::sqrt(x), 1.f, 0.002f) << x;
  }
}

// Inside the range the value stands; past a limit it overshoots along a quarter sine, by at
// most |bufferFactor| of the range.
TEST(QZUtilsMathTest, SpringyClampOvershootsBoundedly) {
  struct Case {
    float value, min, max, buffer, damping, expected;
  };
  const float pi = std::numbers::pi_v<float>;
  for (const Case& c : {
           Case{5, 0, 10, 0.2f, 2, 5},
           Case{12, 0, 10, 0.2f, 2, 10 + std::sin(0.1f * pi / 2) * 10 * 0.2f},
           Case{-2, 0, 10, 0.2f, 2, 0 - std::sin(0.1f * pi / 2) * 10 * 0.2f},
           Case{-1000, 0, 10, 0.2f, 2, -2}, Case{1000, 0, 10, 0.2f, 2, 12},
           Case{12, 0, 10, -0.2f, 2, 10 + std::sin(0.1f * pi / 2) * 10 * 0.2f},
           Case{10.0005f, 0, 10, 0.2f, 2, 10},  // within 0.001 of the limit
           Case{30, 0, 10, 0.2f, 2, 12},        // overshoot of damping ranges reaches the cap
       }) {
    EXPECT_FLOAT_EQ(QZUtils::Clamp(c.value, c.min, c.max, c.buffer, c.damping), c.expected)
        << c.value;
  }
  EXPECT_FLOAT_EQ(QZUtils::Clamp(12, 0, 10, 0.2f), 10 + std::sin(0.1f * pi / 2) * 2);
}

void ExpectColor(const engine::Color& got, const engine::Color& want, const std::string& what) {
  EXPECT_FLOAT_EQ(got.r, want.r) << what;
  EXPECT_FLOAT_EQ(got.g, want.g) << what;
  EXPECT_FLOAT_EQ(got.b, want.b) << what;
  EXPECT_FLOAT_EQ(got.a, want.a) << what;
}

// Hues map to full-saturation colours by sector; negative hues mirror.
TEST(QZUtilsMathTest, HueToColour) {
  struct Case {
    int hue;
    engine::Color expected;
  };
  for (const Case& c : {
           Case{0, {1, 0, 0, 1}},
           Case{360, {1, 0, 0, 1}},
           Case{120, {0, 1, 0, 1}},
           Case{-120, {0, 1, 0, 1}},
           Case{-30, {1, 0.5f, 0, 1}},
           Case{30, {1, 0.5f, 0, 1}},
           Case{90, {0.5f, 1, 0, 1}},
           Case{180, {0, 1, 1, 1}},
           Case{240, {0, 0, 1, 1}},
           Case{300, {1, 0, 1, 1}},
           Case{330, {1, 0, 0.5f, 1}},
           // The smallest int has no absolute value; its remainder 128 is used.
           Case{INT_MIN, {0, 1, 8.f / 60, 1}},
       }) {
    ExpectColor(QZUtils::Hue2RGB(c.hue), c.expected, std::to_string(c.hue));
  }
  EXPECT_FLOAT_EQ(QZUtils::Hue2RGB(60, 0.25f).a, 0.25f);
}

// The hue of a colour, and the round trip from every whole hue.
TEST(QZUtilsMathTest, ColourToHue) {
  struct Case {
    engine::Color color;
    float expected;
  };
  for (const Case& c : {Case{{0, 0, 1, 1}, 240}, Case{{1, 0, 1, 1}, 300}, Case{{1, 0, 0, 1}, 0},
                        Case{{0.5f, 0.5f, 0.5f, 1}, 0}, Case{{0, 1, 0, 0}, 120},
                        Case{{1, 0, 0.5f, 1}, 330}, Case{{1, 0.5f, 0, 1}, 30}}) {
    EXPECT_FLOAT_EQ(QZUtils::RGB2Hue(c.color), c.expected);
  }
  for (int h = 0; h < 360; ++h) {
    const float back = QZUtils::RGB2Hue(QZUtils::Hue2RGB(h));
    EXPECT_GE(back, 0.f);
    EXPECT_LT(back, 360.f);
    EXPECT_NEAR(back, static_cast<float>(h), 1e-3f) << h;
  }
}

// Uniform over [0, count); an empty range gives 0 instead of failing.
TEST(QZUtilsMathTest, RandomIntStaysInRange) {
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = QZUtils::RandomInt(5);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 5);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(QZUtils::RandomInt(1), 0);
  EXPECT_EQ(QZUtils::RandomInt(0), 0);
  EXPECT_EQ(QZUtils::RandomInt(-3), 0);
}

class QZUtilsClockTest : public testing_support::EngineTest {};

// The local date and time come from the wall clock and its zone offset.
TEST_F(QZUtilsClockTest, LocalDateTexts) {
  struct Case {
    std::int64_t millis;
    int offsetMinutes;
    const char* ymdhms;
  };
  for (const Case& c : {
           Case{1709251198000, 0, "20240229235958"},
           Case{1709251198999, 0, "20240229235958"},  // parts of a second are dropped
           Case{1709251198000, 60, "20240301005958"},
           Case{1672533000000, -60, "20221231233000"},
           Case{0, 0, "19700101000000"},
           Case{-1000, 0, "19691231235959"},
       }) {
    wallClock->Set(c.millis, c.offsetMinutes);
    EXPECT_EQ(QZUtils::GetSystemYMDHMS(), c.ymdhms) << c.millis;
    EXPECT_EQ(QZUtils::GetSystemYMD(), std::string(c.ymdhms, 8)) << c.millis;
  }
}

// Density-independent pixels scale by dpi / 160; an unknown density changes nothing.
TEST_F(QZUtilsClockTest, DensityConversions) {
  engine::Screen::SetDpi(320);
  EXPECT_FLOAT_EQ(QZUtils::Dp2Pixel(10.f), 20.f);
  EXPECT_FLOAT_EQ(QZUtils::Pixel2Dp(20.f), 10.f);
  EXPECT_EQ(QZUtils::Dp2Pixel(engine::Vec2(1, 2)), engine::Vec2(2, 4));
  EXPECT_EQ(QZUtils::Pixel2Dp(engine::Vec3(2, 4, 6)), engine::Vec3(1, 2, 3));
  engine::Screen::SetDpi(240);
  EXPECT_FLOAT_EQ(QZUtils::Dp2Pixel(2.f), 3.f);
  engine::Screen::SetDpi(0);
  EXPECT_FLOAT_EQ(QZUtils::Dp2Pixel(7.f), 7.f);
  EXPECT_FLOAT_EQ(QZUtils::Pixel2Dp(7.f), 7.f);
  EXPECT_EQ(QZUtils::Pixel2Dp(engine::Vec2(3, 4)), engine::Vec2(3, 4));
  EXPECT_EQ(QZUtils::Dp2Pixel(engine::Vec3(3, 4, 5)), engine::Vec3(3, 4, 5));
}

}  // namespace
}  // namespace mossbay
