#include <gtest/gtest.h>

#include "engine/core/asset.h"
#include "engine/core/background_work.h"
#include "tests/src/content/bundles/bundle_fixture.h"

namespace bundlestest {
namespace {

using mossbay::AssetBundleManager;
using mossbay::emErrorCode;

std::string MainText(AssetBundleManager* main, const std::string& path) {
  auto text = main->LoadAsset<engine::TextAsset>(path);
  return text ? text->text() : "<none>";
}

class MainLaunch : public BundleTest {};

// First run: the shipped main app (configuration files first, then every "mainapp" package) is
// copied to persistent storage, the finished flag and copied version are recorded, and the
// launch ends Ready with the shipped version.
TEST_F(MainLaunch, FirstRunCopiesShippedContent) {
  Ship(MainApp(3));
  AssetBundleManager* main = LaunchMain();
  ASSERT_TRUE(main->IsReady());
  EXPECT_EQ(main->Version(), 3u);
  for (const char* file : {"AssetBundle", "ResourcesManifest.cfg", "ResourcesPackage.cfg",
                           "mainapp/base", "mainapp/ui"}) {
    EXPECT_EQ(ReadFile(Installed("mainapp") / file), ReadFile(ShippedFolder("mainapp") / file))
        << file;
  }
  // Marked complete once the copies are written back, a few frames after the launch.
  EXPECT_TRUE(RunUntilSeconds([&] { return Pref(AssetBundleManager::kCopyFinishedKey) == 1; }));
  EXPECT_EQ(engine::PreferenceStore::Instance().GetString(AssetBundleManager::kCopiedVersionKey),
            "1.0");
  EXPECT_EQ(main->sceneObject()->transform()->parent()->sceneObject()->name(), "Boot");
  EXPECT_EQ(MainText(main, "Assets/MainApp/UI/title.txt"), "title v1");
}

// A main app of `count` packages of one text asset each.
FixtureGame ManyPackages(int count) {
  FixtureGame game{"mainapp", 1, {}, {}};
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    game.packages.push_back(
        {"mainapp/p" + n, {{"Assets/MainApp/Data/f" + n + ".txt", "bytes " + n}}, {}, {}});
  }
  return game;
}

// The shipped packages are copied at the disk's pace, not one every few frames: as the
// fixed-step host runs them (each frame waits for the work it handed out), the frames a first
// start takes do not grow with the number of packages.
TEST_F(MainLaunch, FirstRunFramesDoNotGrowWithPackageCount) {
  auto framesToLaunch = [&](int packages) {
    fs::remove_all(shipped / "AssetBundle");
    fs::remove_all(persistent / "AssetBundle");
    Restart();
    Ship(ManyPackages(packages));
    AssetBundleManager* main = AssetBundleManager::Instance();
    int frames = 0;
    while (!main->WaitForLaunch() && frames < 1000) {
      Frames(1);
      engine::BackgroundWork::WaitIdle(std::chrono::seconds(10));
      ++frames;
    }
    EXPECT_TRUE(main->IsReady()) << packages << " packages";
    EXPECT_EQ(MainText(main, "Assets/MainApp/Data/f" + std::to_string(packages - 1) + ".txt"),
              "bytes " + std::to_string(packages - 1));
    SettleCopies();
    return frames;
  };
  const int few = framesToLaunch(2);
  const int many = framesToLaunch(60);
  // The launch record waits for a file-system sync that frames do not wait for, so on a loaded
  // machine a frame or two more may pass; a copy paced by frames would take dozens more.
  EXPECT_LE(many, few + 2) << "frames for 60 packages against 2";
}

struct CopyCase {
  const char* name;
  friend void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }
  std::uint32_t installed;
  std::uint32_t shipped;
  int finishedFlag;  // -1: never stored
  bool copies;
};

class MainCopyDecision : public BundleTest, public ::testing::WithParamInterface<CopyCase> {};

// The shipped copy replaces the installed main app when the shipped content is newer, or equal
// after an unfinished copy; installed content that is current or newer is kept.
TEST_P(MainCopyDecision, CopiesOnlyWhenShippedIsNewerOrCopyUnfinished) {
  const CopyCase& c = GetParam();
  Install(MainApp(c.installed, "installed"));
  Ship(MainApp(c.shipped, "shipped"));
  if (c.finishedFlag >= 0)
    engine::PreferenceStore::Instance().SetInt(AssetBundleManager::kCopyFinishedKey,
                                               c.finishedFlag);
  AssetBundleManager* main = LaunchMain();
  ASSERT_TRUE(main->IsReady());
  EXPECT_EQ(MainText(main, "Assets/MainApp/Shared/common.txt"),
            c.copies ? "common shipped" : "common installed");
  EXPECT_EQ(main->Version(), c.copies ? c.shipped : c.installed);
}

