// Private to physics2d: turning collider outlines into Box2D shapes that Box2D accepts. Box2D
// aborts on degenerate polygons, so every piece is checked here first.
#pragma once

#include <array>
#include <vector>

#include "engine/core/value_types.h"

namespace engine::phys2d {

using Triangle = std::array<Vec2, 3>;

// Shortest edge and smallest area a piece may have.
constexpr float kMinEdge = 0.005f;
constexpr float kMinArea = 1e-5f;

// A triangle Box2D can take: finite corners, edges and area above the minimums.
bool UsableTriangle(const Triangle& t);
// A convex polygon of 3 to 8 corners Box2D can take (box corners, for instance).
bool UsableConvex(const std::vector<Vec2>& corners);
// The triangles of a simple polygon (either winding), by ear clipping; unusable pieces and
// non-finite points are dropped, so a degenerate outline gives fewer or no triangles.
std::vector<Triangle> Triangulate(const std::vector<Vec2>& outline);
// Consecutive point pairs of a chain, without non-finite points or too-short segments.
std::vector<std::array<Vec2, 2>> Segments(const std::vector<Vec2>& chain);

}  // namespace engine::phys2d
