/*
 * Checks what the game manager answers from the local state store and the summary it is given,
 * before and after each is set. A fake HTTP client is the process-wide default during each test,
 * so requests can be counted without a network.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/net/fake_http_client.h"
#include "src/content/launch/game_manager.h"
#include "src/content/states/local_game_state_info.h"
#include "tests/src/content/core/content_fixture.h"

namespace mossbay {
namespace {

class GameManagerStates : public testing_support::ContentTest {
 public:
  void SetUp() override {
    ContentTest::SetUp();
    RegisterLaunchTypes();
    previous_ = engine::HttpClient::Default();
    engine::HttpClient::SetDefault(http);
    engine::Folders::SetTemporaryCache(temp.path() / "cache");
  }
  void TearDown() override {
    // The base class is torn down first, while the fake client is still the default; only then
    // does the earlier client return.
    ContentTest::TearDown();
    engine::HttpClient::SetDefault(previous_);
  }

  // GoogleTest builds a new fixture object for each test, so the request list starts empty every
  // time.
  std::shared_ptr<engine::FakeHttpClient> http = std::make_shared<engine::FakeHttpClient>();

 private:
  std::shared_ptr<engine::HttpClient> previous_;
};

// The manager answers a game's local state from the store the scripts gave it, and nothing
// before they gave one.
TEST_F(GameManagerStates, GetGameStateInfoAnswersFromTheLocalStates) {
  GameManager* games = GameManager::Instance();
  ASSERT_NE(games, nullptr);
  EXPECT_EQ(games->localGameStateInfo, nullptr);
  EXPECT_EQ(games->GetGameStateInfo("g"), nullptr);

  auto store = std::make_shared<LocalGameStateInfo>();
  auto info = std::make_shared<GameStateInfo>();
  info->gameName = "g";
  store->mLocalGameStateInfo["g"] = info;
  games->localGameStateInfo = store;
  EXPECT_EQ(games->GetGameStateInfo("g"), info);
  EXPECT_EQ(games->GetGameStateInfo("G"), nullptr) << "names are exact";
  EXPECT_EQ(games->GetGameStateInfo("other"), nullptr);

  // A record belongs to its store: "g" was added to the first one and does not carry over.
  games->localGameStateInfo = LocalGameStateInfo::Instance();  // replaced wholesale
  EXPECT_EQ(games->GetGameStateInfo("g"), nullptr);
}

// The picture routines read the summary the manager holds.
TEST_F(GameManagerStates, PictureRoutinesReadTheManagersSummary) {
  auto info = std::make_shared<GameStateInfo>();
  info->gameName = "g";
  ASSERT_TRUE(Run(info->DownloadIcon()));
  EXPECT_TRUE(http->Requests().empty()) << "no summary yet: nothing to fetch";

  auto summary = std::make_shared<SummaryModel>();
  summary->gameconfig["g"].url_prefix = "http://cdn";
  summary->gameconfig["g"].icon = IconInfo{"i.png", 1};
  GameManager::SetSummaryInfo(summary);
  // No answer is set up for this picture, since only the request matters here. Its path is made of
  // the kind, game, version and file name: icon/g/1/i.png.
  ASSERT_TRUE(Run(info->DownloadIcon()));
  ASSERT_EQ(http->Requests().size(), 1u);
  EXPECT_EQ(http->Requests()[0].url, "http://cdn/icon/g/1/i.png");
}

}  // namespace
}  // namespace mossbay
