#include <gtest/gtest.h>

#include "engine/render/render_context.h"
#include "tests/engine/render/render_fixture.h"

namespace {

using render_test::RenderTest;

// The headless context is GL ES 3 and stays usable across engine runs.
TEST_F(RenderTest, HeadlessContextIsGlEs3AndOutlivesEngineRuns) {
  EXPECT_NE(engine::RenderContext::Describe().find("OpenGL ES 3"), std::string::npos)
      << engine::RenderContext::Describe();
  EXPECT_GE(engine::RenderContext::MaxTextureSize(), 2048);
  engine::Engine::Shutdown();
  engine::Engine::Init();
  EXPECT_TRUE(engine::RenderContext::Acquire());
}

// A camera with nothing to draw clears its view to the background colour.
TEST_F(RenderTest, CameraClearsTheScreenToItsBackground) {
  OrthoCamera({1, 0, 0, 1});
  auto shot = Frame();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width(), render_test::kSize);
  EXPECT_TRUE(render_test::Near(shot->GetPixel(0, 0), {255, 0, 0, 255}));
  EXPECT_TRUE(render_test::Near(shot->GetPixel(31, 31), {255, 0, 0, 255}));
}

}  // namespace
