#include "src/services/analytics/qv_broken_network_log.h"

#include <gtest/gtest.h>

#include "tests/src/services/services_fixture.h"

namespace mossbay {
namespace {

class OfflineQueueTest : public testing_support::ServicesTest {
 public:
  void SetUp() override {
    ServicesTest::SetUp();
    parent = engine::SceneObject::Create("tracker");
  }
  void InitQueue() {
    QVBrokenNetworkLog::Init(
        parent->transform(), [this](const std::string& json) { resent.push_back(json); },
        [this](const std::string& body, const engine::HttpHeaders&, int attempt, double delay) {
          reposted.push_back({body, attempt, delay});
        });
  }
  struct RePost {
    std::string body;
    int attempt;
    double delay;
  };
  engine::SceneObject* parent = nullptr;
  std::vector<std::string> resent;
  std::vector<RePost> reposted;
};

// Twelve queued texts leave as 5, 5 and 2 on three frames; the stored form is then empty.
TEST_F(OfflineQueueTest, HandsBackFivePerFrame) {
  SetOnline(false);
  InitQueue();
  for (int i = 0; i < 12; ++i) QVBrokenNetworkLog::AddNewLog("{" + std::to_string(i) + "}");
  Frames(1);
  SetOnline(true);
  for (std::size_t expected : {5u, 10u, 12u}) {
    Frames(1);
    EXPECT_EQ(resent.size(), expected);
  }
  EXPECT_EQ(resent.front(), "{0}");
  EXPECT_EQ(resent.back(), "{11}");
  EXPECT_EQ(engine::PreferenceStore::Instance().GetString(QVBrokenNetworkLog::QVKeyName), "");
}

// A queue stored in the older form loads behind events already queued; empty texts are skipped.
TEST_F(OfflineQueueTest, StoredQueueLoadsBehindNewEvents) {
  engine::PreferenceStore::Instance().SetString(QVBrokenNetworkLog::QVKeyName,
                                                "{old1}+++{old2}+++");
  QVBrokenNetworkLog::AddNewLog("{new}");
  QVBrokenNetworkLog::AddNewLog("");
  InitQueue();
  Frames(1);
  EXPECT_EQ(resent, (std::vector<std::string>{"{new}", "{old1}", "{old2}"}));
}

// Offline, a new event is saved once a second of unscaled time has gathered, then no more.
TEST_F(OfflineQueueTest, OfflineSavesOnlyAfterNewEvents) {
  SetOnline(false);
  InitQueue();
  QVBrokenNetworkLog::AddNewLog("{a}");
  Frames(30);
  EXPECT_TRUE(QVBrokenNetworkLog::NeedToSave());
  Frames(31);
  EXPECT_FALSE(QVBrokenNetworkLog::NeedToSave());
  EXPECT_EQ(engine::PreferenceStore::Instance().GetString(QVBrokenNetworkLog::QVKeyName),
            R"(["{a}"])");
}

// The oldest text goes when 2000 are waiting.
TEST_F(OfflineQueueTest, FullQueueDropsTheOldest) {
  for (int i = 0; i < 2001; ++i) QVBrokenNetworkLog::AddNewLog(std::to_string(i));
  ASSERT_EQ(QVBrokenNetworkLog::jsonList().size(), 2000u);
  EXPECT_EQ(QVBrokenNetworkLog::jsonList().front(), "1");
}

// Failed posts: "400 Bad Request" is dropped; others go again three times, 2, 4 and 8 s apart.
TEST_F(OfflineQueueTest, FailedPostsAreRoutedWithABound) {
  InitQueue();
  QVBrokenNetworkLog::AddNewLog("400 Bad Request", "{a}", {}, 0);
  EXPECT_TRUE(reposted.empty());
  for (int attempt = 0; attempt < 4; ++attempt) {
    QVBrokenNetworkLog::AddNewLog("500 Internal Server Error", "{b}", {}, attempt);
  }
  ASSERT_EQ(reposted.size(), 3u);
  EXPECT_EQ(reposted[0].attempt, 1);
  EXPECT_DOUBLE_EQ(reposted[0].delay, 2);
  EXPECT_DOUBLE_EQ(reposted[1].delay, 4);
  EXPECT_DOUBLE_EQ(reposted[2].delay, 8);
}

}  // namespace
}  // namespace mossbay
