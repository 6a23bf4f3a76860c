#include "src/services/analytics/qv_utils.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "src/bridge/qz_utils.h"
#include "src/content/launch/game_manager.h"
#include "src/services/analytics/brindlewick_helper.h"
#include "tests/src/services/services_fixture.h"

namespace mossbay {
namespace {

class PlayTimeTest : public testing_support::ServicesTest {
 public:
  void SetUp() override {
    ServicesTest::SetUp();
    wallClock->Set(1'750'000'000'000, 0);
    utils = QVUtils::Instance();
  }
  void Wait(int seconds) { wallClock->Advance(seconds * 1000); }
  QVUtils* utils = nullptr;
};

// Pages visited a, b, a for 3, 4 and 2 seconds.
TEST_F(PlayTimeTest, PageTimesAddUpInFirstStoredOrder) {
  utils->StartGame("bees");
  utils->EnterPage("a", "");
  Wait(3);
  utils->EnterPage("b", "a");
  Wait(4);
  utils->EnterPage("a", "b");
  Wait(2);
  EXPECT_EQ(utils->GetPagePlayTimeDictString(), "{a:3,b:4,}");
  utils->EnterPage("c", "a");
  EXPECT_EQ(utils->GetPagePlayTimeDictString(), "{a:5,b:4,}");
  utils->EndGame("bees");
  EXPECT_DOUBLE_EQ(utils->playtime(), 9);
  EXPECT_EQ(utils->gameName(), "");
}

// A reward video during a game counts neither as play time nor as page time; nor does the
// time in the background.
TEST_F(PlayTimeTest, AdvertsAndBackgroundAreLeftOut) {
  utils->StartGame("bees");
  utils->EnterPage("a", "");
  Wait(3);
  QZUtils::OnGetFreeRewardVideoStart.Raise("video", 1);
  Wait(100);
  QZUtils::OnGetFreeRewardVideoClose.Raise("video", 1);
  Wait(2);
  QZUtils::OnInterstitialStart.Raise();
  Wait(50);
  QZUtils::OnInterstitialStop.Raise();
  Wait(1);
  utils->OnApplicationPause(true);
  Wait(500);
  utils->OnApplicationPause(false);
  Wait(1);
  utils->SettlePlayTime();
  EXPECT_DOUBLE_EQ(utils->playtime(), 7);
  utils->EnterPage("b", "a");
  EXPECT_EQ(utils->GetPagePlayTimeDictString(), "{a:7,}");
}

// The main app's own time adds to its counter for the background event.
TEST_F(PlayTimeTest, MainAppTimeFeedsItsCounter) {
  utils->StartGame("MainApp");
  Wait(12);
  utils->SettlePlayTime();
  EXPECT_DOUBLE_EQ(utils->mainappPlaytime, 12);
}

// Quit during a game sends gameEnd with the play time, the name and the pages; quit in the
// main app or with no game sends nothing.
TEST_F(PlayTimeTest, QuitSendsGameEndOnlyDuringAGame) {
  engine::PreferenceStore::Instance().SetInt("_QV_INSTALL", 1);
  RegisterBrindlewickTypes();
  BrindlewickHelper::Init("app42", "k3y");
  for (const char* name : {"", "MainApp"}) {
    utils->StartGame(name);
    Wait(5);
    utils->OnApplicationQuit();
  }
  utils->StartGame("bees");
  utils->EnterPage("p1", "");
  Wait(12);
  utils->OnApplicationQuit();
  fake->WaitIdle(5);
  std::vector<nlohmann::json> ends;
  for (const engine::HttpRequest& r : fake->Requests()) {
    if (r.url.find("/track.do") == std::string::npos) continue;
    nlohmann::json event = nlohmann::json::parse(r.body)["events"][0];
    if (event["action"] == "gameEnd") ends.push_back(event);
  }
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0]["v1"], "12");
  EXPECT_EQ(ends[0]["v2"], "bees");
  EXPECT_EQ(ends[0]["v3"], "");
  EXPECT_EQ(ends[0]["v4"], "{p1:12,}");
}

std::string g_ranSnippet;

// Every game start runs the alias snippet through the scripting layer's runner.
TEST_F(PlayTimeTest, GameStartRunsTheAliasSnippet) {
  g_ranSnippet.clear();
  QVUtils::SetSnippetRunner([](const std::string& s) { g_ranSnippet = s; });
  GameManager::Instance()->onStartGameCallback.Raise();
  EXPECT_EQ(g_ranSnippet, QVUtils::StartGameSnippet());
  EXPECT_EQ(g_ranSnippet.substr(0, 14), " local t = {} ");
  EXPECT_EQ(g_ranSnippet.substr(g_ranSnippet.size() - 12), " QZUtils = t");
}

}  // namespace
}  // namespace mossbay
