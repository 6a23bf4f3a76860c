/*
 * Fills ImGui's pointer fields from the first touch, or from the mouse when there are no touches.
 */
#include "engine/gui/gui_input.h"

#include <imgui.h>

#include "engine/input/input.h"
#include "engine/input/screen.h"

namespace engine::detail {

void FeedPointer(ImGuiIO& io) {
  const float height = io.DisplaySize.y;
  const auto& touches = Input::Touches();
  Vec2 position;
  bool down = false;
  if (!touches.empty()) {
    const Touch& t = touches.front();
    position = t.position;
    // An ended touch still gives its position, so the release lands where the finger lifted.
    down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    io.MouseDown[1] = io.MouseDown[2] = false;
  } else {
    position = Input::MousePosition();
    down = Input::GetMouseButton(0);
    io.MouseDown[1] = Input::GetMouseButton(1);
    io.MouseDown[2] = Input::GetMouseButton(2);
  }
  // Input measures y upwards: at height 1080, y 1000 becomes 80.
  io.MousePos = ImVec2(position.x, height - position.y);
  io.MouseDown[0] = down;
  const Vec2 wheel = Input::MouseScrollDelta();
  io.MouseWheel = wheel.y;
  io.MouseWheelH = wheel.x;
}

}  // namespace engine::detail
