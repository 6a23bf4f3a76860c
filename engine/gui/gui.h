// The engine's immediate-mode GUI, on Dear ImGui. Components add a drawer that issues widgets
// (gui_widgets.h) once per frame; after the cameras rendered, the GUI takes the frame's mouse
// and touches, runs the drawers, draws the gizmos of the frame where the debug tools are
// allowed, and draws everything over the screen, so the frame's screenshots show it. Without
// drawers or gizmos nothing of this runs.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class Gui {
 public:
  using DrawerId = int;

  // Drawers run in the order added. A drawer that throws is logged; the frame goes on. Main
  // thread.
  static DrawerId AddDrawer(std::function<void()> draw);
  static void RemoveDrawer(DrawerId id);
  static std::size_t DrawerCount();

  // The pointer (mouse or first touch) is over a GUI window, or a widget holds it.
  static bool PointerOverGui();
  // Frames the GUI has drawn so far (tests).
  static std::int64_t FramesDrawn();

  // Private to gui: makes sure the GUI draws over the coming frames.
  static void EnsureOverlay();

 private:
  Gui() = delete;
};

}  // namespace engine
