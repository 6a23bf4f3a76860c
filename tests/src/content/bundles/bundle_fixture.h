// Engine world, simulated device (app version "1.0"), the app's folders in a fresh temporary
// tree, an open preference store and the setting record, plus a shipped main app and mini-game.
// Restart() simulates a kill and a new start: routines stop where they are and only what the
// preference store saved survives.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/device/device_profile.h"
#include "engine/storage/folders.h"
#include "engine/storage/preference_store.h"
#include "src/content/bundles/asset_bundle_manager.h"
#include "src/content/bundles/asset_bundle_sub_game_manager.h"
#include "src/content/bundles/launch_settings.h"
#include "src/foundation/settings/setting_asset.h"
#include "src/foundation/settings/setting_reader.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/src/content/bundles/game_fixture.h"
#include "tests/support/bridge_fixture.h"

namespace bundlestest {

namespace fs = std::filesystem;

constexpr int kVersionNameAction = 18;

// The main app: a base package, and a UI package that depends on it and holds a scene.
inline FixtureGame MainApp(std::uint32_t version, const std::string& tag = "v1") {
  return {"mainapp",
          version,
          {{"mainapp/base",
            {{"Assets/MainApp/Shared/common.txt", "common " + tag},
             {"Assets/MainApp/UI/Button.txt", "main button " + tag}},
            {},
            {}},
           {"mainapp/ui",
            {{"Assets/MainApp/UI/title.txt", "title " + tag}},
            {{"MainApp_Home", SceneWithRoot("HomeRoot")}},
            {"mainapp/base"}}},
          {}};
}

// A mini-game whose UI package depends on its art package and on the main app's base package.
inline FixtureGame Game001(std::uint32_t version, const std::string& tag = "v1") {
  return {"game001",
          version,
          {{"game001/art", {{"Assets/Game/game001/Art/pic.txt", "pic " + tag}}, {}, {}},
           {"game001/ui",
            {{"Assets/Game/game001/UI/label.txt", "label " + tag}},
            {{"Game001_Main", SceneWithRoot("Game001Root")}},
            {"game001/art", "mainapp/base"}}},
          {{"Start", {"assets/game/game001/ui/label.txt"}}}};
}

class BundleTest : public testing_support::BridgeTest {
 public:
  engine::DeviceProfile Profile() override {
    engine::DeviceProfile p;
    p.versionName = "1.0";
    return p;
  }

  void SetUp() override {
    BridgeTest::SetUp();
    persistent = temp.path() / "persistent";
    shipped = temp.path() / "shipped";
    builtin = temp.path() / "builtin";
    cache = temp.path() / "cache";
    for (const auto& dir : {persistent, shipped, builtin, cache}) fs::create_directories(dir);
    WriteSettings("");
    Prepare();
  }
  void TearDown() override {
    BridgeTest::TearDown();
    engine::PreferenceStore::ResetForTests();
    engine::Folders::ResetForTests();
  }

  void Restart() {
    engine::Engine::Shutdown();
    engine::PreferenceStore::ResetForTests();
    engine::StaticReset::RunAll();
    engine::Engine::Init();
    Prepare();
  }

  // The setting record's fields as JSON members, e.g. R"("IsClearCache": true)"; read at the
  // first access after the next start.
  void WriteSettings(const std::string& fields) {
    WriteFile(builtin / "SettingAsset.asset",
              R"({"type": "SettingAsset", "fields": {)" + fields + "}}");
  }
  mossbay::SettingAsset& Setting() { return *mossbay::SettingReader::Asset(); }

  fs::path Installed(const std::string& game) const { return persistent / "AssetBundle" / game; }
  fs::path ShippedFolder(const std::string& game) const { return shipped / "AssetBundle" / game; }
  void Ship(const FixtureGame& game) { Write(shipped / "AssetBundle", game); }
  void Install(const FixtureGame& game) { Write(persistent / "AssetBundle", game); }

  // Frames until `done`; web requests finish on a worker, so frames leave it a moment.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }

  mossbay::AssetBundleManager* LaunchMain() {
    mossbay::AssetBundleManager* main = mossbay::AssetBundleManager::Instance();
    EXPECT_TRUE(RunUntil([main] { return main->WaitForLaunch(); }));
    SettleCopies();
    return main;
  }
  mossbay::AssetBundleSubGameManager* LaunchSub(const std::string& game) {
    mossbay::AssetBundleSubGameManager* sub = mossbay::AssetBundleSubGameManager::Instance();
    sub->Relaunch(game);
    EXPECT_TRUE(RunUntil([sub] { return sub->WaitForLaunch(); }));
    SettleCopies();
    return sub;
  }
  // A launch marks its copies complete once they are written back, a few frames later.
  // The write-back covers the whole file system, which a busy machine can take seconds over.
  void SettleCopies() {
    EXPECT_TRUE(RunUntilSeconds([] { return mossbay::launch_settings::PendingRecords() == 0; }));
  }
  bool RunUntilSeconds(const std::function<bool()>& done, double seconds = 60) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (done()) return true;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  int Pref(const std::string& key, int fallback = -1) {
    return engine::PreferenceStore::Instance().GetInt(key, fallback);
  }

  engine::testing::TempFolder temp;
  fs::path persistent, shipped, builtin, cache;

 private:
  void Prepare() {
    mossbay::RegisterSettingTypes();
    engine::Folders::SetPersistentData(persistent);
    engine::Folders::SetShippedAssets(shipped);
    engine::Folders::SetBuiltinResources(builtin);
    engine::Folders::SetTemporaryCache(cache);
    engine::PreferenceStore::Instance().Open(temp.path() / "prefs.db");
    engine::Resources::InstallSceneSource();
  }
  static void Write(const fs::path& root, const FixtureGame& game) {
    std::string error;
    ASSERT_TRUE(WriteGameFolder(root, game, &error)) << error;
  }
};

}  // namespace bundlestest
