// Fixture for render tests: a fresh engine over a tiny screen, skipped when the machine offers
// no EGL display. Frames read back as textures for exact and tolerant pixel checks.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/assets/texture.h"
#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/render_context.h"
#include "engine/render/render_types.h"
#include "tests/support/engine_fixture.h"

namespace render_test {

constexpr int kSize = 32;

class RenderTest : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    if (!engine::RenderContext::Acquire())
      GTEST_SKIP() << "no EGL display or GL ES 3 context on this machine: "
                   << engine::RenderContext::FailureReason();
    engine::RegisterRendererTypes();
    engine::Screen::SetSize(kSize, kSize);
  }

  // An orthographic camera at z = -10 looking along +z, showing 2 x 2 world units on the
  // 32 x 32 screen (16 pixels per unit), clearing to `background`.
  engine::Camera* OrthoCamera(engine::Color background = {0, 0, 0, 1}, float depth = 0,
                              const char* name = "Camera") {
    auto* o = engine::SceneObject::Create(name);
    o->transform()->SetPosition({0, 0, -10});
    auto* cam = o->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 1;
    cam->backgroundColor = background;
    cam->depth = depth;
    return cam;
  }

  // Runs one frame and answers the screen.
  std::shared_ptr<engine::Texture> Frame() {
    Frames(1);
    auto shot = engine::FrameRenderer::CaptureScreen();
    EXPECT_TRUE(shot);
    return shot;
  }
};

// A texture filled with one colour, sampled without blending between pixels.
inline std::shared_ptr<engine::Texture> SolidTexture(int w, int h, engine::Color32 c) {
  auto t = engine::Texture::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel(x, y, c);
  t->SetFilter(engine::TextureFilter::Point);
  return t;
}

// Each channel within `tolerance` of the expected one.
inline ::testing::AssertionResult Near(engine::Color32 got, engine::Color32 want,
                                       int tolerance = 2) {
  auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
  if (close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b) && close(got.a, want.a))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a)
         << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << ","
         << int(want.a) << ")";
}

}  // namespace render_test
