/*
 * Records debug shapes during real frames and checks both the recorded lists and the pixels they
 * leave on the screen. Shapes last until the next frame begins, so DuringNextFrame adds a hook,
 * runs one frame and removes the hook, and the test reads the lists or captures the screen
 * afterwards.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/engine.h"
#include "engine/core/frame_hooks.h"
#include "engine/gui/debug_tools.h"
#include "engine/gui/gizmos.h"
#include "tests/engine/gui/gui_fixture.h"

namespace gui_test {
namespace {

using engine::Color;
using engine::GizmoLine;
using engine::Gizmos;
using engine::Vec3;

const Color kRed{1, 0, 0, 1};

// Records `shapes` during the next frame, as components do.
void DuringNextFrame(testing_support::EngineTest& t, std::function<void()> shapes) {
  // The shapes must be recorded inside the frame, because its start drops whatever was recorded
  // before. Removing the hook afterwards keeps them out of later frames, which the empty-list
  // checks rely on.
  const auto id = engine::FrameHooks::Add(engine::FramePhase::AfterUpdate, shapes);
  t.Frames(1);
  engine::FrameHooks::Remove(id);
}

TEST_F(GuiTest, WireShapesRecordTheirEdgesUntilTheNextFrameBegins) {
  DuringNextFrame(*this, [] {
    Gizmos::WireRect(Vec3(1, 2, 3), engine::Vec2(2, 1), kRed);
    Gizmos::Label(Vec3(0), "here", kRed);
  });
  // Corner (1, 2) and size (2, 1) give the far corner (3, 3); the edges run round in order and end
  // where they began, all at z 3.
  EXPECT_EQ(Gizmos::Lines(), (std::vector<GizmoLine>{{Vec3(1, 2, 3), Vec3(3, 2, 3), kRed},
                                                     {Vec3(3, 2, 3), Vec3(3, 3, 3), kRed},
                                                     {Vec3(3, 3, 3), Vec3(1, 3, 3), kRed},
                                                     {Vec3(1, 3, 3), Vec3(1, 2, 3), kRed}}));
  EXPECT_EQ(Gizmos::Labels().size(), 1u);
  DuringNextFrame(*this, [] { Gizmos::WireBox(Vec3(0), Vec3(2), kRed); });
  EXPECT_EQ(Gizmos::Lines().size(), 12u);  // the last frame's shapes are gone
  Frames(1);
  EXPECT_TRUE(Gizmos::Lines().empty());
  EXPECT_TRUE(Gizmos::Labels().empty());
}

TEST_F(GuiTest, GizmosDrawOnlyWhereTheDebugToolsAreAllowed) {
  auto red = [&] {
    // Across the middle of the view.
    DuringNextFrame(*this, [] { Gizmos::Line(Vec3(-1, 0, 0), Vec3(1, 0, 0), kRed); });
    auto shot = engine::FrameRenderer::CaptureScreen();
    int count = 0;
    // Scans rows 88 to 92 across the full width, so the line may fall slightly off row 90. The
    // camera clears to black, so a strong red value can only come from the line.
    for (int x = 0; x < kWidth; ++x) {
      for (int y = kHeight / 2 - 2; y <= kHeight / 2 + 2; ++y) {
        if (shot->GetPixel(x, y).r > 128) ++count;
      }
    }
    return count;
  };
  // Either setting alone is enough to draw; with both off no red pixel may appear.
  struct Case {
    bool debugBuild, debugSwitch, drawn;
  } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
  for (const Case& c : cases) {
    engine::Application::SetDebugBuild(c.debugBuild);
    engine::DebugTools::SetSwitch(c.debugSwitch);
    const int pixels = red();
    if (c.drawn) {
      EXPECT_GT(pixels, kWidth / 2) << c.debugBuild << c.debugSwitch;
    } else {
      EXPECT_EQ(pixels, 0) << c.debugBuild << c.debugSwitch;
    }
  }
  engine::Application::SetDebugBuild(false);
}

TEST_F(GuiTest, AFrameKeepsABoundedNumberOfLines) {
  // No frame runs in between, so all the calls count towards one frame's limit.
  for (std::size_t i = 0; i < Gizmos::kMaxLines + 10; ++i) Gizmos::Line(Vec3(0), Vec3(1), kRed);
  EXPECT_EQ(Gizmos::Lines().size(), Gizmos::kMaxLines);
}

}  // namespace
}  // namespace gui_test
