// GameUtils' number helpers: tolerant float comparison, a uniform scale factor, fresh-seeded
// random numbers, the direction between two objects, and the random range record NumberRange.
// Each random operation seeds a new generator from the system's cryptographic random source.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/transform.h"
#include "engine/core/value_types.h"

namespace mossbay::GameUtils {

// |a - b| within half the engine's fixed physics time step.
bool FloatEquals(float a, float b);
// num beyond a positive reference (above) or a negative one (below); for a reference of about 0
// (FloatEquals), true.
bool CompareAbs(float num, float reference);
// vecBase scaled by tarVec.x / nowVec.x, one factor for both components.
engine::Vec2 GetDrawScaleMatch(engine::Vec2 tarVec, engine::Vec2 nowVec, engine::Vec2 vecBase);
// k / 100 for k uniform in 0 to 100 inclusive.
float Random0_1();
// Uniform in 0 to number - 1; 0 for 0; none for a negative number.
std::optional<int> RandomInt(int number);
// Unit vector from go2 to go1 in go2's parent space (x and y only); (1, 0) when they coincide,
// zero when either is null.
engine::Vec2 GetRad2D(const engine::Transform* go1, const engine::Transform* go2);

// A random range. The two-value constructor raises negative values to 0 and orders the two.
struct NumberRange {
  float m_min = 0;
  float m_max = 0;

  NumberRange() = default;
  NumberRange(float min, float max);

  // Orders min and max, then min + (max - min) * k / 100 with k uniform in 0 to 100 inclusive.
  float Get();
  // Swaps min and max when min is greater.
  void FixMaxAndMin();
  // 4 bytes of the system's cryptographic random source as a little-endian signed integer.
  static std::int32_t GetRandomSeed();
};

}  // namespace mossbay::GameUtils
