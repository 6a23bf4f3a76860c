#include "src/services/promotion/promote_manager.h"

#include <gtest/gtest.h>

#include "engine/net/curl_http_client.h"
#include "src/bridge/ads/qz_utils_promote.h"
#include "src/bridge/platform/qz_channel_utils.h"
#include "tests/src/services/services_fixture.h"
#include "tools/devserver/dev_server.h"

namespace mossbay {
namespace {

std::string Png(int width) {
  return engine::Texture::Create(width, 4)->EncodeToPNG();
}

// The promotion client against the dev server: its catalogue names icons served from the
// same tree, one of them missing and one too small to show.
class PromotionDevServerTest : public testing_support::ServicesTest {
 public:
  void SetUp() override {
    ServicesTest::SetUp();
    RegisterPromotionTypes();
    tree = temp.path() / "tree";
    WriteFile(tree / "icons" / "bee_high.png", Png(128));
    WriteFile(tree / "icons" / "bee_low.png", Png(96));
    WriteFile(tree / "icons" / "tiny.png", Png(64));
    StartServer();
  }
  void TearDown() override {
    StopServer();
    ServicesTest::TearDown();
  }
  void StartServer() {
    server = std::make_unique<devserver::DevServer>(
        tree, devserver::ServiceOptions{"k3y", temp.path() / "events.db"});
    port = server->Bind(0);
    ASSERT_GT(port, 0);
    thread = std::thread([this] { server->Serve(); });
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    WriteServerSettings(base);
    WriteFile(tree / "promote_icons.json", R"({"act":1,"msg":"ok","data":{"appInfo":[
        {"markType":"hot","roundAngle":12,"highIconUrl":")" +
                                               base + R"(/icons/bee_high.png",
         "lowIconUrl":")" + base + R"(/icons/bee_low.png","appLaunchUrl":"market://details?id=bee",
         "appName":"Bees"},
        {"markType":"","roundAngle":30,"highIconUrl":")" +
                                               base + R"(/icons/gone.png",
         "lowIconUrl":")" + base + R"(/icons/tiny.png","appLaunchUrl":"https://example.org/fox",
         "appName":"Fox"},
        {"markType":"","roundAngle":30,"highIconUrl":"file:///etc/passwd",
         "lowIconUrl":"","appLaunchUrl":"javascript:void","appName":"Bad"}]}})");
    client = std::make_shared<engine::CurlHttpClient>();
    Use(client);
  }
  void StopServer() {
    Use(nullptr);
    client.reset();
    if (server) {
      server->Stop();
      thread.join();
      server.reset();
    }
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }
  // Frames of 0.1 s with the worker a moment between them, until `done` or `seconds` of game time.
  bool RunGame(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds; t += 0.1) {
      if (done()) return true;
      Frames(1, 0.1f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }

  std::string Dump() const {
    std::string out;
    for (const auto& l : lines) out += l.text + "\n";
    return out;
  }

  std::filesystem::path tree;
  std::unique_ptr<devserver::DevServer> server;
  std::thread thread;
  int port = -1;
  std::shared_ptr<engine::CurlHttpClient> client;
};

