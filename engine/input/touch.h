// A finger on the screen as sampled for one frame.
#pragma once

#include "engine/core/value_types.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// Positions are screen pixels with the origin at the bottom-left corner, y up.
struct Touch {
  int fingerId = -1;
  TouchPhase phase = TouchPhase::Canceled;
  Vec2 position{0};
  Vec2 deltaPosition{0};  // movement during this frame
  float deltaTime = 0;    // seconds since this touch last changed (0 on the frame it began)
  int tapCount = 0;       // 1 for a single tap, 2 for a quick second tap at the same place...
};

}  // namespace engine
