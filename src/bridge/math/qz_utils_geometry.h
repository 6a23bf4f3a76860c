// 2D polygon, segment and angle geometry of QZUtils. Stateless.
#pragma once

#include <span>
#include <vector>

#include "engine/core/value_types.h"

namespace mossbay::QZUtils {

// Even-odd rule; an empty polygon holds no point.
bool IsPointInPoly(engine::Vec2 point, std::span<const engine::Vec2> polygon);
// True when the point's foot on the line a-b falls on the segment (a itself excluded): then
// `closest` is that foot and `distance` the distance to it. Otherwise false, with the nearer
// end (b on a tie) and the distance to it.
bool ClosestPointOnLine(engine::Vec2 a, engine::Vec2 b, engine::Vec2 point, engine::Vec2& closest,
                        float& distance);
// Zero when p lies on the line through start and end; the sign tells the side.
float IsPointOnLine(engine::Vec2 p, engine::Vec2 start, engine::Vec2 end);
// Intersection of the infinite lines p1p2 and p3p4; parallel lines give non-finite coordinates.
engine::Vec2 CalcLineIntersection(engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 p3,
                                  engine::Vec2 p4);
// Signed angle in degrees from `from` to `to`, counter-clockwise positive; parallel gives 0,
// anti-parallel -180, and a zero vector 0. The 3D form ignores z.
float CalcIncludedAngle(engine::Vec2 from, engine::Vec2 to);
float CalcIncludedAngle(engine::Vec3 from, engine::Vec3 to);
// Drops points nearly collinear with their neighbours (cross product below `optimization`),
// walking the closed ring once. `result` is replaced; an empty input gives an empty result.
void OptimizePolygon(std::span<const engine::Vec2> points, std::vector<engine::Vec2>& result,
                     float optimization = 1);

}  // namespace mossbay::QZUtils
