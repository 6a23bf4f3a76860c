#include <gtest/gtest.h>

#include "engine/core/asset.h"
#include "tests/src/content/bundles/bundle_fixture.h"

namespace bundlestest {
namespace {

using mossbay::AssetBundleSubGameManager;
using mossbay::emErrorCode;

std::string FinishedKey(const std::string& game) {
  return AssetBundleSubGameManager::kCopyFinishedKeyPrefix + game;
}

std::string SubText(AssetBundleSubGameManager* sub, const std::string& path) {
  auto text = sub->LoadAsset<engine::TextAsset>(path);
  return text ? text->text() : "<none>";
}

class SubLaunch : public BundleTest {
 public:
  void SetUp() override {
    BundleTest::SetUp();
    Ship(MainApp(1));
    ASSERT_TRUE(LaunchMain()->IsReady());
  }
};

// A shipped mini-game is copied on its first launch and ends Ready under its lower-case name.
TEST_F(SubLaunch, FirstLaunchCopiesShippedGame) {
  Ship(Game001(4));
  AssetBundleSubGameManager* sub = LaunchSub("Game001");
  ASSERT_TRUE(sub->IsReady());
  EXPECT_EQ(sub->GamePackName(), "game001");
  EXPECT_EQ(sub->Version(), 4u);
  EXPECT_EQ(ReadFile(Installed("game001") / "game001/ui"),
            ReadFile(ShippedFolder("game001") / "game001/ui"));
  EXPECT_TRUE(RunUntilSeconds([&] { return Pref(FinishedKey("game001")) == 1; }));
  EXPECT_TRUE(Logged("AssetbundleSubGameManager launch finish:game001"));
  EXPECT_TRUE(Logged("SubGameManager => CopyAllInitialFiles End"));
}

// Relaunch compares the stored lower-case name exactly: the same name keeps the packages, a
// differently written one shuts down and launches again.
TEST_F(SubLaunch, RelaunchComparesNameExactly) {
  Ship(Game001(1));
  AssetBundleSubGameManager* sub = LaunchSub("game001");
  ASSERT_EQ(SubText(sub, "Assets/Game/game001/Art/pic.txt"), "pic v1");
  ASSERT_FALSE(AssetBundleSubGameManager::TemporaryPackages().empty());

  EXPECT_FALSE(sub->Relaunch("game001"));
  EXPECT_TRUE(sub->IsReady());
  EXPECT_FALSE(AssetBundleSubGameManager::TemporaryPackages().empty());

  EXPECT_TRUE(sub->Relaunch("Game001"));
  EXPECT_FALSE(sub->IsReady());
  EXPECT_TRUE(AssetBundleSubGameManager::TemporaryPackages().empty());
  ASSERT_TRUE(RunUntil([sub] { return sub->WaitForLaunch(); }));
  EXPECT_TRUE(sub->IsReady());
}

// A running launch is restarted by a relaunch for another game, and a failed one is retried.
TEST_F(SubLaunch, RelaunchRestartsRunningAndRetriesFailed) {
  Ship(Game001(1));
  AssetBundleSubGameManager* sub = AssetBundleSubGameManager::Instance();
  EXPECT_TRUE(sub->Relaunch("nosuchgame"));
  ASSERT_TRUE(RunUntil([sub] { return sub->WaitForLaunch(); }));
  EXPECT_EQ(sub->ErrorCode(), emErrorCode::LoadMainManifestFailed);

  EXPECT_TRUE(sub->Relaunch("game001"));
  EXPECT_TRUE(sub->Relaunch("game001"));  // still launching: restarted
  ASSERT_TRUE(RunUntil([sub] { return sub->WaitForLaunch(); }));
  EXPECT_TRUE(sub->IsReady());
  EXPECT_EQ(sub->ErrorCode(), emErrorCode::None);
}

// A game that was downloaded and not shipped launches from its installed files: the missing
// shipped manifest counts as version 0 and nothing is copied or deleted.
TEST_F(SubLaunch, DownloadedGameLaunchesFromInstalledFiles) {
  Install(Game001(3, "downloaded"));
  AssetBundleSubGameManager* sub = LaunchSub("game001");
  ASSERT_TRUE(sub->IsReady());
  EXPECT_FALSE(Logged("SubGameManager => CopyAllInitialFiles"));
  EXPECT_EQ(SubText(sub, "Assets/Game/game001/UI/label.txt"), "label downloaded");
}

// One game's finished copy must not hide another game's interrupted one: the copy flag is kept
// per game. Game001's copy is cut after its new manifests were installed, game002 then copies
// completely, and game001's next launch still redoes its copy.
TEST_F(SubLaunch, InterruptedCopyOfOneGameSurvivesAnotherGamesCopy) {
  Install(Game001(1, "old"));
  Ship(Game001(2, "new"));
  FixtureGame game002 = Game001(1);
  game002.folder = "game002";
  game002.packages = {{"game002/main", {{"Assets/Game/game002/a.txt", "a"}}, {}, {}}};
  game002.resourcePackages.clear();
  Ship(game002);

  AssetBundleSubGameManager::Instance()->Relaunch("game001");
  ASSERT_TRUE(RunUntil([&] {
    return ReadFile(Installed("game001") / "ResourcesManifest.cfg") ==
           ReadFile(ShippedFolder("game001") / "ResourcesManifest.cfg");
  }));
  Restart();
  ASSERT_TRUE(LaunchMain()->IsReady());
  ASSERT_TRUE(LaunchSub("game002")->IsReady());
  EXPECT_TRUE(RunUntilSeconds([&] { return Pref(FinishedKey("game002")) == 1; }));

  AssetBundleSubGameManager* sub = LaunchSub("game001");
  ASSERT_TRUE(sub->IsReady());
  EXPECT_TRUE(Logged("CopyAllInitialFiles_IsFinish:0"));
  EXPECT_EQ(SubText(sub, "Assets/Game/game001/Art/pic.txt"), "pic new");
  EXPECT_EQ(SubText(sub, "Assets/Game/game001/UI/label.txt"), "label new");
}

// A package stored directly in the game folder: the copy replaces the package file but never
// deletes the folder that holds the game's configuration files.
TEST_F(SubLaunch, CopyKeepsTheGamesConfigurationFiles) {
  auto flat = [](std::uint32_t version, const std::string& tag) {
    FixtureGame g{"game001", version, {}, {}};
    g.packages = {{"game001_flat", {{"Assets/Game/game001/flat.txt", "flat " + tag}}, {}, {}},
                  {"game001/deep", {{"Assets/Game/game001/deep.txt", "deep " + tag}}, {}, {}}};
    return g;
  };
  Install(flat(1, "old"));
  Ship(flat(2, "new"));
  WriteFile(Installed("game001") / "DownloadCache.cfg", R"({"AssetBundles": {}})");
  WriteFile(Installed("game001") / "game001" / "stale.bin", "old");

  AssetBundleSubGameManager* sub = LaunchSub("game001");
  ASSERT_TRUE(sub->IsReady());
  EXPECT_TRUE(fs::exists(Installed("game001") / "DownloadCache.cfg"));
  EXPECT_FALSE(fs::exists(Installed("game001") / "game001" / "stale.bin"));
  EXPECT_TRUE(Logged("Delete directory:"));
  EXPECT_EQ(SubText(sub, "Assets/Game/game001/flat.txt"), "flat new");
  EXPECT_EQ(SubText(sub, "Assets/Game/game001/deep.txt"), "deep new");
}

// With realtime hot-fix the copy empties the package folders but copies no package; the first
// request of each package restores it from the shipped assets.
TEST_F(SubLaunch, RealtimeHotFixRestoresPackagesOnFirstUse) {
  Setting().IsRealtimeHotFix = true;
  Install(Game001(1, "old"));
  Ship(Game001(2, "new"));
  AssetBundleSubGameManager* sub = LaunchSub("game001");
  ASSERT_TRUE(sub->IsReady());
  EXPECT_FALSE(fs::exists(Installed("game001") / "game001/art"));
  EXPECT_TRUE(fs::is_directory(Installed("game001") / "game001"));
  EXPECT_EQ(SubText(sub, "Assets/Game/game001/Art/pic.txt"), "pic new");
  EXPECT_TRUE(fs::exists(Installed("game001") / "game001/art"));
}

struct SubFailureCase {
  const char* name;
  friend void PrintTo(const SubFailureCase& c, std::ostream* os) { *os << c.name; }
  std::function<void(BundleTest&)> prepare;
  const char* game;
  emErrorCode code;
  const char* logLine;
};

class SubLaunchFailure : public SubLaunch, public ::testing::WithParamInterface<SubFailureCase> {};

// Each launch step's failure ends Failed with its code; installed files are left as they were
// and a refused game name creates nothing.
TEST_P(SubLaunchFailure, EndsFailedWithCode) {
  const SubFailureCase& c = GetParam();
  c.prepare(*this);
  std::map<std::string, std::string> before;
  for (const auto& e : fs::recursive_directory_iterator(persistent))
    if (e.is_regular_file() && e.path().extension() != ".db")
      before[e.path().string()] = ReadFile(e.path());

  AssetBundleSubGameManager* sub = LaunchSub(c.game);
  EXPECT_FALSE(sub->IsReady());
  EXPECT_EQ(sub->ErrorCode(), c.code);
  EXPECT_TRUE(Logged(c.logLine)) << c.logLine;
  EXPECT_TRUE(Logged("AssetBundleSubGameManager Launch Fail!"));
  for (const auto& [file, bytes] : before) EXPECT_EQ(ReadFile(file), bytes) << file;
  EXPECT_FALSE(fs::exists(temp.path() / "evil"));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SubLaunchFailure,
    ::testing::Values(SubFailureCase{"NeitherInstalledNorShipped", [](BundleTest&) {}, "game009",
                                     emErrorCode::LoadMainManifestFailed,
                                     "Can't load MainManifest file!"},
                      SubFailureCase{"InstalledDependencyManifestMissing",
                                     [](BundleTest& t) {
                                       t.Install(Game001(1));
                                       fs::remove(t.Installed("game001") / "AssetBundle");
                                     },
                                     "game001", emErrorCode::LoadMainManifestFailed,
                                     "Can't load MainManifest file!"},
                      SubFailureCase{"InstalledManifestTruncated",
                                     [](BundleTest& t) {
                                       t.Install(Game001(1));
                                       const fs::path m =
                                           t.Installed("game001") / "ResourcesManifest.cfg";
                                       WriteFile(m, ReadFile(m).substr(0, 20));
                                     },
                                     "game001", emErrorCode::LoadResourcesManiFestFailed,
                                     "COPY TRUE: ResourcesManifest Null"},
                      SubFailureCase{"RefusedGameName", [](BundleTest&) {}, "../../evil",
                                     emErrorCode::LoadMainManifestFailed, "is refused"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bundlestest