TEST_F(PromotionDevServerTest, IconsAreCachedOnDiskAndServedFromThereNextRun) {
  bool finished = false;
  PromoteManager* manager = PromoteManager::Instance();
  manager->OnMoreGameEntryDataFinished = [&](bool ok) { finished = ok; };
  ASSERT_TRUE(RunGame([&] { return finished; }, 5));
  // The entry whose link has a refused scheme is dropped.
  ASSERT_EQ(manager->mMoreGameEntryDataList()->size(), 2u);
  EXPECT_TRUE(manager->IsEntryDataReady());
  EXPECT_TRUE(QZChannelUtils::IsAllowMoreGame());
  // One entry every 5 seconds: both icons of both entries are asked for.
  ASSERT_TRUE(RunGame(
      [&] { return manager->mCachedTextures().size() == 2 && manager->mDownloading().size() == 2; },
      12));
  RunGame([] { return false; }, 1);
  const std::string high = Url("/icons/bee_high.png");
  ASSERT_TRUE(manager->mCachedTextures().count(high));
  // Named by a digest of the URL, never by a piece of it.
  const std::filesystem::path file = manager->mCachedTextures().at(high);
  EXPECT_EQ(file, PromoteManager::CacheFileFor(high));
  EXPECT_EQ(file.parent_path(), persistent / "more_game");
  EXPECT_EQ(file.filename().string().size(), 36u);
  ASSERT_TRUE(std::filesystem::exists(file));
  // The missing and the too small picture stay in flight and are not asked for again.
  EXPECT_EQ(manager->mDownloading().size(), 2u);
  EXPECT_EQ(manager->GetTexture(Url("/icons/gone.png"), false), nullptr);
  EXPECT_EQ(manager->GetTexture(Url("/icons/tiny.png"), true), nullptr);
  RunGame([] { return false; }, 1);
  DisplayModel icon = manager->GetRandomIcon();
  ASSERT_TRUE(icon.icon);
  EXPECT_EQ(icon.link, "market://details?id=bee");
  EXPECT_EQ(icon.markType, "hot");
  EXPECT_EQ(icon.roundAngle, 12);
  EXPECT_EQ(icon.icon->width(), icon.textureId == "bee_high.png" ? 128 : 96);

  // Next run: the stored list gives the icon from disk before any transfer.
  Frames(1);
  engine::Engine::Shutdown();
  engine::StaticReset::RunAll();
  engine::PreferenceStore::ResetForTests();
  engine::Engine::Init();
  RegisterPromotionTypes();
  ASSERT_TRUE(engine::PreferenceStore::Instance().Open(temp.path() / "prefs.db"));
  PromoteManager* again = PromoteManager::Instance();
  const std::shared_ptr<engine::Texture> fromDisk = again->GetTexture(high, false);
  ASSERT_TRUE(fromDisk);
  EXPECT_EQ(fromDisk->width(), 128);
  EXPECT_TRUE(again->mDownloading().empty());
}

// Report events go up five a pass, signed with the package name; the dev server checks the
// sign and keeps them. Events are only gone once the collector took them.
TEST_F(PromotionDevServerTest, ReportsUploadFiveAPassAndKeepWhatTheCollectorRefused) {
  PromoteManager* manager = PromoteManager::Instance();
  for (int i = 0; i < 7; ++i) {
    manager->ReportAd("com.other.fox", "show", "fox.png", "moregame", "moregame_promotion",
                      "banner_" + std::to_string(i));
  }
  auto stored = [&] { return server->services().Stored().size(); };
  auto savedEmpty = [] {
    return engine::PreferenceStore::Instance().GetString(PromoteManager::REPORT_KEY).empty();
  };
  ASSERT_TRUE(RunGame([&] { return stored() == 5 && !savedEmpty(); }, 60)) << Dump();
  EXPECT_EQ(PromoteManager::mReportLog().size(), 2u);
  ASSERT_TRUE(RunGame([&] { return stored() == 7 && savedEmpty(); }, 60)) << Dump();
  EXPECT_TRUE(PromoteManager::mReportLog().empty());
  const std::vector<devserver::StoredEvent> reports = server->services().Stored();
  const nlohmann::json first = nlohmann::json::parse(reports[0].body);
  EXPECT_EQ(first["appId"], "com.mossbay.kids");
  EXPECT_EQ(first["adLocation"], "banner_0");
  EXPECT_EQ(first["deviceType"], "IOS");
  EXPECT_EQ(first["localTimeZone"], "+02:00");

  // With the collector gone the event stays queued, one attempt per pass.
  StopServer();
  client = std::make_shared<engine::CurlHttpClient>();
  Use(client);
  manager->ReportAd("com.other.fox", "click", "fox.png", "moregame", "moregame_promotion",
                    "table_1");
  RunGame([] { return false; }, 25);
  EXPECT_EQ(PromoteManager::mReportLog().size(), 1u);
  EXPECT_FALSE(engine::PreferenceStore::Instance().GetString(PromoteManager::REPORT_KEY).empty());
}

}  // namespace
}  // namespace mossbay
