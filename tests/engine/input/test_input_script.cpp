/*
 * Loads JSON input scripts and checks when their events reach the input state and which scripts
 * are refused. A test loads a script, ticks frames and reads Input after each one, since the down
 * and up flags last a single frame. PendingScriptEvents tells how many events are still waiting,
 * which also shows whether a load replaced the script.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Input;
using engine::TouchPhase;
using engine::Vec2;

class InputScripts : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    Input::Install();
  }
  // A quarter second is exact in binary, so the summed times carry no rounding error and an event
  // at 0.5 or 0.75 is due in exactly the expected frame.
  static void Frame() { engine::Engine::Tick(0.25f); }
};

// The events are not in order of time, and both kinds of moment are mixed. The mouseUp gives no
// position, so the pointer has to stay at (3, 4).
constexpr const char* kTapAndClick = R"([
  {"time": 0.5, "type": "touchDown", "finger": 1, "x": 10, "y": 20},
  {"time": 0.9, "type": "touchMove", "finger": 1, "x": 15, "y": 20},
  {"frame": 5, "type": "touchUp", "finger": 1, "x": 15, "y": 20},
  {"frame": 2, "type": "mouseDown", "x": 3, "y": 4},
  {"time": 0.75, "type": "mouseUp", "button": 0},
  {"frame": 3, "type": "scroll", "dy": 2}
])";

// Scripted events fire in the first frame whose unscaled time or frame number reached them.
TEST_F(InputScripts, EventsFireAtTheirFrames) {
  std::string error;
  ASSERT_TRUE(Input::LoadScript(kTapAndClick, &error)) << error;
  EXPECT_EQ(Input::PendingScriptEvents(), 6u);

  struct Seen {
    std::int64_t frame;
    int touches;
    TouchPhase phase;
    bool mouseDown, mouseUp;
    float scroll;
  };
  std::vector<Seen> seen;
  for (int i = 0; i < 6; ++i) {
    Frame();
    int n = Input::TouchCount();
    // Without a touch, index 0 would be out of range, so Canceled fills the gap; the script
    // cancels nothing, so it cannot be mistaken for a real phase.
    seen.push_back(
        {engine::Time::FrameCount(), n, n ? Input::GetTouch(0).phase : TouchPhase::Canceled,
         Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0), Input::MouseScrollDelta().y});
  }
  // Frames at 0.25 s: frame 2 is at 0.5 s, frame 3 at 0.75 s, frame 4 at 1.0 s.
  EXPECT_EQ(seen[0].touches, 0);
  // seen[i] holds frame i + 1. This is frame 2 at 0.5 s, where the timed touchDown and the
  // mouseDown set by frame number are both due.
  EXPECT_EQ(seen[1].phase, TouchPhase::Began);
  EXPECT_TRUE(seen[1].mouseDown);
  EXPECT_TRUE(seen[2].mouseUp);
  EXPECT_FLOAT_EQ(seen[2].scroll, 2);
  EXPECT_EQ(seen[2].phase, TouchPhase::Stationary);
  EXPECT_EQ(seen[3].phase, TouchPhase::Moved);  // 0.9 s is due at 1.0 s
  EXPECT_EQ(seen[4].phase, TouchPhase::Ended);
  EXPECT_EQ(seen[5].touches, 0);
  EXPECT_EQ(Input::MousePosition(), Vec2(3, 4));
  EXPECT_EQ(Input::PendingScriptEvents(), 0u);
}

// Events due in the same frame are fed in script order, whatever their moment's kind.
TEST_F(InputScripts, SameFrameEventsKeepScriptOrder) {
  std::string error;
  ASSERT_TRUE(Input::LoadScript(R"([
    {"frame": 1, "type": "mouseMove", "x": 1, "y": 1},
    {"time": 0.1, "type": "mouseMove", "x": 2, "y": 2},
    {"frame": 1, "type": "mouseMove", "x": 3, "y": 3}])",
                                &error))
      << error;
  // Frame 1 is at 0.25 s, so the event at 0.1 s is due in it as well. Feeding the timed event
  // after the numbered ones would leave the pointer at (2, 2).
  Frame();
  EXPECT_EQ(Input::MousePosition(), Vec2(3, 3));
}

TEST_F(InputScripts, LoadsFromAFile) {
  // The process id keeps test runs going on at the same time from sharing a file.
  auto path = std::filesystem::temp_directory_path() /
              ("input_script_" + std::to_string(::getpid()) + ".json");
  // The temporary stream closes at the end of this statement, so the text is on file before it is
  // loaded.
  std::ofstream(path) << kTapAndClick;
  std::string error;
  EXPECT_TRUE(Input::LoadScriptFile(path, &error)) << error;
  EXPECT_EQ(Input::PendingScriptEvents(), 6u);
  std::filesystem::remove(path);
  // With the file gone the load must fail, and the error must name the path.
  EXPECT_FALSE(Input::LoadScriptFile(path, &error));
  EXPECT_NE(error.find(path.string()), std::string::npos);
}

// A malformed script is refused with an error naming the event, and the earlier script stays.
TEST_F(InputScripts, MalformedScriptsAreRefused) {
  struct Case {
    const char* text;
    const char* fragment;
  };
  // Each row pairs a script with a piece of its expected error. The last one has a valid first
  // event, so it also checks that a script is refused as a whole and that the index points to the
  // second event.
  const Case cases[] = {
      {"[{\"time\": 1, \"type\": ", "not valid JSON"},
      {"{\"events\": []}", "expected a list"},
      {"[3]", "[0]: expected an event object"},
      {"[{\"time\": 1}]", "\"type\" is required"},
      {"[{\"time\": 1, \"type\": \"tuchDown\"}]", "unknown type \"tuchDown\""},
      {"[{\"time\": 1, \"type\": \"mouseMove\", \"x\": 1, \"y\": 1, \"z\": 0}]",
       "unknown field \"z\""},
      {"[{\"time\": 1, \"type\": \"scroll\", \"finger\": 0}]", "unknown field \"finger\""},
      {"[{\"type\": \"scroll\"}]", "exactly one of"},
      {"[{\"time\": 1, \"frame\": 2, \"type\": \"scroll\"}]", "exactly one of"},
      {"[{\"time\": -1, \"type\": \"scroll\"}]", "\"time\" is out of range"},
      {"[{\"time\": \"1\", \"type\": \"scroll\"}]", "\"time\" must be a number"},
      {"[{\"frame\": 0, \"type\": \"scroll\"}]", "\"frame\" is out of range"},
      {"[{\"frame\": 1.5, \"type\": \"scroll\"}]", "\"frame\" must be an integer"},
      {"[{\"frame\": 1, \"type\": \"touchDown\", \"x\": 1, \"y\": 1}]", "\"finger\" is required"},
      {"[{\"frame\": 1, \"type\": \"touchDown\", \"finger\": -1, \"x\": 1, \"y\": 1}]",
       "\"finger\" is out of range"},
      {"[{\"frame\": 1, \"type\": \"touchUp\", \"finger\": 0}]", "\"x\" and \"y\" are required"},
      {"[{\"frame\": 1, \"type\": \"mouseDown\", \"x\": 1}]", "\"x\" and \"y\" go together"},
      {"[{\"frame\": 1, \"type\": \"mouseDown\", \"button\": 3}]", "\"button\" is out of range"},
      {"[{\"frame\": 1, \"type\": \"mouseMove\", \"x\": 1e300, \"y\": 0}]",
       "\"x\" is out of range"},
      {"[{\"frame\": 1, \"type\": \"scroll\"}, {\"frame\": 2, \"type\": \"oops\"}]",
       "[1]: unknown type"},
  };
  std::string error;
  // One valid event, with button and position left out, serves as the earlier script that must
  // survive every refusal.
  ASSERT_TRUE(Input::LoadScript("[{\"frame\": 1, \"type\": \"mouseDown\"}]", &error));
  for (const Case& c : cases) {
    // Clears the last message, so it cannot satisfy the check for this row.
    error.clear();
    EXPECT_FALSE(Input::LoadScript(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << " -> " << error;
    // rfind with position 0 can match only at the start, so this tests for the prefix.
    EXPECT_EQ(error.rfind("input script: ", 0), 0u) << error;
  }
  // Still one: the refused scripts neither replaced the event nor added to it, and the next frame
  // plays it.
  EXPECT_EQ(Input::PendingScriptEvents(), 1u);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

}  // namespace
