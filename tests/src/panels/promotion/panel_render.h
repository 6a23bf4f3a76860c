// Rendering for the panel tests: a GL context (the test is skipped without one), a black
// camera and an overlay canvas on a small screen, and the frame read back.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/render_context.h"
#include "engine/render/render_types.h"
#include "engine/ui/canvas.h"
#include "tests/engine/ui/ui_fixture.h"

namespace promotion_panel_test {

// False (and the test skipped by the caller) when the machine has no GL ES context.
inline bool StartRendering(int width, int height) {
  if (!engine::RenderContext::Acquire()) return false;
  engine::RegisterRendererTypes();
  engine::Screen::SetSize(width, height);
  auto* cam = engine::SceneObject::Create("Camera")->AddComponent<engine::Camera>();
  cam->transform()->SetPosition({0, 0, -10});
  cam->orthographic = true;
  cam->orthographicSize = 1;
  cam->backgroundColor = {0, 0, 0, 1};
  return true;
}

inline engine::Canvas* Overlay() {
  return engine::SceneObject::CreateUi("Canvas")->AddComponent<engine::Canvas>();
}

inline std::shared_ptr<engine::Texture> Capture() {
  return engine::FrameRenderer::CaptureScreen();
}

}  // namespace promotion_panel_test
