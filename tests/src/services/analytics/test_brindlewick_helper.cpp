#include "src/services/analytics/brindlewick_helper.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/net/curl_http_client.h"
#include "src/services/analytics/brindlewick_envelope.h"
#include "src/services/analytics/qv_broken_network_log.h"
#include "src/services/analytics/wren_cs_utils.h"
#include "tests/src/services/services_fixture.h"
#include "tests/support/test_http_server.h"

namespace mossbay {
namespace {

class TrackerTest : public testing_support::ServicesTest {
 public:
  static constexpr std::int64_t kStart = 1'750'000'000'000;  // a Unix time in milliseconds

  void SetUp() override {
    ServicesTest::SetUp();
    RegisterBrindlewickTypes();
    wallClock->Set(kStart, 0);
    fake->Answer(std::string(kServer) + "/track.do", engine::FakeHttpAnswer{});
  }

  // The actions of the posts seen so far, in order.
  std::vector<std::string> PostedActions() const {
    std::vector<std::string> out;
    for (const engine::HttpRequest& r : fake->Requests()) {
      if (r.url != std::string(kServer) + "/track.do") continue;
      out.push_back(nlohmann::json::parse(r.body)["events"][0]["action"]);
    }
    return out;
  }
  static std::vector<std::string> QueuedActions() {
    std::vector<std::string> out;
    for (const std::string& json : QVBrokenNetworkLog::jsonList()) {
      out.push_back(nlohmann::json::parse(json)["events"][0]["action"]);
    }
    return out;
  }
  static int SessionIndex() {
    return engine::PreferenceStore::Instance().GetInt("SessionIndex", 0);
  }
  void Settle() {
    fake->WaitIdle(5);
    Frames(2);
  }
};

// Before Init and with nine values nothing is sent or queued, only warned.
TEST_F(TrackerTest, TrackRefusesWithoutInitAndWithNineValues) {
  BrindlewickHelper::Track("levelStart", {"1"});
  EXPECT_TRUE(Logged("BrindlewickHelper.Init"));
  BrindlewickHelper::Init("app42", "k3y");
  Settle();
  const std::size_t before = fake->Requests().size();
  BrindlewickHelper::Track("levelStart", std::vector<std::string>(9, "x"));
  Settle();
  EXPECT_EQ(fake->Requests().size(), before);
  EXPECT_TRUE(Logged("Brindlewick 统计参数不能超过8个"));
}

// The first run posts install and deviceinfo, signed over the body with the key.
TEST_F(TrackerTest, FirstRunPostsSignedInstallAndDeviceInfo) {
  BrindlewickHelper::Init("app42", "k3y");
  BrindlewickHelper::Track("levelStart", {"3", "forest"});
  Settle();
  EXPECT_EQ(PostedActions(), (std::vector<std::string>{"install", "deviceinfo", "levelStart"}));
  const engine::HttpRequest last = fake->Requests().back();
  EXPECT_EQ(*engine::FindHeader(last.headers, "sign"), analytics::SignOf(last.body, "k3y"));
  EXPECT_EQ(*engine::FindHeader(last.headers, "Content-Type"), "application/json");
  const nlohmann::json envelope = nlohmann::json::parse(last.body);
  EXPECT_EQ(envelope["confVersion"], 1230);  // fresh install: digit 0
  EXPECT_EQ(envelope["uid"], "ad-00000a");
  EXPECT_EQ(envelope["events"][0]["time"], "1750000000");
  EXPECT_EQ(envelope["events"][0]["v2"], "forest");
  // A second run sends no install.
  EXPECT_EQ(engine::PreferenceStore::Instance().GetInt("_QV_INSTALL"), 1);
  // The device identifier stays out of release-build logs.
  EXPECT_FALSE(Logged("ad-00000a"));
}

// A key in the settings wins over the one the scripts hand over.
TEST_F(TrackerTest, SettingKeyWinsOverTheScriptsKey) {
  std::ofstream(builtin / "ServerSettingAsset.asset")
      << R"({"type": "ServerSettingAsset", "fields": {"AnalyticsServer": "http://svc.test",)"
      << R"( "AnalyticsAppKey": "from-settings"}})";
  BrindlewickHelper::Init("app42", "from-script");
  Settle();
  const engine::HttpRequest first = fake->Requests().front();
  EXPECT_EQ(*engine::FindHeader(first.headers, "sign"),
            analytics::SignOf(first.body, "from-settings"));
}

// Offline, the first run's events land in the queue; they leave once the network is back.
TEST_F(TrackerTest, OfflineFirstRunIsQueuedAndResentOnReachability) {
  SetOnline(false);
  BrindlewickHelper::Init("app42", "k3y");
  BrindlewickHelper::TriggerAppStartEvent();
  Frames(3);
  EXPECT_TRUE(fake->Requests().empty());
  EXPECT_EQ(QueuedActions(), (std::vector<std::string>{"install", "deviceinfo", "login"}));
  Frames(70);  // a second of frames: saved while offline
  EXPECT_FALSE(engine::PreferenceStore::Instance().GetString("QVJsonName").empty());
  SetOnline(true);
  Frames(1);
  Settle();
  EXPECT_EQ(PostedActions(), (std::vector<std::string>{"install", "deviceinfo", "login"}));
  EXPECT_TRUE(QVBrokenNetworkLog::jsonList().empty());
  EXPECT_EQ(engine::PreferenceStore::Instance().GetString("QVJsonName"), "");
  // The resent bodies carry a sign computed now.
  const engine::HttpRequest r = fake->Requests().front();
  EXPECT_EQ(*engine::FindHeader(r.headers, "sign"), analytics::SignOf(r.body, "k3y"));
}

// Resume within 60 seconds of the last session's end continues it; later starts a new one.
TEST_F(TrackerTest, SessionsResumeUnderAndOverTheThreshold) {
  BrindlewickHelper::Init("app42", "k3y");
  BrindlewickHelper::TriggerAppStartEvent();
  EXPECT_EQ(SessionIndex(), 1);
  struct Step {
    std::int64_t awayMillis;
    int expectedIndex;
  } steps[] = {{30'000, 1}, {60'000, 1}, {61'000, 2}, {5'000, 2}};
  for (const Step& s : steps) {
    wallClock->Advance(10'000);
    BrindlewickHelper::OnApplicationPause(true);
    wallClock->Advance(s.awayMillis);
    BrindlewickHelper::OnApplicationPause(false);
    EXPECT_EQ(SessionIndex(), s.expectedIndex) << s.awayMillis;
  }
  Settle();
  const std::vector<std::string> actions = PostedActions();
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "sessionRecord"), 4);
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "background"), 4);
}

