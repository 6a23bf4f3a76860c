#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/frame_hooks.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Input;
using engine::InputEvent;
using engine::TouchPhase;
using engine::Vec2;

class InputSampling : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    Input::Install();
  }
  static void Frame() { engine::Engine::Tick(0.25f); }
  static TouchPhase Phase(int i) { return Input::GetTouch(i).phase; }
};

// A finger's touch goes Began, Stationary or Moved while held, Ended for one frame, then is gone.
TEST_F(InputSampling, TouchPhasesFollowTheFedEvents) {
  Input::Feed(InputEvent::TouchDown(3, {100, 200}));
  Frame();
  ASSERT_EQ(Input::TouchCount(), 1);
  engine::Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, 3);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_EQ(t.position, Vec2(100, 200));
  EXPECT_EQ(t.deltaPosition, Vec2(0, 0));
  EXPECT_EQ(t.tapCount, 1);

  Frame();
  EXPECT_EQ(Phase(0), TouchPhase::Stationary);

  Input::Feed(InputEvent::TouchMove(3, {110, 205}));
  Input::Feed(InputEvent::TouchMove(3, {130, 190}));
  Frame();
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_EQ(t.position, Vec2(130, 190));
  EXPECT_EQ(t.deltaPosition, Vec2(30, -10));  // both moves of the frame together
  EXPECT_FLOAT_EQ(t.deltaTime, 0.5f);         // since it began two frames ago

  Input::Feed(InputEvent::TouchMove(3, {130, 190}));  // no actual movement
  Frame();
  EXPECT_EQ(Phase(0), TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0, 0));

  Input::Feed(InputEvent::TouchUp(3, {131, 190}));
  Frame();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Phase(0), TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(1, 0));

  Frame();
  EXPECT_EQ(Input::TouchCount(), 0);
}

// Events fed between two frames that a single frame cannot show (press and release, release
// and new press) show over consecutive frames, in order; a canceled touch reads Canceled.
TEST_F(InputSampling, TransitionsOfOneFingerSpreadOverFrames) {
  Input::Feed(InputEvent::TouchDown(0, {10, 10}));
  Input::Feed(InputEvent::TouchMove(0, {20, 10}));
  Input::Feed(InputEvent::TouchUp(0, {20, 10}));
  Input::Feed(InputEvent::TouchDown(0, {50, 50}));
  Input::Feed(InputEvent::TouchCancel(0, {50, 50}));
  std::vector<TouchPhase> phases;
  std::vector<Vec2> positions;
  for (int i = 0; i < 6; ++i) {
    Frame();
    if (Input::TouchCount() == 0) break;
    phases.push_back(Phase(0));
    positions.push_back(Input::GetTouch(0).position);
  }
  EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended,
                                             TouchPhase::Began, TouchPhase::Canceled}));
  EXPECT_EQ(positions, (std::vector<Vec2>{{10, 10}, {20, 10}, {50, 50}, {50, 50}}));
}

// Several fingers are listed in the order they went down; moves of unknown fingers are dropped.
TEST_F(InputSampling, FingersAreIndependentAndOrdered) {
  Input::Feed(InputEvent::TouchDown(5, {1, 1}));
  Input::Feed(InputEvent::TouchDown(2, {2, 2}));
  Input::Feed(InputEvent::TouchMove(9, {3, 3}));
  Frame();
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 5);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 2);

  Input::Feed(InputEvent::TouchUp(5, {1, 1}));
  Input::Feed(InputEvent::TouchMove(2, {4, 2}));
  Frame();
  EXPECT_EQ(Phase(0), TouchPhase::Ended);
  EXPECT_EQ(Phase(1), TouchPhase::Moved);
  Frame();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
  EXPECT_EQ(Phase(0), TouchPhase::Stationary);

  EXPECT_EQ(Input::GetTouch(7).fingerId, -1);
  EXPECT_TRUE(Logged("out of range"));
}

// With multi-touch off a second finger is ignored while the first is down, moves included.
TEST_F(InputSampling, MultiTouchOffKeepsTheFirstFingerOnly) {
  Input::SetMultiTouchEnabled(false);
  Input::Feed(InputEvent::TouchDown(0, {1, 1}));
  Input::Feed(InputEvent::TouchDown(1, {2, 2}));
  Frame();
  Input::Feed(InputEvent::TouchMove(1, {5, 5}));
  Frame();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Phase(0), TouchPhase::Stationary);
}

