/*
 * Exercises the debug overlay, a single instance made by Daddy::Start() and fetched with
 * Instance(). Commands are declared before the start, become labels in a grid, and run when a
 * scripted click hits the cell computed here. Log lines reach the overlay through its subscription
 * and are stored both in allLog and in the list of their kind; lines from other threads wait for
 * the next frame. The remaining tests cover opening by touch, a second instance, and the helpers
 * that write preferences.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/scene.h"
#include "engine/storage/preference_store.h"
#include "src/debug/daddy.h"
#include "tests/src/debug/debug_fixture.h"

namespace debug_test {
namespace {

using mossbay::Daddy;
using mossbay::DaddyCommands;
using mossbay::PrintType;

// The grid's cells on the 320 x 180 screen: four to a row, 150 pixels high in all.
constexpr float kCellWidth = (319 - 10 - 3 * 8) / 4.f;
// Centre of cell i. A cell is (319 - 10 - 24) / 4 = 71.25 wide and the next one starts 8 further
// on, so cell 2 has its centre at 6 + 2 * 79.25 + 35.625 = 200.125.
float CellX(int i) {
  return 6 + i * (kCellWidth + 8) + kCellWidth / 2;
}
// Half the grid's height below the top margin. This hits a cell's middle only while the labels fit
// in one row, as the four of the click test just do.
constexpr float kCellY = 6 + 75;
// The log window's bar: buttons 100 pixels wide, 8 apart, from (6, 6).
float BarButtonX(int i) {
  return 6 + i * 108 + 50;
}

Daddy* StartOverlay() {
  Daddy::Start();
  return Daddy::Instance();
}

TEST_F(DebugTest, OverlayCommandsRunFromClicksOfAnInputScript) {
  int counted = 0;
  DaddyCommands::Declare({"Tests", "Count", {"Count A", "Count B"}, [&] { ++counted; }});
  // Without a function the command gets no label in inputStrs; a log line reports it instead.
  DaddyCommands::Declare({"Tests", "Unfit", {"Unfit"}, nullptr});
  Daddy* d = StartOverlay();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->inputStrs,
            (std::vector<std::string>{"Show log window", "Hide This", "Count A", "Count B"}));
  EXPECT_TRUE(Logged("add :Count B"));
  EXPECT_TRUE(Logged("Method Tests.Unfit takes the wrong arguments for a rule checker."));
  d->isOpen = true;
  // The clicks start at frames 2, 5, 8, 11 and 14, and the runs below end at 4, 7, 10, 13 and 16,
  // so each check comes two frames after its click. The order matters: the bar's button needs the
  // log window open, and "Hide This" comes last because it closes the overlay.
  Script("[" + ClickAt(2, CellX(2), kCellY) + ", " + ClickAt(5, CellX(3), kCellY) + ", " +
         ClickAt(8, CellX(0), kCellY) + ", " + ClickAt(11, BarButtonX(1), 36) + ", " +
         ClickAt(14, CellX(1), kCellY) + "]");
  Frames(4);
  EXPECT_EQ(counted, 1);
  EXPECT_EQ(d->mSelect, -1);
  Frames(3);
  EXPECT_EQ(counted, 2);  // the method's second label
  Frames(3);
  EXPECT_TRUE(d->isLogWindowOpen);  // "Show log window"
  Frames(3);
  EXPECT_FALSE(d->isLogWindowOpen);  // the bar's "Hide"
  EXPECT_TRUE(d->isOpen);
  Frames(3);
  EXPECT_FALSE(d->isOpen);  // "Hide This"
}

TEST_F(DebugTest, LogLinesGoToTheListsOfTheirKindWithinTheirBound) {
  Daddy* d = StartOverlay();
  // Starting the overlay can log lines of its own, such as the "add :" ones, which would upset the
  // counts below.
  d->allLog.Clear();
  d->normalLog.Clear();
  struct Case {
    engine::LogLevel level;
    PrintType list;
    const char* color;
    bool opens;
  } cases[] = {
      {engine::LogLevel::Info, PrintType::Normal, "<color=white>", false},
      {engine::LogLevel::Warning, PrintType::Warning, "<color=yellow>", false},
      {engine::LogLevel::Error, PrintType::Error, "<color=red>", true},
  };
  for (const Case& c : cases) {
    // Closed again for each case, so that only this case's line can have opened it.
    d->isOpen = false;
    const float scroll = d->scrollPos.y;
    engine::Log::Write(c.level, "the line", "Thing");
    EXPECT_EQ(d->isOpen, c.opens) << c.color;
    EXPECT_EQ(d->scrollPos.y, scroll + 200);
    ASSERT_EQ(d->List(c.list).entries().size(), 1u) << c.color;
    const std::string& entry = d->List(c.list).entries().back();
    EXPECT_NE(entry.find(":\n" + std::string(c.color) +
                         "<b>the line</b>\n<size=14>Thing</size>\n\n</color>"),
              std::string::npos)
        << entry;
    EXPECT_EQ(d->allLog.entries().back(), entry);
  }
  EXPECT_EQ(d->allLog.entries().size(), 3u);
  d->mPrintType = PrintType::Warning;
  EXPECT_EQ(d->PrintEntries(), d->warningLog.entries().front());

  // The last index is 1004, which makes the bound 1000. Both lists already held entries, so the
  // oldest are dropped and the newest stays at the back.
  for (std::size_t i = 0; i < mossbay::DaddyLogList::kMaxEntries + 5; ++i)
    engine::Log::Warning("w" + std::to_string(i));
  EXPECT_EQ(d->warningLog.entries().size(), mossbay::DaddyLogList::kMaxEntries);
  EXPECT_EQ(d->allLog.entries().size(), mossbay::DaddyLogList::kMaxEntries);
  EXPECT_NE(d->warningLog.entries().back().find("<b>w1004</b>"), std::string::npos);
}

TEST_F(DebugTest, WorkerLinesReachTheListsOnTheMainThreadAndAreBounded) {
  Daddy* d = StartOverlay();
  const std::size_t before = d->normalLog.entries().size();
  std::thread worker([] {
    for (std::size_t i = 0; i < engine::Log::kMaxPendingLines + 3; ++i)
      engine::Log::Info("from a worker");
  });
  // Joined before the frame runs, so that all the lines have been written and exactly 3 exceed
  // what may wait.
  worker.join();
  EXPECT_EQ(d->normalLog.entries().size(), before);  // nothing until the frame delivers
  Frames(1);
  EXPECT_EQ(d->normalLog.entries().size(), mossbay::DaddyLogList::kMaxEntries);
  EXPECT_TRUE(Logged("3 log lines from worker threads were dropped"));
}

TEST_F(DebugTest, EightTouchesOpenTheOverlaySevenDoNot) {
  Daddy* d = StartOverlay();
  for (int fingers : {7, 8}) {
    d->isOpen = false;
    std::string script = "[";
    for (int f = 0; f < fingers; ++f) {
      const int frame = static_cast<int>(engine::Time::FrameCount()) + 1;
      script += (f ? "," : "") + std::string("{\"frame\": ") + std::to_string(frame) +
                ", \"type\": \"touchDown\", \"finger\": " + std::to_string(f) +
                ", \"x\": 300, \"y\": 10}";
    }
    Script(script + "]");
    Frames(1);
    EXPECT_EQ(d->isOpen, fingers == 8) << fingers;
    // The fingers are lifted before the next round; seven still held down would otherwise mix with
    // the eight that follow.
    std::string up = "[";
    for (int f = 0; f < fingers; ++f) {
      up += (f ? "," : "") + std::string("{\"frame\": ") +
            std::to_string(engine::Time::FrameCount() + 1) +
            ", \"type\": \"touchUp\", \"finger\": " + std::to_string(f) +
            ", \"x\": 300, \"y\": 10}";
    }
    Script(up + "]");
    Frames(2);
  }
}

TEST_F(DebugTest, ASecondOverlayDestroysItselfAndTheFirstSurvivesSceneLoads) {
  Daddy* first = StartOverlay();
  engine::Log::Info("kept line");
  engine::SceneObject* again = engine::SceneObject::Create("Again");
  Daddy* second = again->AddComponent<Daddy>();
  // The duplicate is marked as soon as it is added, before any frame runs, and Instance() goes on
  // naming the first.
  EXPECT_TRUE(second->destroying);
  EXPECT_TRUE(Logged("Destroying Daddy Script, already exists..."));
  Frames(1);
  EXPECT_EQ(Daddy::Instance(), first);
  // The duplicate never listened: the line is in the first overlay once.
  engine::Log::Info("one line");
  EXPECT_EQ(engine::Log::SubscriberCount(), 2u);  // the overlay and the test's capture
  engine::DestroyNow(first->sceneObject());
  EXPECT_EQ(engine::Log::SubscriberCount(), 1u);
  EXPECT_EQ(engine::Gui::DrawerCount(), 0u);
}

TEST_F(DebugTest, KeyValueHelpersReportTheOldAndNewValues) {
  ASSERT_TRUE(engine::PreferenceStore::Instance().Open(std::filesystem::path(::testing::TempDir()) /
                                                       "daddy_prefs.db"));
  // The file may remain from an earlier run, and the first old value has to be 0.
  engine::PreferenceStore::Instance().DeleteAll();
  EXPECT_EQ(DaddyCommands::WriteKeyIntValue("coins,12"), ">> coins : 0 --> 12");
  EXPECT_EQ(DaddyCommands::WriteKeyIntValue("coins,7,ignored"), ">> coins : 12 --> 7");
  EXPECT_EQ(DaddyCommands::WriteKeyStringValue("name,Ann"), ">> name :  --> Ann");
  EXPECT_EQ(DaddyCommands::WriteKeyFloatValue("speed,1.5"), ">> speed : 0 --> 1.5");
  EXPECT_EQ(engine::PreferenceStore::Instance().GetInt("coins"), 7);
  // A value that is no number and a text without a comma both give a red message and write
  // nothing: coins is still 7 below.
  EXPECT_NE(DaddyCommands::WriteKeyIntValue("coins,many").find("<color=red>"), std::string::npos);
  EXPECT_NE(DaddyCommands::WriteKeyIntValue("nocomma").find("<color=red>"), std::string::npos);
  EXPECT_EQ(engine::PreferenceStore::Instance().GetInt("coins"), 7);
  engine::PreferenceStore::Instance().Close();
}

}  // namespace
}  // namespace debug_test
