#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "src/bridge/ads/qz_utils_ads.h"
#include "src/bridge/qz_application.h"
#include "tests/src/bridge/ads/sent_actions.h"
#include "tests/support/bridge_fixture.h"

namespace mossbay {
namespace {

using testing_ads::Actions;
using testing_ads::Sent;

// Reward videos played against the device: its answers arrive as "Native_Callback" messages
// through the application object in the next frame.
class RewardVideoTest : public testing_support::BridgeTest {
 public:
  void SetUp() override {
    BridgeTest::SetUp();
    RegisterApplicationTypes();
    engine::SceneObject::Create("App")->AddComponent<QZApplication>();
    QZUtils::OnGetFreeRewardVideoStart.Subscribe(
        [this](const std::string& key, int tag) { Note("start", key, tag); });
    QZUtils::OnGetFreeRewardVideoCallback.Subscribe(
        [this](const std::string& key, int tag) { Note("reward", key, tag); });
    QZUtils::OnGetFreeRewardVideoClose.Subscribe([this](const std::string& key, int tag) {
      Note("close", key, tag);
      unlockedAtClose.push_back(QZUtils::IsGetFreeUnlocked(key));
    });
  }

  void Note(const char* what, const std::string& key, int tag) {
    events.push_back(std::string(what) + " " + key + " " + std::to_string(tag));
  }

  // The device side answers a play request with start, (reward,) close.
  void ScriptVideo(bool rewarded, int tag = 0) {
    std::vector<engine::CallbackAnswer> answers = {{tag, "admob", 54}};
    if (rewarded) answers.push_back({tag, "admob", 53});
    answers.push_back({tag, "unity", 55});
    ASSERT_TRUE(device->SetCallbackAnswers(QZUtils::ACTION_VOID_ADCOLONY_PLAY_VIDEO, answers));
  }

  std::vector<std::string> events;
  std::vector<bool> unlockedAtClose;
};

// A watched video: every event carries the key, and the reward is known at the close.
TEST_F(RewardVideoTest, WatchedVideoUnlocksItsKey) {
  ScriptVideo(true, 4);
  QZUtils::PlayGetFreeRewardVideo("coins");
  EXPECT_EQ(Actions(Calls("android_callaction_void")), (std::vector<Sent>{{51, "coins"}}));
  EXPECT_EQ(QZUtils::GetLastRewardVideoLockKey(), "coins");
  EXPECT_FALSE(QZUtils::IsGetFreeUnlocked("coins"));
  Frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"start coins 4", "reward coins 4", "close coins 4"}));
  EXPECT_EQ(unlockedAtClose, std::vector<bool>{true});
  EXPECT_TRUE(QZUtils::IsGetFreeUnlocked("coins"));
  EXPECT_FALSE(QZUtils::IsGetFreeUnlocked("other"));
  EXPECT_EQ(QZUtils::rewardedVideoSource, "unity");
}

// A skipped video (no reward answer) leaves the key locked.
TEST_F(RewardVideoTest, SkippedVideoStaysLocked) {
  ScriptVideo(false);
  QZUtils::PlayGetFreeRewardVideo("coins");
  Frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"start coins 0", "close coins 0"}));
  EXPECT_FALSE(QZUtils::IsGetFreeUnlocked("coins"));
}

// Replaying under a key clears its earlier reward by default, keeps it when asked.
TEST_F(RewardVideoTest, ReplayClearsOrKeepsTheEarlierReward) {
  ScriptVideo(true);
  QZUtils::PlayGetFreeRewardVideo("coins");
  Frames(1);
  ASSERT_TRUE(QZUtils::IsGetFreeUnlocked("coins"));

  ScriptVideo(false);
  QZUtils::PlayGetFreeRewardVideo("coins", false);
  EXPECT_TRUE(QZUtils::IsGetFreeUnlocked("coins"));
  Frames(1);
  EXPECT_TRUE(QZUtils::IsGetFreeUnlocked("coins"));

  QZUtils::PlayGetFreeRewardVideo("coins");
  EXPECT_FALSE(QZUtils::IsGetFreeUnlocked("coins"));
  Frames(1);
  EXPECT_FALSE(QZUtils::IsGetFreeUnlocked("coins"));
}

// The events always report the key started last, whichever video the device answers for.
TEST_F(RewardVideoTest, LaterStartTakesOverTheReportedKey) {
  ScriptVideo(true);
  QZUtils::PlayGetFreeRewardVideo("first");
  QZUtils::PlayGetFreeRewardVideo("second");
  Frames(1);
  EXPECT_EQ(events,
            (std::vector<std::string>{"start second 0", "reward second 0", "close second 0",
                                      "start second 0", "reward second 0", "close second 0"}));
  EXPECT_FALSE(QZUtils::IsGetFreeUnlocked("first"));
  EXPECT_TRUE(QZUtils::IsGetFreeUnlocked("second"));
}

// A reward with no video started here is recorded under the empty key.
TEST_F(RewardVideoTest, RewardWithoutAStartUnlocksTheEmptyKey) {
  device->PostCallback(0, "admob", QZUtils::_ACTION_VOID_CALLBACK_ADCOLONY_REWARD);
  Frames(1);
  EXPECT_EQ(events, std::vector<std::string>{"reward  0"});
  EXPECT_TRUE(QZUtils::IsGetFreeUnlocked(""));
}

TEST_F(RewardVideoTest, FlagsCanBeSetAndCleared) {
  QZUtils::SetGetFreeUnlocked("a", true);
  QZUtils::SetGetFreeUnlocked("b", true);
  QZUtils::SetGetFreeUnlocked("b", false);
  EXPECT_TRUE(QZUtils::IsGetFreeUnlocked("a"));
  EXPECT_FALSE(QZUtils::IsGetFreeUnlocked("b"));
  QZUtils::ClearGetFreeUnlocked();
  EXPECT_FALSE(QZUtils::IsGetFreeUnlocked("a"));
  EXPECT_TRUE(QZUtils::s_getFreeUnlockedMap.empty());
}

}  // namespace
}  // namespace mossbay
