// GameUtils' vector arithmetic: component-wise products and quotients, component replacement
// and the three "trims" that scale a 4D vector by a sum, smallest or largest component.
// Stateless.
#pragma once

#include "engine/core/value_types.h"
#include "src/scripting/utils/game_utils_types.h"

namespace mossbay::GameUtils {

engine::Vec3 LuaVector3MulVector3(engine::Vec3 v1, engine::Vec3 v2);
engine::Vec4 VectorMulVector1st(engine::Vec4 v1, engine::Vec4 v2);
// Component-wise v1 / v2, where a zero component of v2 divides by 1 instead.
engine::Vec4 VectorDivVector1st(engine::Vec4 v1, engine::Vec4 v2);
// `old` with component t replaced by f; a t outside 0..3 answers old unchanged.
engine::Vec4 OnlySetVectorOne(float f, engine::Vec4 old, PointType t = PointType::x);
// (x, y, old.z, old.w).
engine::Vec4 OnlySetVectorXY(float x, float y, engine::Vec4 old);

// Which components a trim looks at.
struct TrimSelection {
  bool x = true, y = true, z = false, w = false;
};
// `old` divided by the sum of its selected components (signed); old itself when that sum is 0.
engine::Vec4 VectorTrim1(engine::Vec4 old, TrimSelection s = {});
// `old` divided by the smallest magnitude among its selected components; old itself when none
// is selected or that magnitude is 0.
engine::Vec4 VectorTrim2(engine::Vec4 old, TrimSelection s = {});
// As VectorTrim2 with the largest magnitude.
engine::Vec4 VectorTrim3(engine::Vec4 old, TrimSelection s = {});

}  // namespace mossbay::GameUtils