// A pause less than a second into the session sends background but no session record.
TEST_F(TrackerTest, ShortSessionSendsNoSessionRecord) {
  BrindlewickHelper::Init("app42", "k3y");
  BrindlewickHelper::TriggerAppStartEvent();
  wallClock->Advance(900);
  BrindlewickHelper::OnApplicationPause(true);
  Settle();
  const std::vector<std::string> actions = PostedActions();
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "background"), 1);
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "sessionRecord"), 0);
}

// At 23:59:59 the day's session closes; at 00:00:00 a new one opens without the 60 s test.
TEST_F(TrackerTest, DayChangeSendsThePair) {
  wallClock->Set(1'750'031'999'000, 0);  // 23:59:59 UTC
  BrindlewickHelper::Init("app42", "k3y");
  BrindlewickHelper::TriggerAppStartEvent();
  Settle();
  const std::size_t before = PostedActions().size();
  const int index = SessionIndex();
  Frames(62);  // the tick lands once on 23:59:59
  Settle();
  std::vector<std::string> actions = PostedActions();
  ASSERT_EQ(actions.size(), before + 2);
  EXPECT_EQ(actions[before], "background");
  EXPECT_EQ(actions[before + 1], "sessionRecord");
  wallClock->Set(1'750'032'000'000, 0);  // 00:00:00
  Frames(60);
  Settle();
  actions = PostedActions();
  ASSERT_EQ(actions.size(), before + 3);
  EXPECT_EQ(actions.back(), "login");
  EXPECT_EQ(SessionIndex(), index + 1);
}

// A collector that answers 500 gets a bounded number of re-posts, further and further apart;
// "400 Bad Request" is never posted again.
class TrackerFaultServerTest : public TrackerTest {
 public:
  void SetUp() override {
    TrackerTest::SetUp();
    server = std::make_unique<testing_support::TestHttpServer>(temp.path());
    server->Post("/track.do", [this](const httplib::Request&, httplib::Response& r) {
      r.status = status.load();
      r.set_content("no", "text/plain");
    });
    ASSERT_TRUE(server->Start());
    WriteServerSettings(server->Url(""));
    client = std::make_shared<engine::CurlHttpClient>();
    Use(client);
  }
  void TearDown() override {
    Use(nullptr);
    client.reset();
    server.reset();
    TrackerTest::TearDown();
  }
  std::size_t Posts() const { return server->RequestsFor("/track.do").size(); }
  // Runs frames of 0.1 s until `seconds` have passed. Each frame also waits 10 ms of the real
  // clock, so a loopback answer lands within a frame or two even on a loaded machine.
  void RunSeconds(double seconds) {
    for (double t = 0; t < seconds; t += 0.1) {
      Frames(1, 0.1f);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  std::atomic<int> status{500};
  std::unique_ptr<testing_support::TestHttpServer> server;
  std::shared_ptr<engine::CurlHttpClient> client;
};

TEST_F(TrackerFaultServerTest, ServerErrorsAreRepostedBoundedWithGrowingDelay) {
  engine::PreferenceStore::Instance().SetInt("_QV_INSTALL", 1);  // one event only
  BrindlewickHelper::Init("app42", "k3y");
  BrindlewickHelper::Track("levelStart");
  ASSERT_TRUE(RunUntil([&] { return Posts() == 1; }));
  RunSeconds(1.5);
  EXPECT_EQ(Posts(), 1u);  // no tight loop
  RunSeconds(1.0);
  EXPECT_EQ(Posts(), 2u);  // after 2 s
  RunSeconds(3.5);
  EXPECT_EQ(Posts(), 2u);
  RunSeconds(1.0);
  EXPECT_EQ(Posts(), 3u);  // 4 s later
  RunSeconds(9.0);
  EXPECT_EQ(Posts(), 4u);  // 8 s later, and that was the last
  RunSeconds(20.0);
  EXPECT_EQ(Posts(), 4u);
  EXPECT_TRUE(Logged("QV event dropped after 3 re-posts"));
}

TEST_F(TrackerFaultServerTest, BadRequestIsDropped) {
  status = 400;
  engine::PreferenceStore::Instance().SetInt("_QV_INSTALL", 1);
  BrindlewickHelper::Init("app42", "k3y");
  BrindlewickHelper::Track("levelStart");
  ASSERT_TRUE(RunUntil([&] { return Posts() == 1; }));
  RunSeconds(20.0);
  EXPECT_EQ(Posts(), 1u);
  EXPECT_TRUE(Logged("QV error is :400 Bad Request"));
}

}  // namespace
}  // namespace mossbay
