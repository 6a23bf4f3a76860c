/*
 * Compares floats with a tolerance, scales vectors, finds directions and draws random numbers. All
 * draws go through FreshDraw, which seeds a new generator from GetRandomSeed, so no generator
 * state is shared between calls. Random0_1 and NumberRange::Get both draw a whole number from 0 to
 * 100, which limits them to 101 steps.
 */
#include "src/scripting/utils/game_utils_numbers.h"

#include <sys/random.h>

#include <cerrno>
#include <cmath>
#include <random>
#include <utility>

#include "engine/core/time.h"
#include "src/scripting/utils/game_utils_objects.h"

namespace mossbay::GameUtils {

namespace {

// One draw of a generator seeded afresh, uniform in [0, bound).
std::int32_t FreshDraw(std::int32_t bound) {
  std::mt19937 generator{static_cast<std::uint32_t>(NumberRange::GetRandomSeed())};
  // bound must be at least 1, otherwise the distribution's limits are reversed; RandomInt
  // therefore answers 0 itself.
  return std::uniform_int_distribution<std::int32_t>{0, bound - 1}(generator);
}

}  // namespace

bool FloatEquals(float a, float b) {
  return std::fabs(a - b) <= 0.5f * engine::Time::FixedDeltaTime();
}

bool CompareAbs(float num, float reference) {
  if (reference > 0 && num > reference) return true;
  if (reference < 0 && num < reference) return true;
  return FloatEquals(reference, 0);
}

engine::Vec2 GetDrawScaleMatch(engine::Vec2 tarVec, engine::Vec2 nowVec, engine::Vec2 vecBase) {
  // Only x sets the factor: 200 over 100 turns a base of (3, 4) into (6, 8). nowVec.x must not be
  // 0.
  const float k = tarVec.x / nowVec.x;
  return {k * vecBase.x, k * vecBase.y};
}

float Random0_1() {
  return static_cast<float>(FreshDraw(101)) / 100.f;
}

std::optional<int> RandomInt(int number) {
  if (number < 0) return std::nullopt;
  if (number == 0) return 0;
  return FreshDraw(number);
}

engine::Vec2 GetRad2D(const engine::Transform* go1, const engine::Transform* go2) {
  if (!go1 || !go2) return engine::Vec2{0};
  // go1 is brought into go2's parent space because localPosition is expressed there too.
  const engine::Vec3 p = World2Location(go2, go1->position());
  const engine::Vec2 v = engine::Vec2{p} - engine::Vec2{go2->localPosition()};
  const float length = glm::length(v);
  // Too short to give a direction: the angle to (1, 0) counts as 0.
  if (!(length > 1e-7f)) return {1, 0};
  return v / length;
}

NumberRange::NumberRange(float min, float max)
    : m_min(min < 0 ? 0 : min), m_max(max < 0 ? 0 : max) {
  FixMaxAndMin();
}

float NumberRange::Get() {
  // The fields are public and may have been changed since construction. For 2 to 4, a draw of 25
  // gives 2.5.
  FixMaxAndMin();
  return m_min + (m_max - m_min) * static_cast<float>(FreshDraw(101)) / 100.f;
}

void NumberRange::FixMaxAndMin() {
  if (m_min > m_max) std::swap(m_min, m_max);
}

std::int32_t NumberRange::GetRandomSeed() {
  unsigned char bytes[4] = {};
  std::size_t got = 0;
  while (got < sizeof bytes) {
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
    // continues after what it has.
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (errno != EINTR) {
      // No getrandom on this kernel: the standard library's device reads the same pool.
      const std::uint32_t r = std::random_device{}();
      for (unsigned char& b : bytes) b = static_cast<unsigned char>(r >> (8 * (&b - bytes)));
      break;
    }
  }
  // Bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513.
  const std::uint32_t u = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                          std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
  return static_cast<std::int32_t>(u);
}

}  // namespace mossbay::GameUtils
