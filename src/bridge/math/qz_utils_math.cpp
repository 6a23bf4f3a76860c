/*
 * Gathers small numeric helpers: table trigonometry, an approximate root, an elastic clamp, hue
 * conversion, random integers, clock text and density scaling. The sine table and the random
 * generator are built on first use and live until the program ends. The cosine reads the sine
 * table through a shift of 90 degrees, and the density calls test for a zero density before they
 * ask for a factor.
 */
#include "src/bridge/math/qz_utils_math.h"

#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <random>

#include "engine/core/time.h"
#include "engine/input/screen.h"

namespace mossbay::QZUtils {

namespace {

// s_sin_values: sin(i degrees) rounded to five decimals.
const std::array<float, 360>& SinValues() {
  static const std::array<float, 360> table = [] {
    std::array<float, 360> out{};
    for (int i = 0; i < 360; ++i) {
      const double s = std::sin(i * std::numbers::pi / 180.0);
      // Rounding in double removes the residue of pi, so the entry for 180 is exactly 0 and
      // HighPerformanceCos(90) is too.
      out[i] = static_cast<float>(std::round(s * 100000.0) / 100000.0);
    }
    return out;
  }();
  return table;
}

std::mt19937& Random() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

float ToPixelFactor() {
  return engine::Screen::Dpi() / 160.f;
}
// Divides by the density, so callers must rule out 0 first.
float ToDpFactor() {
  return 160.f / engine::Screen::Dpi();
}

}  // namespace

float HighPerformanceSin(float angle) {
  // Without this the remainder would be NaN, and converting NaN to int is undefined.
  if (!std::isfinite(angle)) return std::numeric_limits<float>::quiet_NaN();
  // fmod of the truncated angle is exact and keeps the sign, like an integer remainder, but
  // also holds for angles beyond the int range.
  const int r = static_cast<int>(std::fmod(std::trunc(angle), 360.f));
  // r lies in -359..359, and sine is odd, so a negative angle reads the mirrored entry: -30.7
  // becomes -30 and gives -0.5.
  return r >= 0 ? SinValues()[r] : -SinValues()[-r];
}

float HighPerformanceCos(float angle) {
  return HighPerformanceSin(angle + 90);
}

float Sqrt(float x) {
  if (x == 0) return 0;
  const auto i = std::bit_cast<std::int32_t>(x);
  // Unsigned arithmetic wraps where the signed form would overflow for negative inputs.
  const std::uint32_t bits = 0x5F375A86u - static_cast<std::uint32_t>(i >> 1);
  // The shift halves the exponent and the subtraction negates it, which yields a first guess at
  // 1/sqrt(x). The next line refines it with one Newton step, and x times 1/sqrt(x) is the root.
  float y = std::bit_cast<float>(bits);
  y = y * (1.5f - 0.5f * x * y * y);
  return x * y;
}

float Clamp(float value, float min, float max, float bufferFactor, float damping) {
  float c = value;
  if (c < min) {
    c = min;
  } else if (c > max) {
    c = max;
  }
  const float d = value - c;
  if (std::fabs(d) <= 0.001f) return c;
  const float range = std::fabs(max - min);
  // With limits 0 and 10, bufferFactor 0.5 and damping 2, a value of 15 overshoots by 5: 5 / 10 /
  // 2 is 0.25, its quarter sine about 0.383, the push about 1.91 and the result 11.91. From 30
  // upward the result stays at 15. Equal limits make the range 0, and with a positive damping the
  // push is then 0.
  const float s =
      std::sin(std::fmin(1.f, (std::fabs(d) / range) / damping) * std::numbers::pi_v<float> / 2);
  const float push = s * range * std::fabs(bufferFactor);
  return d > 0 ? c + push : c - push;
}

engine::Color Hue2RGB(int hue, float alpha) {
  // The remainder first: |INT_MIN| does not exist.
  const int h = std::abs(hue % 360);
  const int sector = h / 60;
  // In each 60-degree sector one channel ramps while the others stay at 0 or 1. Hue 90 is sector 1
  // with f = 0.5, giving (0.5, 1, 0).
  const float f = static_cast<float>(h % 60) / 60.f;
  const float q = 1 - f;
  switch (sector) {
    case 0:
      return {1, f, 0, alpha};
    case 1:
      return {q, 1, 0, alpha};
    case 2:
      return {0, 1, f, alpha};
    case 3:
      return {0, q, 1, alpha};
    case 4:
      return {f, 0, 1, alpha};
    default:
      return {1, 0, q, alpha};
  }
}

float RGB2Hue(const engine::Color& color) {
  const float r = color.r, g = color.g, b = color.b;
  const float max = std::fmax(r, std::fmax(g, b));
  const float min = std::fmin(r, std::fmin(g, b));
  // A grey colour has three equal channels and so ends here, which keeps the divisions below from
  // meeting a zero spread.
  if (max == r && g >= b) return max == min ? 0.f : 60 * (g - b) / (max - min);
  // With g below b the term is negative, and 360 brings it back into range: (1, 0, 0.5) gives -30
  // + 360 = 330.
  if (max == r) return 60 * (g - b) / (max - min) + 360;
  if (max == g) return 60 * (b - r) / (max - min) + 120;
  return 60 * (r - g) / (max - min) + 240;
}

int RandomInt(int count) {
  if (count <= 0) return 0;
  // The distribution includes both of its bounds, hence count - 1.
  return std::uniform_int_distribution<int>(0, count - 1)(Random());
}

std::string GetSystemYMDHMS() {
  // One reading supplies all the fields, so they cannot straddle a change of second.
  const engine::LocalCalendarTime t = engine::Time::WallLocalNow();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return buffer;
}

std::string GetSystemYMD() {
  const engine::LocalCalendarTime t = engine::Time::WallLocalNow();
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", t.year, t.month, t.day);
  return buffer;
}

float Dp2Pixel(float value) {
  // At 320 dots per inch the factor is 2, so 10 becomes 20, and Pixel2Dp turns 20 back into 10.
  return engine::Screen::Dpi() == 0 ? value : value * ToPixelFactor();
}
engine::Vec2 Dp2Pixel(engine::Vec2 value) {
  return engine::Screen::Dpi() == 0 ? value : value * ToPixelFactor();
}
engine::Vec3 Dp2Pixel(engine::Vec3 value) {
  return engine::Screen::Dpi() == 0 ? value : value * ToPixelFactor();
}
float Pixel2Dp(float value) {
  return engine::Screen::Dpi() == 0 ? value : value * ToDpFactor();
}
engine::Vec2 Pixel2Dp(engine::Vec2 value) {
  return engine::Screen::Dpi() == 0 ? value : value * ToDpFactor();
}
engine::Vec3 Pixel2Dp(engine::Vec3 value) {
  return engine::Screen::Dpi() == 0 ? value : value * ToDpFactor();
}

}  // namespace mossbay::QZUtils
