#include "src/foundation/extensions/log_switcher.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "tests/support/engine_fixture.h"

namespace mossbay {
namespace {

class LogSwitcherTest : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Input::Install();
    switcher = engine::SceneObject::Create("logSwitcher")->AddComponent<LogSwitcher>();
  }
  void Press(int fingers) {
    for (int f = 0; f < fingers; ++f)
      engine::Input::Feed(engine::InputEvent::TouchDown(f, {10.f * f, 10}));
  }
  // The frames (counted from 1) after which the log switch had flipped.
  std::vector<int> FlipFrames(int frames) {
    std::vector<int> flips;
    bool enabled = engine::Log::Enabled();
    for (int i = 1; i <= frames; ++i) {
      Frames(1);
      if (engine::Log::Enabled() != enabled) flips.push_back(i);
      enabled = engine::Log::Enabled();
    }
    return flips;
  }
  LogSwitcher* switcher = nullptr;
};

TEST_F(LogSwitcherTest, SevenFingersFlipTheLogAtMostOnceEvery121Frames) {
  Press(7);
  EXPECT_EQ(FlipFrames(300), (std::vector<int>{121, 242}));
  EXPECT_TRUE(engine::Log::Enabled()) << "two flips put the log back on";
}

// Only exactly seven touches count: six or eight do nothing however long they are held, and
// the switch acts in the first frame that shows seven once enough frames have passed.
TEST_F(LogSwitcherTest, OnlyExactlySevenTouchesCount) {
  Press(6);
  EXPECT_TRUE(FlipFrames(200).empty());
  engine::Input::Feed(engine::InputEvent::TouchDown(6, {60, 10}));
  engine::Input::Feed(engine::InputEvent::TouchDown(7, {70, 10}));
  EXPECT_TRUE(FlipFrames(10).empty());
  engine::Input::Feed(engine::InputEvent::TouchUp(7, {70, 10}));
  // The lifted finger is still listed (as ended) in the frame it goes up.
  EXPECT_EQ(FlipFrames(3), (std::vector<int>{2}));
  EXPECT_FALSE(engine::Log::Enabled());
}

TEST_F(LogSwitcherTest, KeepsItsObjectAcrossSceneLoads) {
  EXPECT_NE(switcher->sceneObject()->scene(), engine::Scenes::Kept());
  Frames(1);
  EXPECT_EQ(switcher->sceneObject()->scene(), engine::Scenes::Kept());
}

}  // namespace
}  // namespace mossbay
