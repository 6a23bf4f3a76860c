// A game started while its own download runs: the launch and the download keep to their own
// files, the launch waits for the commit and starts on what is then installed, and a commit
// waits for a launch that is running.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "src/content/bundles/asset_bundle_sub_game_manager.h"
#include "src/content/core/pack_claims.h"
#include "src/content/download/game_downloader.h"
#include "tests/src/content/download/download_fixture.h"

namespace downloadtest {
namespace {

using mossbay::AssetBundleSubGameManager;
using mossbay::GameDownloader;
using mossbay::PackClaims;
using State = GameDownloader::emState;

const std::vector<Pkg> kV1 = {{"game001/a", "a1", false}, {"game001/b", "b1", true}};
const std::vector<Pkg> kV2 = {{"game001/a", "a2", false}, {"game001/b", "b2", true}};

// Game001 was downloaded (it is not shipped): version 1 is installed, version 2 published.
class LaunchDuringUpdate : public DownloadTest {
 public:
  void SetUp() override {
    DownloadTest::SetUp();
    PackInto(persistent / "AssetBundle", "Game001", 1, kV1);
    Publish("Game001", 2, kV2);
  }
  GameDownloader* StartDownload() {
    GameDownloader* d = engine::SceneObject::Create("Game001")->AddComponent<GameDownloader>();
    EXPECT_TRUE(d->StartDownload({kServer}, "Game001"));
    return d;
  }
  // A configuration file that arrives only after `seconds`.
  void DelayConfig(const char* name, double seconds) {
    engine::FakeHttpAnswer slow;
    slow.body = bundlestest::ReadFile(temp.path() / "server/game/Game001/2/AssetBundle" / name);
    slow.delaySeconds = seconds;
    client->Answer(PackageUrl("Game001", 2, name), slow);
  }
};

// A launch during the update's configuration step leaves the staged manifest alone, waits for
// the commit and starts on the new version.
TEST_F(LaunchDuringUpdate, LaunchDuringConfigurationWaitsForTheCommit) {
  DelayConfig("AssetBundle", 0.3);
  GameDownloader* d = StartDownload();
  ASSERT_TRUE(RunUntil([&] {
    return d->CurrentState() == State::DownloadManifeset &&
           fs::exists(Staging("game001") / "ResourcesManifest.cfg");
  }));
  AssetBundleSubGameManager* sub = AssetBundleSubGameManager::Instance();
  sub->Relaunch("game001");
  bool launchedBeforeCommit = false;
  ASSERT_TRUE(RunUntil([&] {
    if (sub->WaitForLaunch() && !d->IsDone()) launchedBeforeCommit = true;
    return d->IsDone() && sub->WaitForLaunch();
  }));
  EXPECT_EQ(d->CurrentState(), State::Completed) << mossbay::ErrorCodeName(d->ErrorCode());
  EXPECT_FALSE(launchedBeforeCommit);
  EXPECT_TRUE(Whole("game001", 2));
  EXPECT_TRUE(sub->IsReady());
  EXPECT_EQ(sub->Version(), 2u);
}

// A new manifest staged while a launch compares the shipped one is not taken for it: the launch
// copies and deletes nothing and starts on the installed version.
TEST_F(LaunchDuringUpdate, ManifestStagedDuringTheLaunchIsNotTakenForTheShippedOne) {
  AssetBundleSubGameManager* sub = AssetBundleSubGameManager::Instance();
  sub->Relaunch("game001");
  ASSERT_FALSE(sub->WaitForLaunch());
  const std::string staged =
      bundlestest::ReadFile(temp.path() / "packed/2/game001/ResourcesManifest.cfg");
  bundlestest::WriteFile(Staging("game001") / "ResourcesManifest.cfg", staged);
  ASSERT_TRUE(RunUntil([&] { return sub->WaitForLaunch(); }));
  EXPECT_TRUE(sub->IsReady());
  EXPECT_EQ(sub->Version(), 1u);
  EXPECT_FALSE(Logged("COPY TRUE"));
  EXPECT_TRUE(Whole("game001", 1));
  EXPECT_EQ(bundlestest::ReadFile(Staging("game001") / "ResourcesManifest.cfg"), staged);
}

// A commit waits while a launch of its game runs, and a download's end lets a waiting launch go
// on the installed version when the download is cancelled.
TEST_F(LaunchDuringUpdate, CommitAndLaunchWaitForEachOther) {
  PackClaims::Claim launching = PackClaims::Take(PackClaims::Kind::Launch, "Game001");
  GameDownloader* d = StartDownload();
  ASSERT_TRUE(RunUntil([&] { return d->CurrentState() == State::CopyCacheFile; }));
  Frames(10);
  EXPECT_EQ(d->CurrentState(), State::CopyCacheFile);
  EXPECT_TRUE(Whole("game001", 1));
  launching.Release();
  ASSERT_TRUE(RunUntil([&] { return d->IsDone(); }));
  EXPECT_EQ(d->CurrentState(), State::Completed);
  EXPECT_TRUE(Whole("game001", 2));

  Publish("Game001", 3, kV1);
  client->Answer(PackageUrl("Game001", 3, "game001/b.7z"), HangAnswer());
  d = StartDownload();
  ASSERT_TRUE(RunUntil([&] { return d->Batch() != nullptr; }));
  AssetBundleSubGameManager* sub = AssetBundleSubGameManager::Instance();
  sub->Relaunch("game001");
  Frames(10);
  EXPECT_FALSE(sub->WaitForLaunch());
  d->CancelDownload();
  ASSERT_TRUE(RunUntil([&] { return sub->WaitForLaunch(); }));
  EXPECT_TRUE(sub->IsReady());
  EXPECT_EQ(sub->Version(), 2u);
}

}  // namespace
}  // namespace downloadtest
