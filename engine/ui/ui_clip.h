// Clipping of triangles to an axis-aligned rectangle of canvas space, texture coordinates and
// colours interpolated along the cut edges.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine {

// Appends to `out` the parts of triangle (a, b, c) inside `clip` (x and y only), as a fan.
void ClipTriangle(const BatchVertex& a, const BatchVertex& b, const BatchVertex& c,
                  const Rect& clip, std::vector<BatchVertex>& outVertices,
                  std::vector<std::uint32_t>& outIndices);

}  // namespace engine
