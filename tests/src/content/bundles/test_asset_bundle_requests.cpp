#include <gtest/gtest.h>

#include "engine/core/asset.h"
#include "engine/core/scene_object.h"
#include "src/content/core/resources_manifest.h"
#include "tests/src/content/bundles/bundle_fixture.h"

namespace bundlestest {
namespace {

using mossbay::AssetBundleManager;
using mossbay::AssetBundleSubGameManager;

class Requests : public BundleTest {
 public:
  void SetUp() override {
    BundleTest::SetUp();
    FixtureGame main = MainApp(1);
    // The same asset in two packages, for the walk over the listed packages.
    main.packages.push_back({"mainapp/twin_a", {{"Assets/MainApp/twin.txt", "twin a"}}, {}, {}});
    main.packages.push_back({"mainapp/twin_b", {{"Assets/MainApp/twin.txt", "twin b"}}, {}, {}});
    Ship(main);
    Ship(Game001(1));
    main_ = LaunchMain();
    sub_ = LaunchSub("game001");
    ASSERT_TRUE(main_->IsReady());
    ASSERT_TRUE(sub_->IsReady());
  }

  std::string Text(std::shared_ptr<engine::TextAsset> t) { return t ? t->text() : "<none>"; }

  // Lists `asset` in `bundle` first of all packages that list it.
  void ListFirst(const std::string& game, const std::string& bundle, const std::string& asset) {
    mossbay::ResourcesManifest m;
    const std::string file = (Installed(game) / "ResourcesManifest.cfg").string();
    ASSERT_TRUE(m.Load(file));
    m.Data.AssetBundles[bundle].Assets.push_back(asset);
    ASSERT_TRUE(m.Save(file));
  }

  AssetBundleManager* main_ = nullptr;
  AssetBundleSubGameManager* sub_ = nullptr;
};

// A mini-game asset loads its package with all dependencies: its own art package from the
// mini-game's folder and the main app's base package through the main-app manager.
TEST_F(Requests, DependenciesAcrossMainAppAndMiniGame) {
  EXPECT_EQ(Text(sub_->LoadAsset<engine::TextAsset>("Assets/Game/game001/UI/label.txt")),
            "label v1");
  const auto& own = AssetBundleSubGameManager::TemporaryPackages();
  EXPECT_TRUE(own.contains("game001/ui"));
  EXPECT_TRUE(own.contains("game001/art"));
  EXPECT_FALSE(own.contains("mainapp/base"));
  EXPECT_TRUE(AssetBundleManager::TemporaryPackages().contains("mainapp/base"));
  // The main app's manifest does not list mini-game assets.
  EXPECT_EQ(main_->LoadAsset<engine::TextAsset>("assets/game/game001/art/pic.txt"), nullptr);
}

// Paths are lower-cased before lookup (IsAssetExist uses the path as given); a second request
// for a loaded package is answered from the table without touching the disk.
TEST_F(Requests, LowerCasesPathsAndReusesLoadedPackages) {
  EXPECT_EQ(Text(main_->LoadAsset<engine::TextAsset>("ASSETS/MAINAPP/UI/BUTTON.TXT")),
            "main button v1");
  EXPECT_TRUE(main_->IsAssetExist("assets/mainapp/ui/button.txt"));
  EXPECT_FALSE(main_->IsAssetExist("Assets/MainApp/UI/Button.txt"));

  fs::remove(Installed("mainapp") / "mainapp/base");
  EXPECT_EQ(Text(main_->LoadAsset<engine::TextAsset>("Assets/MainApp/Shared/common.txt")),
            "common v1");
  EXPECT_FALSE(fs::exists(Installed("mainapp") / "mainapp/base"));
}

// An asset whose first listed package fails to load comes from the second; one whose first
// package loads but lacks it answers none without trying the second.
TEST_F(Requests, WalksListedPackagesUntilOneLoads) {
  WriteFile(Installed("mainapp") / "mainapp/twin_a", "truncated");
  EXPECT_EQ(Text(main_->LoadAsset<engine::TextAsset>("Assets/MainApp/twin.txt")), "twin b");

  ListFirst("game001", "game001/art", "assets/game/game001/ui/label.txt");
  ASSERT_TRUE(sub_->Relaunch("Game001"));
  ASSERT_TRUE(RunUntil([this] { return sub_->WaitForLaunch(); }));
  EXPECT_EQ(sub_->LoadAsset<engine::TextAsset>("Assets/Game/game001/UI/label.txt"), nullptr);
}

// A package file lost from the installed folder is restored from the shipped assets at its
// first use; without a shipped copy the request answers none with the copy's error.
TEST_F(Requests, RestoresLostPackageFromShippedAssets) {
  fs::remove(Installed("game001") / "game001/art");
  EXPECT_EQ(Text(sub_->LoadAsset<engine::TextAsset>("Assets/Game/game001/Art/pic.txt")), "pic v1");
  EXPECT_EQ(ReadFile(Installed("game001") / "game001/art"),
            ReadFile(ShippedFolder("game001") / "game001/art"));

  fs::remove(Installed("mainapp") / "mainapp/base");
  fs::remove(ShippedFolder("mainapp") / "mainapp/base");
  EXPECT_EQ(main_->LoadAsset<engine::TextAsset>("Assets/MainApp/UI/Button.txt"), nullptr);
  EXPECT_FALSE(fs::exists(Installed("mainapp") / "mainapp/base"));
}

// A dependency neither manager can load makes the request answer none, naming the dependency.
TEST_F(Requests, MissingDependencyFailsTheRequest) {
  fs::remove(Installed("mainapp") / "mainapp/base");
  fs::remove(ShippedFolder("mainapp") / "mainapp/base");
  EXPECT_EQ(sub_->LoadAsset<engine::TextAsset>("Assets/Game/game001/UI/label.txt"), nullptr);
  EXPECT_TRUE(Logged("game001/ui's Dependencie AssetBundle can't find. Name is mainapp/base!"));
  EXPECT_FALSE(AssetBundleSubGameManager::TemporaryPackages().contains("game001/ui"));
}

// Requests before the launch ended answer none; lookups log the manager's "not ready" line.
TEST_F(Requests, RefusedUntilReady) {
  sub_->Relaunch("game002");
  EXPECT_EQ(sub_->LoadAsset<engine::TextAsset>("Assets/Game/game001/UI/label.txt"), nullptr);
  EXPECT_FALSE(sub_->IsAssetExist("assets/game/game001/ui/label.txt"));
  EXPECT_TRUE(
      Logged("AssetBundleSubGameManager not ready, can not load assets/game/game001/ui/label.txt"));
  EXPECT_EQ(sub_->LoadSceneAsync("Game001_Main", engine::LoadSceneMode::Single), nullptr);
  EXPECT_FALSE(sub_->IsSceneExist("Game001_Main"));
}

// Asynchronous asset and scene requests, and the lookups of the public surface.
TEST_F(Requests, AsyncAssetAndSceneLoads) {
  auto request = sub_->LoadAssetAsync<engine::TextAsset>("Assets/Game/game001/Art/pic.txt");
  ASSERT_TRUE(request);
  ASSERT_TRUE(RunUntil([&] { return request->IsDone(); }));
  auto text = std::dynamic_pointer_cast<engine::TextAsset>(request->asset());
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "pic v1");

