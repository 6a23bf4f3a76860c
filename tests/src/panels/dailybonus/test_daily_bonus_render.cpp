#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/input/screen.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/render_context.h"
#include "engine/render/render_types.h"
#include "tests/src/panels/dailybonus/panel_fixture.h"

namespace mossbay::testing_dailybonus {
namespace {

struct Sample {
  const char* what;
  int x, y;  // screen pixels from the lower left
  engine::Color32 colour;
};

// The first day's calendar drawn on a 128 x 72 screen (a tenth of the template's 1280 x 720):
// the dimmed backdrop, the collectable first tile under its glow, the locked tiles in their own
// colour, and the title's row free of tiles.
TEST_F(DailyBonusPanelTest, CalendarFrameShowsTheCollectableTile) {
  if (!engine::RenderContext::Acquire()) {
    GTEST_SKIP() << "no GL ES 3 context: " << engine::RenderContext::FailureReason();
  }
  engine::RegisterRendererTypes();
  engine::Screen::SetSize(128, 72);
  auto* camera = engine::SceneObject::Create("Camera")->AddComponent<engine::Camera>();
  camera->backgroundColor = {0, 0, 0, 1};
  ASSERT_TRUE(Open());
  Run(3);
  auto shot = engine::FrameRenderer::CaptureScreen();
  ASSERT_TRUE(shot);
  // Tile i's centre is at x = 64 - 46 + 23 i, y = 40; its corner at (-8, +11) from there.
  const Sample samples[] = {
      {"backdrop corner", 1, 1, {36, 24, 31, 255}},
      {"first tile, under its glow", 18 - 8, 40 + 11, {0xFF, 0xF8, 0xD0, 255}},
      {"second tile, locked", 41 - 8, 40 + 11, {0xF3, 0xC6, 0xD6, 255}},
      {"fifth tile, locked", 110 - 8, 40 + 11, {0xF3, 0xC6, 0xD6, 255}},
      {"below the tiles", 29, 8, {36, 24, 31, 255}},
  };
  for (const Sample& s : samples) {
    const engine::Color32 got = shot->GetPixel(s.x, s.y);
    EXPECT_LE(
        std::abs(got.r - s.colour.r) + std::abs(got.g - s.colour.g) + std::abs(got.b - s.colour.b),
        24)
        << s.what << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b);
  }
}

}  // namespace
}  // namespace mossbay::testing_dailybonus
