// Rendering in the frame: after the late updates every enabled camera renders by depth, then
// the frame's screenshots are written and unused GPU copies are swept. Render plugs itself into
// the frame the first time a camera or renderer is enabled.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/assets/texture.h"

namespace engine {

class Camera;

struct RenderStats {
  int drawCalls = 0;  // of the last frame (or camera render), all cameras
  int batchedSprites = 0;
};

class FrameRenderer {
 public:
  // Adds the frame's rendering step once per run.
  static void Install();
  // Every enabled camera by depth. The frame calls it.
  static void RenderFrame();
  // One camera into its target, its hooks included.
  static void RenderCamera(Camera& camera);

  // The screen's pixels as they are now (after the last frame), or null without a context.
  static std::shared_ptr<Texture> CaptureScreen();
  // Writes frame `frame` (counting from 1) as a PNG file once it has rendered; false when the
  // frame is already past. Writing failures are logged.
  static bool RequestScreenshot(std::int64_t frame, std::filesystem::path file);

  static const RenderStats& Stats();

  // A pass drawn over the screen after every camera and before the frame's screenshots (the
  // UI's overlay canvases). `camerasRendered`: whether a camera drew this frame.
  static void SetOverlayPass(void (*pass)(bool camerasRendered));
  // Draws over the screen after the overlay pass and before the frame's screenshots are taken
  // (the immediate-mode GUI and gizmos, so they sit above the UI); in the order added. Main thread.
  static int AddOverlay(std::function<void()> draw);
  static void RemoveOverlay(int id);

 private:
  FrameRenderer() = delete;
};

}  // namespace engine
