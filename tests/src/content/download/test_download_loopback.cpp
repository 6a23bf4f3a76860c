// A game download over the real HTTP client from a loopback server: a package whose bytes
// arrive damaged fails the run and is fetched again by the next one; what arrived whole is not.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/net/curl_http_client.h"
#include "src/content/download/game_downloader.h"
#include "tests/src/content/download/download_fixture.h"
#include "tests/support/test_http_server.h"

namespace downloadtest {
namespace {

using mossbay::GameDownloader;
using State = GameDownloader::emState;

class Loopback : public DownloadTest {
 public:
  void SetUp() override {
    DownloadTest::SetUp();
    Publish("Game001", 2,
            {{"game001/a", "a2", false}, {"game001/b", "b2", true}, {"game001/d", "d2", false}});
    server = std::make_unique<testing_support::TestHttpServer>(temp.path() / "server");
    ASSERT_TRUE(server->Start());
    engine::CurlHttpClientSettings settings;
    settings.maxConnectionsPerServer = 1;
    curl = std::make_shared<engine::CurlHttpClient>(settings);
    engine::HttpClient::SetDefault(curl);
  }
  void TearDown() override {
    DownloadTest::TearDown();
    curl.reset();
    server.reset();
  }
  bool Run(GameDownloader* d) {
    return d->StartDownload({server->Url("/")}, "Game001") &&
           RunUntilSeconds([d] { return d->IsDone(); }, 60);
  }
  static std::string Path(const std::string& file) { return "/game/Game001/2/AssetBundle/" + file; }

  std::unique_ptr<testing_support::TestHttpServer> server;
  std::shared_ptr<engine::CurlHttpClient> curl;
};

TEST_F(Loopback, DamagedPackageIsFetchedAgain) {
  server->Script(Path("game001/d"), {testing_support::ServedFault::Corrupt, 40, 0});
  GameDownloader* d = engine::SceneObject::Create("Game001")->AddComponent<GameDownloader>();
  ASSERT_TRUE(Run(d));
  EXPECT_EQ(d->CurrentState(), State::Failed);
  EXPECT_FALSE(fs::exists(Installed("game001") / "AssetBundle"));

  server->ClearScripts();
  ASSERT_TRUE(Run(d));
  EXPECT_EQ(d->CurrentState(), State::Completed);
  EXPECT_TRUE(Whole("game001", 2));
  EXPECT_EQ(server->RequestsFor(Path("game001/b.7z")).size(), 1u);
  EXPECT_EQ(server->RequestsFor(Path("game001/d")).size(), 2u);
}

// A configuration file cut part-way is not resumed from the next version's file, even when the
// server says that file is unchanged since the cut one: configuration is always fetched whole.
TEST_F(Loopback, CutConfigurationIsNotResumedFromAnotherVersion) {
  Publish("Game001", 1,
          {{"game001/a", "a1", false}, {"game001/b", "b1", true}, {"game001/d", "d1", false}});
  const std::string v1 = "/game/Game001/1/AssetBundle/ResourcesManifest.cfg";
  server->Script(v1, {testing_support::ServedFault::CloseAfter, 60, 0});
  GameDownloader* d = engine::SceneObject::Create("Game001")->AddComponent<GameDownloader>();
  ASSERT_TRUE(Run(d));
  ASSERT_EQ(d->ErrorCode(), mossbay::emErrorCode::DownloadMainConfigFileFailed);

  // Version 2 is published with files as old as the cut one.
  server->ClearScripts();
  summary->gameconfig["Game001"].version = 2;
  const fs::path served = temp.path() / "server";
  for (const char* name : {"ResourcesManifest.cfg", "AssetBundle", "ResourcesPackage.cfg"}) {
    fs::last_write_time(
        served / ("game/Game001/2/AssetBundle/" + std::string(name)),
        fs::last_write_time(served / ("game/Game001/1/AssetBundle/" + std::string(name))));
  }
  ASSERT_TRUE(Run(d));
  EXPECT_EQ(d->CurrentState(), State::Completed);
  EXPECT_TRUE(Whole("game001", 2));
  for (const auto& r : server->RequestsFor(Path("ResourcesManifest.cfg"))) {
    EXPECT_TRUE(r.range.empty() && r.ifModifiedSince.empty()) << r.range << r.ifModifiedSince;
  }
}

}  // namespace
}  // namespace downloadtest
