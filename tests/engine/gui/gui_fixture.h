// Fixture for GUI tests: a fresh engine over a small screen with input sampled every frame and
// a camera clearing to black, skipped when the machine offers no EGL display.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/render_context.h"
#include "engine/render/render_types.h"
#include "tests/support/engine_fixture.h"

namespace gui_test {

class GuiTest : public testing_support::EngineTest {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 180;

  void SetUp() override {
    EngineTest::SetUp();
    if (!engine::RenderContext::Acquire())
      GTEST_SKIP() << "no EGL display or GL ES 3 context on this machine: "
                   << engine::RenderContext::FailureReason();
    engine::RegisterRendererTypes();
    engine::Screen::SetSize(kWidth, kHeight);
    engine::Input::Install();
    auto* o = engine::SceneObject::Create("Camera");
    o->transform()->SetPosition({0, 0, -10});
    camera = o->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 1;
    camera->backgroundColor = {0, 0, 0, 1};
    camera->sceneObject()->SetTag(engine::Camera::kMainTag);
  }

  // Schedules an input script; positions in it are engine screen pixels (from the bottom).
  void Script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(engine::Input::LoadScript(text, &error)) << error;
  }

  // A click (press, then release a frame later) at GUI pixels (from the top-left corner).
  std::string ClickAt(int firstFrame, float x, float guiY) {
    const float y = kHeight - guiY;
    return "{\"frame\": " + std::to_string(firstFrame) +
           ", \"type\": \"mouseDown\", \"x\": " + std::to_string(x) +
           ", \"y\": " + std::to_string(y) + "}, {\"frame\": " + std::to_string(firstFrame + 1) +
           ", \"type\": \"mouseUp\", \"x\": " + std::to_string(x) +
           ", \"y\": " + std::to_string(y) + "}";
  }

  engine::Camera* camera = nullptr;
};

}  // namespace gui_test