  EXPECT_TRUE(sub_->IsSceneExist("Game001_Main"));
  auto scene = sub_->LoadSceneAsync("Game001_Main", engine::LoadSceneMode::Single);
  ASSERT_TRUE(scene);
  ASSERT_TRUE(RunUntil([&] { return scene->IsDone(); }));
  EXPECT_NE(engine::SceneObject::Find("Game001Root"), nullptr);

  EXPECT_EQ(sub_->FindAllAssetBundleFilesNameByPackage("Start"),
            (std::vector<std::string>{"game001/ui"}));
  EXPECT_EQ(sub_->FindAllAssetBundleFilesNameByPackage("Nope"), std::nullopt);
  EXPECT_EQ(sub_->FindAllAssetNames("game001/art"),
            (std::vector<std::string>{"assets/game/game001/art/pic.txt"}));
  EXPECT_TRUE(main_->IsExist("mainapp/ui"));
  EXPECT_FALSE(main_->IsExist("game001/ui"));  // always the main app's folder
}

// Overlapping delayed releases free the temporary packages once, a second after the last.
TEST_F(Requests, DelayedReleasesCollapseIntoOne) {
  ASSERT_TRUE(main_->LoadAsset<engine::TextAsset>("Assets/MainApp/UI/title.txt"));
  for (int i = 0; i < 3; ++i) {
    main_->StartRoutine(main_->WaitForDisposeTemporary(false));
    Frames(3, 0.1f);
  }
  EXPECT_EQ(main_->WaitForDisposeCount(), 3);
  Frames(5, 0.1f);  // the first two have ended
  EXPECT_EQ(main_->WaitForDisposeCount(), 1);
  EXPECT_FALSE(AssetBundleManager::TemporaryPackages().empty());
  Frames(3, 0.1f);
  EXPECT_EQ(main_->WaitForDisposeCount(), 0);
  EXPECT_TRUE(AssetBundleManager::TemporaryPackages().empty());
}

// Unloading by name takes the package from its table; saving moves the temporary packages into
// the cache table, which the cache release empties.
TEST_F(Requests, UnloadAndCacheTables) {
  ASSERT_TRUE(main_->LoadAsset<engine::TextAsset>("Assets/MainApp/UI/title.txt"));
  auto base = AssetBundleManager::TemporaryPackages().at("mainapp/base");
  main_->UnloadAssetBundle("mainapp/base", false);
  EXPECT_FALSE(base->IsLoaded());
  EXPECT_FALSE(AssetBundleManager::TemporaryPackages().contains("mainapp/base"));

  main_->SaveAssetBundleToCache();
  EXPECT_TRUE(AssetBundleManager::TemporaryPackages().empty());
  ASSERT_TRUE(AssetBundleManager::CachedPackages().contains("mainapp/ui"));
  auto ui = AssetBundleManager::CachedPackages().at("mainapp/ui");
  main_->UnloadAllAssetBundle(false);  // the temporary table only
  EXPECT_TRUE(ui->IsLoaded());
  main_->UnloadAssetBundleCache(false);
  EXPECT_FALSE(ui->IsLoaded());
  EXPECT_TRUE(AssetBundleManager::CachedPackages().empty());
}

}  // namespace
}  // namespace bundlestest
