#include "src/scripting/utils/game_utils_vectors.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace mossbay::GameUtils {

namespace {

using engine::Vec4;

// The magnitudes of the selected components folded with `pick`; none when nothing is selected.
template <class Pick>
std::optional<float> SelectedMagnitude(Vec4 v, TrimSelection s, Pick pick) {
  const bool selected[4] = {s.x, s.y, s.z, s.w};
  std::optional<float> m;
  for (int k = 0; k < 4; ++k) {
    if (!selected[k]) continue;
    const float a = std::fabs(v[k]);
    m = m ? pick(*m, a) : a;
  }
  return m;
}

// A zero divisor would fill the vector with infinities or NaN, which then spread into whatever
// transform the script writes it to; the vector stays as it was instead.
Vec4 DivideBy(Vec4 old, std::optional<float> m) {
  if (!m || *m == 0) return old;
  return old / *m;
}

}  // namespace

engine::Vec3 LuaVector3MulVector3(engine::Vec3 v1, engine::Vec3 v2) {
  return v1 * v2;
}

Vec4 VectorMulVector1st(Vec4 v1, Vec4 v2) {
  return v1 * v2;
}

Vec4 VectorDivVector1st(Vec4 v1, Vec4 v2) {
  for (int k = 0; k < 4; ++k) {
    if (v2[k] == 0) v2[k] = 1;
  }
  return v1 / v2;
}

Vec4 OnlySetVectorOne(float f, Vec4 old, PointType t) {
  const auto index = static_cast<std::int32_t>(t);
  if (index >= 0 && index <= 3) old[index] = f;
  return old;
}

Vec4 OnlySetVectorXY(float x, float y, Vec4 old) {
  return {x, y, old.z, old.w};
}

Vec4 VectorTrim1(Vec4 old, TrimSelection s) {
  const float sum = (s.x ? old.x : 0) + (s.y ? old.y : 0) + (s.z ? old.z : 0) + (s.w ? old.w : 0);
  return sum == 0 ? old : old / sum;
}

Vec4 VectorTrim2(Vec4 old, TrimSelection s) {
  return DivideBy(old, SelectedMagnitude(old, s, [](float a, float b) { return std::min(a, b); }));
}

Vec4 VectorTrim3(Vec4 old, TrimSelection s) {
  return DivideBy(old, SelectedMagnitude(old, s, [](float a, float b) { return std::max(a, b); }));
}

}  // namespace mossbay::GameUtils
