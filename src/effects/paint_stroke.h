// Stroke spacing of the paint canvas: stamps evenly spaced along each segment of a stroke, the
// distance walked past the last stamp carried into the next segment.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/value_types.h"

namespace mossbay {

struct PaintStroke {
  std::vector<engine::Vec2> points;  // canvas pixels
  float remainder = 0;               // pixels walked since the last stamp

  void Reset() {
    points.clear();
    remainder = 0;
  }
  // Adds a stroke point and fills `stamps` with the stamp positions it produces: the point
  // itself when it starts the stroke, none when it repeats the last point. A spacing of 0
  // counts as 1.
  void Add(engine::Vec2 p, std::uint32_t spacing, std::vector<engine::Vec2>& stamps);
};

}  // namespace mossbay
