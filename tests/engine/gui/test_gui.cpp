/*
 * Runs GUI drawers in real frames and checks their clicks, pixels, scrolling and drags. Drawers
 * capture the test's variables by reference: they read requests from them and store results there,
 * which the test examines after Frames() returns. Window rectangles count y from the top, while
 * scripts and captured pixels count from the bottom, so one is 180 minus the other.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/time.h"
#include "engine/gui/gui.h"
#include "engine/gui/gui_widgets.h"
#include "tests/engine/gui/gui_fixture.h"

namespace gui_test {
namespace {

using engine::Color;
using engine::Rect;
using engine::Vec2;
namespace gui = engine::gui;

const gui::Style kRedWindow{Color{1, 1, 1, 1}, Color{1, 0, 0, 1}, 0};

TEST_F(GuiTest, ButtonsAnswerClicksAndTouchesFromAnInputScript) {
  std::vector<std::int64_t> pressedAt;
  engine::Gui::AddDrawer([&] {
    gui::BeginWindow("W", Rect{10, 10, 200, 100}, kRedWindow);
    if (gui::Button("Press", Vec2{80, 40})) pressedAt.push_back(engine::Time::FrameCount());
    gui::EndWindow();
  });
  // ClickAt turns GUI y 30 into script y 150, which the touch uses directly. Presses come in
  // frames 2 and 6 and releases in 3 and 7; the button answers on the release, hence {3, 7}.
  Script("[" + ClickAt(2, 50, 30) +
         ", {\"frame\": 6, \"type\": \"touchDown\", \"finger\": 0, \"x\": 40, \"y\": 150}"
         ", {\"frame\": 7, \"type\": \"touchUp\", \"finger\": 0, \"x\": 40, \"y\": 150}"
         // A press outside the button, released over it, is no click.
         ", {\"frame\": 10, \"type\": \"mouseDown\", \"x\": 300, \"y\": 10}"
         ", {\"frame\": 11, \"type\": \"mouseUp\", \"x\": 50, \"y\": 150}]");
  Frames(14);
  EXPECT_EQ(pressedAt, (std::vector<std::int64_t>{3, 7}));
}

TEST_F(GuiTest, TheOverlayIsInTheFramesScreenAndGoesWithItsDrawer) {
  const auto id = engine::Gui::AddDrawer([] {
    gui::BeginWindow("W", Rect{0, 0, 100, 50}, kRedWindow);
    gui::EndWindow();
  });
  Frames(1);
  auto shot = engine::FrameRenderer::CaptureScreen();
  ASSERT_TRUE(shot);
  // GUI pixels count from the top; texture rows from the bottom.
  EXPECT_EQ(shot->GetPixel(50, kHeight - 25), (engine::Color32{255, 0, 0, 255}));
  // x 200 lies right of the 100 pixel wide window, so the camera's black shows.
  EXPECT_EQ(shot->GetPixel(200, kHeight - 25), (engine::Color32{0, 0, 0, 255}));
  EXPECT_TRUE(engine::Gui::PointerOverGui() == false);
  engine::Gui::RemoveDrawer(id);
  // A captured picture shows the last frame drawn, so another frame has to run without the drawer.
  Frames(1);
  EXPECT_EQ(engine::FrameRenderer::CaptureScreen()->GetPixel(50, kHeight - 25),
            (engine::Color32{0, 0, 0, 255}));
}

TEST_F(GuiTest, AFailingDrawerIsLoggedAndTheOthersStillDraw) {
  int drawn = 0;
  engine::Gui::AddDrawer([] {
    gui::BeginWindow("Broken", Rect{0, 0, 50, 50}, kRedWindow);
    // Leaves its window open, as EndWindow is never reached. The next drawer must still get a
    // working window in each of the three frames.
    throw std::runtime_error("boom");
  });
  engine::Gui::AddDrawer([&] {
    gui::BeginWindow("Fine", Rect{60, 0, 50, 50}, kRedWindow);
    gui::EndWindow();
    ++drawn;
  });
  Frames(3);
  EXPECT_EQ(drawn, 3);
  EXPECT_EQ(engine::Gui::FramesDrawn(), 3);
  EXPECT_TRUE(Logged("GUI drawer failed: boom"));
}

TEST_F(GuiTest, ScrollAreasTakeTheCallersPositionClampedToTheirContents) {
  // Asking for infinity finds the end of the contents through the clamp, without knowing the
  // height of a line.
  Vec2 asked{0, std::numeric_limits<float>::infinity()};
  Vec2 answered{-1, -1};
  engine::Gui::AddDrawer([&] {
    gui::BeginWindow("W", Rect{0, 0, 200, 100}, kRedWindow);
    gui::BeginScrollArea("S", Vec2{0}, asked);
    for (int i = 0; i < 40; ++i) gui::Label("line " + std::to_string(i), Color{1, 1, 1, 1});
    answered = gui::EndScrollArea();
    gui::EndWindow();
  });
  Frames(3);
  const float end = answered.y;
  EXPECT_GT(end, 100.f);  // 40 lines do not fit in 100 pixels
  // Below the range gives 0, 30 lies inside and comes back unchanged, and 500 past the end gives
  // the end again.
  asked = Vec2{0, -50};
  Frames(1);
  EXPECT_EQ(answered.y, 0.f);
  asked = Vec2{0, 30};
  Frames(1);
  EXPECT_EQ(answered.y, 30.f);
  asked = Vec2{0, end + 500};
  Frames(1);
  EXPECT_EQ(answered.y, end);
}

TEST_F(GuiTest, PointerDragsReportTheirMovementInsideTheirRectangleOnly) {
  std::vector<Vec2> drags;
  // Adds one entry a frame, so drags[i] belongs to frame i + 1.
  engine::Gui::AddDrawer([&] { drags.push_back(gui::PointerDragIn(Rect{0, 0, 100, 100})); });
  Script(
      "[{\"frame\": 2, \"type\": \"touchDown\", \"finger\": 0, \"x\": 50, \"y\": 130},"
      " {\"frame\": 3, \"type\": \"touchMove\", \"finger\": 0, \"x\": 50, \"y\": 110},"
      " {\"frame\": 4, \"type\": \"touchMove\", \"finger\": 0, \"x\": 60, \"y\": 100},"
      " {\"frame\": 5, \"type\": \"touchUp\", \"finger\": 0, \"x\": 60, \"y\": 100},"
      " {\"frame\": 7, \"type\": \"touchDown\", \"finger\": 0, \"x\": 250, \"y\": 130},"
      " {\"frame\": 8, \"type\": \"touchMove\", \"finger\": 0, \"x\": 250, \"y\": 100}]");
  Frames(8);
  ASSERT_EQ(drags.size(), 8u);
  // Script y falls from 130 to 110, which is +20 in GUI pixels; the next move, from (50, 110) to
  // (60, 100), gives (10, 10).
  EXPECT_EQ(drags[2], (Vec2{0, 20}));  // 20 pixels down the screen
  EXPECT_EQ(drags[3], (Vec2{10, 10}));
  // The finger moved 30 pixels in this frame, but it went down at x 250, beyond the 100 wide
  // rectangle.
  EXPECT_EQ(drags[7], (Vec2{0, 0}));  // began outside
}

}  // namespace
}  // namespace gui_test
