#include "src/services/promotion/promote_reports.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "src/bridge/platform/qz_channel_utils.h"
#include "src/foundation/core/text_case.h"
#include "src/foundation/crypt/crypt_utils.h"
#include "src/services/promotion/promote_manager.h"
#include "tests/src/services/services_fixture.h"

namespace mossbay {
namespace {

TEST(PromoteReports, TimeZoneTable) {
  struct Case {
    int minutes;
    const char* expected;
  } cases[] = {
      {480, "+08:00"}, {0, "+00:00"},   {330, "+05:00"},  {-300, "-05:00"},
      {-30, "+00:00"}, {840, "+14:00"}, {-720, "-12:00"}, {59, "+00:00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(promotion::TimeZoneText(c.minutes), c.expected) << c.minutes;
  EXPECT_EQ(promotion::LocalTimeText({2026, 3, 7, 9, 5, 2}), "2026-03-07 09:05:02");
}

// The sign hashes the body's ASCII form, each non-ASCII character counted as "?".
TEST(PromoteReports, SignTreatsNonAsciiAsQuestionMarks) {
  EXPECT_EQ(promotion::GetSignValue("com.a", "{\"n\":\"蜂\"}"),
            AsciiLower(CryptUtils::Md5("{\"n\":\"?\"}com.a")));
}

class ReportQueueTest : public testing_support::ServicesTest {
 public:
  void SetUp() override {
    ServicesTest::SetUp();
    RegisterPromotionTypes();
    fake->Answer(std::string(kServer) + "/v2/promo", engine::FakeHttpAnswer{});
  }
};

// Offline, 2001 events keep the newest 2000, and a pause stores exactly the queue.
TEST_F(ReportQueueTest, OfflineQueueIsBoundedAndSavedOnPause) {
  SetOnline(false);
  PromoteManager* manager = PromoteManager::Instance();
  for (int i = 0; i < 2001; ++i) {
    manager->ReportAd("p", "show", "x.png", "moregame", "moregame_promotion", std::to_string(i));
  }
  ASSERT_EQ(PromoteManager::mReportLog().size(), 2000u);
  EXPECT_EQ(nlohmann::json::parse(PromoteManager::mReportLog().front())["adLocation"], "1");
  manager->OnPause(true);
  const std::string stored =
      engine::PreferenceStore::Instance().GetString(PromoteManager::REPORT_KEY);
  EXPECT_EQ(nlohmann::json::parse(stored).size(), 2000u);
  EXPECT_FALSE(PromoteManager::mNeedToSave());
}

// A queue stored in the older form loads behind the events of this run.
TEST_F(ReportQueueTest, StoredQueueLoadsBehindThisRunsEvents) {
  engine::PreferenceStore::Instance().SetString(PromoteManager::REPORT_KEY,
                                                "{\"a\":1}+++{\"b\":2}+++");
  PromoteManager* manager = PromoteManager::Instance();
  manager->ReportAd("p", "show", "x.png", "moregame", "moregame_promotion", "now");
  Frames(1);
  ASSERT_EQ(PromoteManager::mReportLog().size(), 3u);
  EXPECT_EQ(PromoteManager::mReportLog()[1], "{\"a\":1}");
}

// The entry list: act 1 with no apps finishes the fetch but enables nothing; act 2 changes
// nothing and is asked again on the next pass; the list request carries no sign.
TEST_F(ReportQueueTest, EntryRepliesTable) {
  engine::FakeHttpAnswer answer;
  answer.body = R"({"act":2,"msg":"later"})";
  const std::string list = std::string(kServer) + "/promote_app/more/icon_info/v1";
  fake->Answer(list, answer);
  PromoteManager* manager = PromoteManager::Instance();
  ASSERT_TRUE(RunUntil([&] { return fake->Requests().size() == 1; }));
  EXPECT_FALSE(manager->isMoreGameEntryDataFetchFinished());
  const engine::HttpRequest first = fake->Requests()[0];
  EXPECT_EQ(engine::FindHeader(first.headers, "sign"), nullptr);
  EXPECT_EQ(first.body, R"({"channel":"google","appId":"com.mossbay.kids","language":"EN"})");
  answer.body = R"({"act":1,"msg":"","data":{"appInfo":[]}})";
  fake->Answer(list, answer);
  for (int i = 0; i < 110 && !manager->isMoreGameEntryDataFetchFinished(); ++i) {
    Frames(1, 0.1f);
    fake->WaitIdle(1);
  }
  EXPECT_TRUE(manager->isMoreGameEntryDataFetchFinished());
  EXPECT_FALSE(manager->IsEntryDataReady());
  EXPECT_FALSE(QZChannelUtils::IsAllowMoreGame());
  // No entry data, no default pair: the built-in default icon alone, no link.
  const DisplayModel icon = manager->GetRandomIcon();
  EXPECT_EQ(icon.link, "");
}

// Stored cache lines that are malformed, point at a missing file or at a file this client did
// not name are dropped, and the list is written back without them.
TEST_F(ReportQueueTest, CacheListKeepsOnlyItsOwnFiles) {
  const std::string good = "http://cdn.test/a.png";
  WriteFile(PromoteManager::CacheFileFor(good), "png");
  WriteFile(persistent / "elsewhere.png", "png");
  const std::string own = PromoteManager::CacheFileFor(good).string();
  engine::PreferenceStore::Instance().SetString(
      PromoteManager::CACHE_KEY,
      good + "|" + own + "\n" + "http://cdn.test/b.png|" + (persistent / "elsewhere.png").string() +
          "\n" + "x|y|z\n" + "http://cdn.test/c.png|" +
          PromoteManager::CacheFileFor("http://cdn.test/c.png").string() + "\n");
  PromoteManager* manager = PromoteManager::Instance();
  ASSERT_EQ(manager->mCachedTextures().size(), 1u);
  EXPECT_EQ(engine::PreferenceStore::Instance().GetString(PromoteManager::CACHE_KEY),
            good + "|" + own + "\n");
}

TEST(PromoteLinks, SchemeTable) {
  struct Case {
    const char* link;
    bool accepted;
  } cases[] = {
      {"", true},
      {"https://a.test/x", true},
      {"HTTP://a.test", true},
      {"market://details?id=x", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"intent://x", false},
      {"http:", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PromoteManager::IsAcceptedLink(c.link), c.accepted) << c.link;
  EXPECT_FALSE(PromoteManager::IsAcceptedPictureUrl("market://details?id=x"));
  EXPECT_FALSE(PromoteManager::IsAcceptedPictureUrl(""));
}

}  // namespace
}  // namespace mossbay
