/*
 * Drives the log window with log calls, frames and scripted clicks, and checks the two stages a
 * line passes through. A line first waits in lists shared by the whole class, m_logTypeEntries()
 * and m_logEntries(); a later frame turns it into coloured text in one of the window's blocks().
 * The tests that log run one frame after MakeWindow() first, because the window hears nothing
 * before that.
 */
#include <gtest/gtest.h>

#include "src/debug/console_log_window.h"
#include "tests/src/debug/debug_fixture.h"

namespace debug_test {
namespace {

using mossbay::ConsoleLogWindow;
using mossbay::LogType;

// The panel's buttons on the 320 x 180 screen.
constexpr float kClearX = 100, kCloseX = 228, kButtonY = 51;

ConsoleLogWindow* MakeWindow() {
  return engine::SceneObject::Create("ConsoleLogWindow")->AddComponent<ConsoleLogWindow>();
}

TEST_F(DebugTest, AnErrorShowsThePanelAFrameLaterWithTheErrorOnTop) {
  ConsoleLogWindow* w = MakeWindow();
  Frames(1);  // it listens from its first frame
  engine::Log::Warning("careful");
  Frames(2);
  EXPECT_FALSE(w->m_IsVisible);  // a warning alone does not show it
  EXPECT_FALSE(w->panelGo->activeInHierarchy());
  engine::Log::Write(engine::LogLevel::Error, "broken", "Thing");
  EXPECT_TRUE(w->m_IsVisible);
  // Only the error is waiting. The frames before have already taken the warning out of the lists,
  // although the panel was hidden, and it turns up below the error in the block.
  EXPECT_EQ(ConsoleLogWindow::m_logTypeEntries(), (std::vector<LogType>{LogType::Error}));
  EXPECT_EQ(ConsoleLogWindow::m_logEntries(),
            (std::vector<std::string>{"<b>broken</b>\n<size=20>Thing</size>"}));
  EXPECT_FALSE(w->panelGo->activeInHierarchy());
  Frames(1);
  EXPECT_TRUE(w->panelGo->activeInHierarchy());
  ASSERT_EQ(w->blocks().size(), 1u);
  EXPECT_TRUE(
      w->blocks()[0].starts_with("\n<color=red><b>broken</b>\n<size=20>Thing</size></color>"
                                 "\n<color=yellow><b>careful</b>"))
      << w->blocks()[0];
  EXPECT_EQ(ConsoleLogWindow::PendingCount(), 0u);
}

TEST_F(DebugTest, FormatsFollowTheLogType) {
  // Types 0 and 4 are red, 2 is yellow, 1 and 3 are white. For a value outside these, such as 9,
  // the text is dropped and only the line break remains.
  struct Case {
    int type;
    const char* text;
  } cases[] = {{0, "\n<color=red>x</color>"},    {4, "\n<color=red>x</color>"},
               {2, "\n<color=yellow>x</color>"}, {1, "\n<color=white>x</color>"},
               {3, "\n<color=white>x</color>"},  {9, "\n"}};
  for (const Case& c : cases)
    EXPECT_EQ(ConsoleLogWindow::GetFormatLog(static_cast<LogType>(c.type), "x"), c.text) << c.type;
}

TEST_F(DebugTest, BlocksHoldAboutTenThousandCharactersAndTheFourthReusesTheOldest) {
  ConsoleLogWindow* w = MakeWindow();
  Frames(1);
  // One such line leaves its block below 10000 characters, so the second still joins it and takes
  // it past 12000. Each round therefore fills exactly one block, and the counts run 1, 2, 3, 3.
  const std::string chunk(6000, 'a');
  for (int i = 0; i < 4; ++i) {
    engine::Log::Info(chunk + std::to_string(i));
    engine::Log::Info(chunk + std::to_string(i));  // the second fills the block past 10000
    Frames(1);
    EXPECT_EQ(w->blocks().size(), std::min<std::size_t>(i + 1, 3)) << i;
  }
  // Newest first: block 3 (made from the oldest) on top, then 2 and 1; block 0 is gone.
  EXPECT_NE(w->blocks()[0].find(chunk + "3"), std::string::npos);
  EXPECT_NE(w->blocks()[2].find(chunk + "1"), std::string::npos);
  EXPECT_EQ(w->blocks()[0].find(chunk + "0"), std::string::npos);
}

TEST_F(DebugTest, ClearEmptiesThePanelAndCloseAlsoHidesIt) {
  ConsoleLogWindow* w = MakeWindow();
  Frames(1);
  w->SetVisible(true);
  engine::Log::Info("first");
  Frames(2);
  ASSERT_TRUE(w->panelGo->activeInHierarchy());
  ASSERT_EQ(w->blocks().size(), 1u);
  const int f = static_cast<int>(engine::Time::FrameCount()) + 1;
  Script("[" + ClickAt(f, kClearX, kButtonY) + "]");
  Frames(2);
  EXPECT_TRUE(w->blocks().empty());
  EXPECT_TRUE(w->m_IsVisible);
  EXPECT_TRUE(Logged("clicked:ClearButton"));
  Frames(1);  // the click's own line fills a new block
  EXPECT_EQ(w->blocks().size(), 1u);
  // The frames run so far end at f + 2. This click starts at f + 4 and the next three frames end
  // at f + 5, one past its start, as with the first click.
  Script("[" + ClickAt(f + 4, kCloseX, kButtonY) + "]");
  Frames(3);
  EXPECT_TRUE(Logged("clicked:CloseButton"));
  EXPECT_FALSE(w->m_IsVisible);
  EXPECT_FALSE(w->panelGo->activeInHierarchy());
  engine::Log::Warning("while hidden");
  Frames(1);
  w->SetVisible(true);
  Frames(1);
  EXPECT_NE(w->blocks()[0].find("<color=yellow><b>while hidden</b>"), std::string::npos);
}

TEST_F(DebugTest, WaitingLinesAreBoundedAndTheListenerGoesWithTheWindow) {
  ConsoleLogWindow* w = MakeWindow();
  Frames(1);
  const std::size_t listeners = engine::Log::SubscriberCount();
  for (std::size_t i = 0; i < ConsoleLogWindow::kMaxPending + 10; ++i)
    engine::Log::Info("line " + std::to_string(i));
  EXPECT_EQ(ConsoleLogWindow::PendingCount(), ConsoleLogWindow::kMaxPending);
  EXPECT_EQ(ConsoleLogWindow::m_logEntries().front(), "<b>line 10</b>\n<size=20></size>");
  engine::DestroyNow(w->sceneObject());
  EXPECT_EQ(engine::Log::SubscriberCount(), listeners - 1);
  EXPECT_EQ(engine::Gui::DrawerCount(), 0u);
  engine::Log::Error("after");
  Frames(1);  // nothing left to call
}

}  // namespace
}  // namespace debug_test