// Quick taps at the same place count up; a slow press or a tap elsewhere starts again at one.
TEST_F(InputSampling, TapCountCountsQuickRepeatedTaps) {
  auto tap = [](Vec2 p) {
    Input::Feed(InputEvent::TouchDown(0, p));
    Frame();
    int count = Input::GetTouch(0).tapCount;
    Input::Feed(InputEvent::TouchUp(0, p));
    Frame();
    Frame();
    return count;
  };
  EXPECT_EQ(tap({100, 100}), 1);
  EXPECT_EQ(tap({105, 100}), 2);
  EXPECT_EQ(tap({100, 104}), 3);
  EXPECT_EQ(tap({400, 100}), 1);  // far from the last tap
  Frame();
  Frame();
  EXPECT_EQ(tap({400, 100}), 1);  // too long after the last tap
}

// Mouse buttons: down and up hold for one frame, held in between; the position follows.
TEST_F(InputSampling, MouseButtonsDownHeldUp) {
  struct Step {
    bool down, held, up;
  };
  Input::Feed(InputEvent::MouseDown(0, {30, 40}));
  Input::Feed(InputEvent::MouseUp(0));  // same gap between frames: shown a frame later
  std::vector<Step> seen;
  for (int i = 0; i < 3; ++i) {
    Frame();
    seen.push_back(
        {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0)});
    EXPECT_FALSE(Input::GetMouseButton(1));
  }
  EXPECT_TRUE(seen[0].down && seen[0].held && !seen[0].up);
  EXPECT_TRUE(!seen[1].down && !seen[1].held && seen[1].up);
  EXPECT_TRUE(!seen[2].down && !seen[2].held && !seen[2].up);
  EXPECT_EQ(Input::MousePosition(), Vec2(30, 40));

  Input::Feed(InputEvent::MouseDown(1, {1, 2}));
  Frame();
  Input::Feed(InputEvent::MouseMove({7, 8}));
  Input::Feed(InputEvent::MouseScroll({0, -2}));
  Input::Feed(InputEvent::MouseScroll({0, -1}));
  Frame();
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  EXPECT_EQ(Input::MousePosition(), Vec2(7, 8));
  EXPECT_EQ(Input::MouseScrollDelta(), Vec2(0, -3));
  Frame();
  EXPECT_EQ(Input::MouseScrollDelta(), Vec2(0, 0));

  // A release held back to the next frame does not move the pointer back where it happened.
  Input::Feed(InputEvent::MouseDown(0, {1, 1}));
  Input::Feed(InputEvent::MouseUp(0, {2, 2}));
  Input::Feed(InputEvent::MouseMove({3, 3}));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::MousePosition(), Vec2(3, 3));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::MousePosition(), Vec2(3, 3));

  // Button indexes outside the range are never down.
  EXPECT_FALSE(Input::GetMouseButton(-1));
  EXPECT_FALSE(Input::GetMouseButtonDown(3));
}

// Installing twice (or again after the hooks were cleared) leaves one sampling hook, so down
// flags still hold for exactly one frame.
TEST_F(InputSampling, InstallIsIdempotent) {
  Input::Install();
  Input::Feed(InputEvent::MouseDown(0, {0, 0}));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  engine::FrameHooks::Clear();
  Input::Install();
  Input::Feed(InputEvent::MouseUp(0));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

// Events fed from another thread arrive in the next frame.
TEST_F(InputSampling, FeedFromAnotherThread) {
  std::thread worker([] {
    for (int i = 0; i < 100; ++i) Input::Feed(InputEvent::MouseMove({float(i), 0}));
  });
  worker.join();
  Frame();
  EXPECT_EQ(Input::MousePosition(), Vec2(99, 0));
}

TEST(Screen, DefaultsAndSafeArea) {
  engine::StaticReset::RunAll();
  using engine::Screen;
  EXPECT_EQ(Screen::Width(), 1920);
  EXPECT_EQ(Screen::Height(), 1080);
  EXPECT_FLOAT_EQ(Screen::Dpi(), 320);
  EXPECT_EQ(Screen::SafeArea(), (engine::Rect{0, 0, 1920, 1080}));
  Screen::SetSize(2340, 1080);
  EXPECT_EQ(Screen::SafeArea(), (engine::Rect{0, 0, 2340, 1080}));  // follows the size
  Screen::SetSafeArea({80, 0, 2180, 1080});
  Screen::SetSize(2400, 1080);
  EXPECT_EQ(Screen::SafeArea(), (engine::Rect{80, 0, 2180, 1080}));
  engine::StaticReset::RunAll();
  EXPECT_EQ(Screen::Width(), 1920);
  EXPECT_EQ(Screen::SafeArea().width, 1920);
}

}  // namespace