INSTANTIATE_TEST_SUITE_P(Versions, MainCopyDecision,
                         ::testing::Values(CopyCase{"Older", 5, 6, -1, true},
                                           CopyCase{"Unfinished", 6, 6, 0, true},
                                           CopyCase{"Current", 6, 6, 1, false},
                                           CopyCase{"CurrentNoFlag", 6, 6, -1, false},
                                           CopyCase{"Newer", 7, 6, -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A kill in the middle of the copy, once the new manifests are installed and while the packages
// are copied, is redone on the next start: the finished flag is saved before the copy begins.
TEST_F(MainLaunch, InterruptedCopyIsRedoneAfterRestart) {
  Install(MainApp(1, "old"));
  Ship(MainApp(2, "new"));
  AssetBundleManager::Instance();
  const fs::path manifest = Installed("mainapp") / "ResourcesManifest.cfg";
  const std::string shippedManifest = ReadFile(ShippedFolder("mainapp") / "ResourcesManifest.cfg");
  ASSERT_TRUE(RunUntil([&] { return ReadFile(manifest) == shippedManifest; }));

  Restart();
  EXPECT_EQ(Pref(AssetBundleManager::kCopyFinishedKey), 0);
  AssetBundleManager* main = LaunchMain();
  ASSERT_TRUE(main->IsReady());
  EXPECT_EQ(MainText(main, "Assets/MainApp/UI/title.txt"), "title new");
  // Marked complete once the copies are written back, a few frames after the launch.
  EXPECT_TRUE(RunUntilSeconds([&] { return Pref(AssetBundleManager::kCopyFinishedKey) == 1; }));
}

// With the cache-clear flag the whole installed content folder is wiped once per app version:
// on the first launch of that version only.
TEST_F(MainLaunch, CacheClearWipesOncePerAppVersion) {
  WriteSettings(R"("IsClearCache": true)");
  Ship(MainApp(1));
  Install(Game001(1));
  WriteFile(persistent / "AssetBundle" / "Cache" / "stray.bin", "x");
  ASSERT_TRUE(LaunchMain()->IsReady());
  EXPECT_TRUE(Logged("Delete cached assetbundle: True"));
  EXPECT_FALSE(fs::exists(Installed("game001")));
  EXPECT_FALSE(fs::exists(persistent / "AssetBundle" / "Cache" / "stray.bin"));
  EXPECT_EQ(Pref("IsCleared_1.0"), 1);

  Install(Game001(1));
  Restart();
  ASSERT_TRUE(LaunchMain()->IsReady());
  EXPECT_TRUE(fs::exists(Installed("game001") / "ResourcesManifest.cfg"));

  device->SetAnswer(kVersionNameAction, "2.0");
  Restart();
  ASSERT_TRUE(LaunchMain()->IsReady());
  EXPECT_FALSE(fs::exists(Installed("game001")));
  EXPECT_EQ(Pref("IsCleared_2.0"), 1);
}

// A single-game build copies after an app update even with equal content versions (the copied
// app version differs) and forces the hot-fix flag on, so the persistent copy is used.
TEST_F(MainLaunch, SingleGameBuildCopiesAfterAppUpdate) {
  WriteSettings(R"("isSingleGameApp": true, "IsNeedHotFix": false)");
  Install(MainApp(6, "installed"));
  Ship(MainApp(6, "shipped"));
  engine::PreferenceStore::Instance().SetString(AssetBundleManager::kCopiedVersionKey, "0.9");
  AssetBundleManager* main = LaunchMain();
  ASSERT_TRUE(main->IsReady());
  EXPECT_TRUE(Logged("do_initial_copy ===> Main true"));
  EXPECT_TRUE(Setting().IsNeedHotFix);
  EXPECT_EQ(ReadFile(Installed("mainapp") / "mainapp/base"),
            ReadFile(ShippedFolder("mainapp") / "mainapp/base"));
}

// Relaunch is refused while a launch is running, and otherwise shuts down and launches again.
TEST_F(MainLaunch, RelaunchOnlyAfterLaunchEnded) {
  Ship(MainApp(1));
  AssetBundleManager* main = AssetBundleManager::Instance();
  EXPECT_FALSE(main->WaitForLaunch());
  EXPECT_FALSE(main->Relaunch());
  ASSERT_TRUE(RunUntil([main] { return main->WaitForLaunch(); }));
  ASSERT_EQ(MainText(main, "Assets/MainApp/UI/title.txt"), "title v1");
  EXPECT_EQ(AssetBundleManager::TemporaryPackages().size(), 2u);

  EXPECT_TRUE(main->Relaunch());
  EXPECT_FALSE(main->IsReady());
  EXPECT_TRUE(AssetBundleManager::TemporaryPackages().empty());
  ASSERT_TRUE(RunUntil([main] { return main->WaitForLaunch(); }));
  EXPECT_TRUE(main->IsReady());
}

struct FailureCase {
  const char* name;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
  std::function<void(BundleTest&)> prepare;
  emErrorCode code;
  const char* logLine;
};

class MainLaunchFailure : public BundleTest, public ::testing::WithParamInterface<FailureCase> {};

// A missing, truncated or malformed manifest ends the launch Failed with its code and log
// lines; the installed files stay exactly as they were.
TEST_P(MainLaunchFailure, EndsFailedWithCodeAndLeavesInstalledContent) {
  GetParam().prepare(*this);
  std::map<std::string, std::string> before;
  if (fs::exists(Installed("mainapp")))
    for (const auto& e : fs::recursive_directory_iterator(Installed("mainapp")))
      if (e.is_regular_file()) before[e.path().string()] = ReadFile(e.path());

  AssetBundleManager* main = LaunchMain();
  EXPECT_FALSE(main->IsReady());
  EXPECT_EQ(main->ErrorCode(), GetParam().code);
  EXPECT_TRUE(
      Logged(std::string("[AssetBundleError] - ") + mossbay::ErrorCodeName(GetParam().code)));
  EXPECT_TRUE(Logged(GetParam().logLine));
  EXPECT_EQ(main->LoadAsset<engine::TextAsset>("Assets/MainApp/UI/title.txt"), nullptr);
  if (!before.empty()) {
    for (const auto& [file, bytes] : before) EXPECT_EQ(ReadFile(file), bytes) << file;
  }
}

void Truncate(const fs::path& file) {
  WriteFile(file, ReadFile(file).substr(0, 10));
}

INSTANTIATE_TEST_SUITE_P(
    Manifests, MainLaunchFailure,
    ::testing::Values(
        FailureCase{"ShippedManifestMalformed",
                    [](BundleTest& t) {
                      t.Install(MainApp(1));
                      t.Ship(MainApp(1));
                      WriteFile(t.ShippedFolder("mainapp") / "ResourcesManifest.cfg", "{not json");
                    },
                    emErrorCode::PreprocessError,
                    "Initial path don't contains ResourcesManifest.cfg!"},
        FailureCase{"ShippedManifestMissing", [](BundleTest& t) { t.Install(MainApp(1)); },
                    emErrorCode::PreprocessError,
                    "Initial path don't contains ResourcesManifest.cfg!"},
        FailureCase{"DependencyManifestTruncated",
                    [](BundleTest& t) {
                      t.Ship(MainApp(1));
                      Truncate(t.ShippedFolder("mainapp") / "AssetBundle");
                    },
                    emErrorCode::LoadMainManifestFailed, "AssetBundleManager Launch Fail!"},
        FailureCase{"InstalledDependencyManifestTruncated",
                    [](BundleTest& t) {
                      t.Install(MainApp(1));
                      t.Ship(MainApp(1));
                      Truncate(t.Installed("mainapp") / "AssetBundle");
                    },
                    emErrorCode::LoadMainManifestFailed, "Can't load MainManifest file!"},
        FailureCase{"ResourcesManifestMalformed",
                    [](BundleTest& t) {
                      t.Ship(MainApp(1));
                      WriteFile(t.ShippedFolder("mainapp") / "ResourcesManifest.cfg",
                                R"({"Version": "three"})");
                    },
                    emErrorCode::LoadResourcesManiFestFailed, "Can't load ResourcesManifest file!"},
        FailureCase{"NothingShipped", [](BundleTest&) {}, emErrorCode::LoadMainManifestFailed,
                    "AssetBundleManager Launch Fail!"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bundlestest
