// Fast-math, colour, random, date and density helpers of QZUtils. Stateless apart from the sine
// table (filled on first use) and the random generator. Main thread only.
#pragma once

#include <string>

#include "engine/core/value_types.h"

namespace mossbay::QZUtils {

// sin of whole degrees from a table rounded to five decimals; the fraction of a degree is
// dropped (truncated toward zero). NaN for a non-finite angle.
float HighPerformanceSin(float angle);
// HighPerformanceSin(angle + 90).
float HighPerformanceCos(float angle);
// One-step inverse-square-root approximation times x (about 0.2 % off); exactly 0 for 0.
float Sqrt(float x);
// `value` clamped to [min, max], but allowed past a limit by up to |bufferFactor| of the range,
// approaching that along a quarter sine as the overshoot grows to `damping` ranges.
float Clamp(float value, float min, float max, float bufferFactor, float damping = 2);
// Full-saturation colour of `hue` degrees; negative hues mirror (-30 acts as 30).
engine::Color Hue2RGB(int hue, float alpha = 1);
// Hue of the colour's red, green and blue in [0, 360); alpha is ignored.
float RGB2Hue(const engine::Color& color);
// Uniform integer in [0, count); 0 when count is not above 0.
int RandomInt(int count);
// Local time now as "yyyyMMddHHmmss" / "yyyyMMdd", from the engine's wall clock.
std::string GetSystemYMDHMS();
std::string GetSystemYMD();

// Density-independent pixels (160 per inch) to pixels at the screen's density, and back.
// An unknown density (0) leaves the value unchanged.
float Dp2Pixel(float value);
engine::Vec2 Dp2Pixel(engine::Vec2 value);
engine::Vec3 Dp2Pixel(engine::Vec3 value);
float Pixel2Dp(float value);
engine::Vec2 Pixel2Dp(engine::Vec2 value);
engine::Vec3 Pixel2Dp(engine::Vec3 value);

}  // namespace mossbay::QZUtils
