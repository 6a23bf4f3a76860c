// The main-app update: fetched into staging, committed through a journal, then the main-app
// bundle manager is relaunched on the new content; a failed, cancelled or killed update leaves
// the running content whole.
#include <gtest/gtest.h>

#include "src/content/bundles/asset_bundle_manager.h"
#include "src/content/download/asset_bundle_downloader.h"
#include "src/content/download/install_journal.h"
#include "src/content/download/updater.h"
#include "tests/src/content/download/download_fixture.h"

namespace downloadtest {
namespace {

using mossbay::AssetBundleManager;
using mossbay::emErrorCode;
using mossbay::Updater;
using State = Updater::emState;
using Names = std::vector<std::string>;

const std::vector<Pkg> kMainV1 = {
    {"mainapp/a", "a1", false}, {"mainapp/b", "b1", true}, {"mainapp/c", "c1", true}};
const std::vector<Pkg> kMainV2 = {
    {"mainapp/a", "a1", false}, {"mainapp/b", "b2", true}, {"mainapp/d", "d2", false}};

class MainUpdate : public DownloadTest {
 public:
  void SetUp() override {
    DownloadTest::SetUp();
    PackInto(shipped / "AssetBundle", "mainapp", 1, kMainV1);
    summary->mainapp->version = 1;
  }
  AssetBundleManager* Launch() {
    AssetBundleManager* main = LaunchMain();
    EXPECT_TRUE(main->IsReady());
    return main;
  }
  bool RunUpdate() {
    Updater* u = Updater::Instance();
    return u->StartUpdate({kServer}, "mainapp") && RunUntil([u] { return u->IsDone(); });
  }
  fs::path Record() const { return persistent / "AssetBundle/Cache/DownloadCache.cfg"; }
};

// Before the main-app bundle manager is ready, and during a run, a start is refused.
TEST_F(MainUpdate, RefusedBeforeReadyAndDuringRun) {
  Publish("mainapp", 2, kMainV2);
  AssetBundleManager::Instance();
  EXPECT_FALSE(Updater::Instance()->StartUpdate({kServer}, "mainapp"));
  Launch();
  EXPECT_TRUE(Updater::Instance()->StartUpdate({kServer}, "mainapp"));
  EXPECT_FALSE(Updater::Instance()->StartUpdate({kServer}, "mainapp"));
  EXPECT_EQ(Updater::GamePackName(), "mainapp");
}

// An update fetches the new and changed packages, deletes the dropped one, removes only its
// own staging and relaunches the bundle manager on the new version.
TEST_F(MainUpdate, UpdateRelaunchesOnNewContent) {
  AssetBundleManager* main = Launch();
  ASSERT_EQ(main->Version(), 1u);
  Publish("mainapp", 2, kMainV2);
  bundlestest::WriteFile(Staging("game001") / "AssetBundle", "a game download's staging");
  ASSERT_TRUE(RunUpdate());
  Updater* u = Updater::Instance();
  EXPECT_EQ(u->CurrentState(), State::Completed);
  Names fetched = PackageRequests();
  std::sort(fetched.begin(), fetched.end());
  EXPECT_EQ(fetched, (Names{"mainapp/b.7z", "mainapp/d"}));
  EXPECT_TRUE(Whole("mainapp", 2));
  EXPECT_FALSE(fs::exists(Installed("mainapp") / "mainapp/c"));
  // Only this pack's staging goes; a game download's stays.
  EXPECT_FALSE(fs::exists(Staging("mainapp") / "mainapp"));
  EXPECT_FALSE(fs::exists(Staging("mainapp") / "AssetBundle"));
  EXPECT_TRUE(fs::exists(Staging("game001") / "AssetBundle"));
  EXPECT_TRUE(main->IsReady());
  EXPECT_EQ(main->Version(), 2u);
}

// The same configuration as installed fetches nothing and still completes.
TEST_F(MainUpdate, UnchangedContentFetchesNothing) {
  Launch();
  Publish("mainapp", 1, kMainV1);
  ASSERT_TRUE(RunUpdate());
  EXPECT_EQ(Updater::Instance()->CurrentState(), State::Completed);
  EXPECT_TRUE(Logged("local files are right, no need to download again"));
  EXPECT_TRUE(PackageRequests().empty());
  EXPECT_TRUE(Whole("mainapp", 1));
}

// A cancel in the package step records what arrived, keeps the running content, and the next
// update fetches only the rest.
TEST_F(MainUpdate, CancelKeepsContentAndNextUpdateResumes) {
  AssetBundleManager* main = Launch();
  Publish("mainapp", 2, kMainV2);
  client->Answer(PackageUrl("mainapp", 2, "mainapp/b.7z"), HangAnswer());
  Updater* u = Updater::Instance();
  ASSERT_TRUE(u->StartUpdate({kServer}, "mainapp"));
  ASSERT_TRUE(RunUntil([u] { return u->Batch() && !u->Batch()->CompleteDownloads().empty(); }));
  u->CancelUpdate();
  EXPECT_EQ(u->CurrentState(), State::Cancel);
  EXPECT_TRUE(u->IsDone());
  EXPECT_EQ(main->Version(), 1u);
  EXPECT_TRUE(Whole("mainapp", 1));
  EXPECT_NE(bundlestest::ReadFile(Record()).find("mainapp/d"), std::string::npos);

  ServeAll();
  const std::size_t before = PackageRequests().size();
  ASSERT_TRUE(RunUpdate());
  EXPECT_EQ(u->CurrentState(), State::Completed);
  const Names all = PackageRequests();
  EXPECT_EQ(Names(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
            (Names{"mainapp/b.7z"}));
  EXPECT_EQ(main->Version(), 2u);
  EXPECT_FALSE(fs::exists(Record()));
}

// A configuration file that cannot be fetched fails the run with its name; nothing is recorded.
TEST_F(MainUpdate, ConfigFailureNamesFile) {
  Launch();
  Publish("mainapp", 2, kMainV2);
  client->Answer(PackageUrl("mainapp", 2, "AssetBundle"), StatusAnswer(404));
  ASSERT_TRUE(RunUpdate());
  EXPECT_EQ(Updater::Instance()->CurrentState(), State::Failed);
  EXPECT_EQ(Updater::Instance()->ErrorCode(), emErrorCode::DownloadMainConfigFileFailed);
  EXPECT_TRUE(Logged("DownloadMainConfigFileFailed - AssetBundle download failed!"));
  EXPECT_FALSE(fs::exists(Record()));
  EXPECT_TRUE(Whole("mainapp", 1));
}

// The main app relaunched by the scripts while its update fetches the configuration: the
// relaunch leaves the staged files alone and waits for the commit; both end on the new version.
TEST_F(MainUpdate, RelaunchDuringTheUpdateWaitsForTheCommit) {
  AssetBundleManager* main = Launch();
  Publish("mainapp", 2, kMainV2);
  engine::FakeHttpAnswer slow;
  slow.body = bundlestest::ReadFile(temp.path() / "server/game/mainapp/2/AssetBundle" /
                                    "ResourcesPackage.cfg");
  slow.delaySeconds = 0.3;
  client->Answer(PackageUrl("mainapp", 2, "ResourcesPackage.cfg"), slow);
  Updater* u = Updater::Instance();
  ASSERT_TRUE(u->StartUpdate({kServer}, "mainapp"));
  ASSERT_TRUE(RunUntil([&] { return fs::exists(Staging("mainapp") / "ResourcesManifest.cfg"); }));
  ASSERT_TRUE(main->Relaunch());
  bool readyBeforeCommit = false;
  ASSERT_TRUE(RunUntil([&] {
    if (main->WaitForLaunch() && u->CurrentState() < State::Dispose) readyBeforeCommit = true;
    return u->IsDone();
  }));
  EXPECT_EQ(u->CurrentState(), State::Completed) << mossbay::ErrorCodeName(u->ErrorCode());
  EXPECT_FALSE(readyBeforeCommit);
  EXPECT_TRUE(main->IsReady());
  EXPECT_EQ(main->Version(), 2u);
  EXPECT_TRUE(Whole("mainapp", 2));
}

struct KillCase {
  const char* title;
  const char* step;  // "arrived": a package is staged; else a commit step (prefix)
  bool committed;
};

class MainKill : public MainUpdate, public ::testing::WithParamInterface<KillCase> {};

// An update killed at the chosen step: before its journal the installed main app is the old
// one, whole; the next start completes a journal and launches on the new version.
TEST_P(MainKill, NextStartLaunchesWholeContent) {
  const KillCase& c = GetParam();
  Launch();
  const std::string oldManifest = bundlestest::ReadFile(Installed("mainapp") / "AssetBundle");
  Publish("mainapp", 2, kMainV2);
  const std::string step = c.step;
  const int status = RunChild([&] {
    Updater* u = Updater::Instance();
    if (step == "arrived") {
      u->OnUpdate.Subscribe([](Updater* up) {
        if (up->Batch() && !up->Batch()->CompleteDownloads().empty()) Kill();
      });
    } else {
      mossbay::InstallJournal::SetStepHookForTests([step](const std::string& at) {
        if (at.rfind(step, 0) == 0) Kill();
      });
    }
    RunUpdate();
  });
  ASSERT_EQ(status, 42);
  // The dependency manifest moves last: until recovery has run, the old one rules.
  EXPECT_EQ(bundlestest::ReadFile(Installed("mainapp") / "AssetBundle"), oldManifest);
  if (!c.committed) {
    EXPECT_TRUE(Whole("mainapp", 1));
  }

  Restart();
  mossbay::InstallJournal::RecoverAll();
  summary = std::make_shared<mossbay::SummaryModel>();
  summary->mainapp = mossbay::MainAppResInfo{};
  summary->mainapp->version = 2;
  mossbay::InstalledSummary::Set(summary);
  AssetBundleManager* main = Launch();
  EXPECT_EQ(main->Version(), c.committed ? 2u : 1u);
  EXPECT_TRUE(Whole("mainapp", c.committed ? 2 : 1));
  if (!c.committed) {
    ASSERT_TRUE(RunUpdate());
    EXPECT_EQ(Updater::Instance()->CurrentState(), State::Completed);
    EXPECT_EQ(main->Version(), 2u);
  }
  EXPECT_TRUE(Whole("mainapp", 2));
  EXPECT_FALSE(fs::exists(Installed("mainapp") / "mainapp/c"));
}

INSTANTIATE_TEST_SUITE_P(Kill, MainKill,
                         ::testing::Values(KillCase{"WhileFetching", "arrived", false},
                                           KillCase{"AfterJournal", "journal", true},
                                           KillCase{"AfterFirstPackageMoved", "moved:mainapp/",
                                                    true}),
                         [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace downloadtest
