// A game download installs from nothing or updates an installed game; until its commit the
// installed game stays whole, and a killed commit is finished by the next start.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "src/content/download/asset_bundle_downloader.h"
#include "src/content/download/game_downloader.h"
#include "src/content/download/install_journal.h"
#include "tests/src/content/download/download_fixture.h"

namespace downloadtest {
namespace {

using mossbay::emErrorCode;
using mossbay::GameDownloader;
using State = GameDownloader::emState;
using Names = std::vector<std::string>;

const std::vector<Pkg> kV1 = {
    {"game001/a", "a1", false}, {"game001/b", "b1", true}, {"game001/c", "c1", true}};
// a unchanged, b changed, c dropped, d added.
const std::vector<Pkg> kV2 = {
    {"game001/a", "a1", false}, {"game001/b", "b2", true}, {"game001/d", "d2", false}};

class GameDownload : public DownloadTest {
 public:
  void InstallV1() { PackInto(persistent / "AssetBundle", "Game001", 1, kV1); }

  GameDownloader* NewDownloader() {
    return engine::SceneObject::Create("Game001")->AddComponent<GameDownloader>();
  }
  bool Run(GameDownloader* d) {
    return d->StartDownload({kServer}, "Game001") && RunUntil([d] { return d->IsDone(); });
  }
  Names NewRequests(std::size_t from) const {
    Names all = PackageRequests();
    return Names(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
  }
};

// From nothing: every package arrives, both manifests are installed, the staging folder goes,
// and the progress is 0.8 once the packages are all there and 1 at the end.
TEST_F(GameDownload, InstallsFromNothing) {
  Publish("Game001", 2, kV2);
  GameDownloader* d = NewDownloader();
  std::vector<State> states;
  float packagesDone = -1;
  int done = 0;
  d->OnUpdate.Subscribe([&](GameDownloader* g) {
    if (states.empty() || states.back() != g->CurrentState()) states.push_back(g->CurrentState());
    if (g->CurrentState() == State::DownloadAssetBundle) packagesDone = g->CurrentProgress();
  });
  d->OnDone.Subscribe([&](GameDownloader*) { ++done; });
  ASSERT_TRUE(Run(d));
  EXPECT_EQ(d->CurrentState(), State::Completed);
  EXPECT_FALSE(d->IsFailed());
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(d->CurrentProgress(), 1.f);
  EXPECT_FLOAT_EQ(packagesDone, 0.8f);
  EXPECT_EQ(states, (std::vector<State>{State::VerifyURL, State::DownloadManifeset,
                                        State::DownloadAssetBundle, State::CopyCacheFile,
                                        State::Dispose, State::Completed}));
  EXPECT_TRUE(Whole("game001", 2));
  EXPECT_FALSE(fs::exists(Staging("game001")));
}

// An update fetches only the new and the changed package, deletes the dropped one and ends on
// the new version.
TEST_F(GameDownload, UpdateFetchesNewAndChangedDeletesDropped) {
  InstallV1();
  Publish("Game001", 2, kV2);
  GameDownloader* d = NewDownloader();
  ASSERT_TRUE(Run(d));
  EXPECT_EQ(d->CurrentState(), State::Completed);
  Names fetched = PackageRequests();
  std::sort(fetched.begin(), fetched.end());
  EXPECT_EQ(fetched, (Names{"game001/b.7z", "game001/d"}));
  EXPECT_TRUE(Whole("game001", 2));
  EXPECT_FALSE(fs::exists(Installed("game001") / "game001/c"));
}

// A package that fails leaves the installed game as it was, records what arrived, and the
// next attempt fetches only what is still missing.
TEST_F(GameDownload, FailedPackageKeepsOldGameAndNextAttemptResumes) {
  InstallV1();
  Publish("Game001", 2, kV2);
  client->Answer(PackageUrl("Game001", 2, "game001/d"), StatusAnswer(404));
  GameDownloader* d = NewDownloader();
  std::vector<std::pair<emErrorCode, std::string>> errors;
  d->OnError.Subscribe([&](GameDownloader*, emErrorCode code, std::string message) {
    errors.emplace_back(code, message);
  });
  ASSERT_TRUE(Run(d));
  EXPECT_EQ(d->CurrentState(), State::Failed);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].first, emErrorCode::DownloadAssetBundleFailed);
  EXPECT_EQ(errors[0].second, PackageUrl("Game001", 2, "") + " failed!");
  EXPECT_FLOAT_EQ(d->CurrentProgress(), 0.f);
  EXPECT_TRUE(Whole("game001", 1));
  EXPECT_TRUE(fs::exists(Installed("game001") / "game001/c"));
  const std::string record = bundlestest::ReadFile(Staging("game001") / "DownloadCache.cfg");
  EXPECT_NE(record.find("game001/b"), std::string::npos);
  EXPECT_EQ(record.find("game001/d"), std::string::npos);

  ServeAll();
  const std::size_t before = PackageRequests().size();
  ASSERT_TRUE(Run(d));
  EXPECT_EQ(d->CurrentState(), State::Completed);
  EXPECT_EQ(NewRequests(before), (Names{"game001/d"}));
  EXPECT_TRUE(Whole("game001", 2));
}

// A changed package whose installed file is missing is fetched like any other: the run ends
// on the whole new version.
TEST_F(GameDownload, ChangedPackageMissingFromTheInstalledGameIsFetched) {
  InstallV1();
  fs::remove(Installed("game001") / "game001/b");
  Publish("Game001", 2, kV2);
  GameDownloader* d = NewDownloader();
  ASSERT_TRUE(Run(d));
  EXPECT_EQ(d->CurrentState(), State::Completed);
  Names fetched = PackageRequests();
  std::sort(fetched.begin(), fetched.end());
  EXPECT_EQ(fetched, (Names{"game001/b.7z", "game001/d"}));
  EXPECT_TRUE(Whole("game001", 2));
}

// The commit checks the whole resulting set: a kept package lost while the others were
// fetched fails the run with the old configuration in place, and the next run fetches it.
TEST_F(GameDownload, KeptPackageLostBeforeTheCommitFailsAndIsFetchedNext) {
  InstallV1();
  const std::string oldManifest = bundlestest::ReadFile(Installed("game001") / "AssetBundle");
  Publish("Game001", 2, kV2);
  GameDownloader* d = NewDownloader();
  d->OnUpdate.Subscribe([&](GameDownloader* g) {
    if (g->Batch()) fs::remove(Installed("game001") / "game001/a");
  });
  ASSERT_TRUE(Run(d));
  EXPECT_EQ(d->CurrentState(), State::Failed);
  EXPECT_EQ(d->ErrorCode(), emErrorCode::DownloadAssetBundleFailed);
  EXPECT_EQ(bundlestest::ReadFile(Installed("game001") / "AssetBundle"), oldManifest);
  EXPECT_TRUE(fs::exists(Installed("game001") / "game001/c"));

  d->OnUpdate.Clear();
  const std::size_t before = PackageRequests().size();
  ASSERT_TRUE(Run(d));
  EXPECT_EQ(d->CurrentState(), State::Completed);
  EXPECT_EQ(NewRequests(before), (Names{"game001/a"}));
  EXPECT_TRUE(Whole("game001", 2));
}

// A cancel in the package step ends the run at once; the installed game is untouched and the
// downloader accepts a new start.
TEST_F(GameDownload, CancelLeavesInstalledGame) {
  InstallV1();
  Publish("Game001", 2, kV2);
  client->Answer(PackageUrl("Game001", 2, "game001/b.7z"), HangAnswer());
  GameDownloader* d = NewDownloader();
  ASSERT_TRUE(d->StartDownload({kServer}, "Game001"));
  ASSERT_TRUE(RunUntil([&] { return d->CurrentState() == State::DownloadAssetBundle; }));
  EXPECT_FALSE(d->StartDownload({kServer}, "Game001"));
  int done = 0;
  d->OnDone.Subscribe([&](GameDownloader*) { ++done; });
  d->CancelDownload();
  EXPECT_EQ(d->CurrentState(), State::Cancel);
  EXPECT_TRUE(d->IsDone());
  EXPECT_EQ(done, 1);
  Frames(5);
  EXPECT_EQ(d->CurrentState(), State::Cancel);
  EXPECT_TRUE(Whole("game001", 1));
  ServeAll();
  ASSERT_TRUE(Run(d));
  EXPECT_EQ(d->CurrentState(), State::Completed);
  EXPECT_TRUE(Whole("game001", 2));
}

// The size check adds up what the download would fetch and leaves the installed game alone.
TEST_F(GameDownload, SizeCheckCountsNewAndChanged) {
  InstallV1();
  Publish("Game001", 2, kV2);
  mossbay::ResourcesManifest v2;
  ASSERT_TRUE(v2.Load((temp.path() / "packed/2/game001/ResourcesManifest.cfg").string()));
  GameDownloader* d = NewDownloader();
  ASSERT_TRUE(d->StartCheckDownloadSize({kServer}, "Game001"));
  ASSERT_TRUE(RunUntil([d] { return d->IsDone(); }));
  EXPECT_EQ(d->CurrentState(), State::Completed);
  EXPECT_FALSE(d->IsDownload());
  EXPECT_EQ(d->TotalSize(), v2.Find("game001/b")->CompressSize + v2.Find("game001/d")->Size);
  EXPECT_TRUE(PackageRequests().empty());
  EXPECT_TRUE(Whole("game001", 1));
}

// A configuration file that does not parse stops the run before any package is fetched.
TEST_F(GameDownload, UnreadableManifestFails) {
  Publish("Game001", 2, kV2);
  client->Answer(PackageUrl("Game001", 2, "ResourcesManifest.cfg"), BodyAnswer("{not json"));
  GameDownloader* d = NewDownloader();
  ASSERT_TRUE(Run(d));
  EXPECT_EQ(d->ErrorCode(), emErrorCode::LoadNewResourcesManiFestFailed);
  EXPECT_TRUE(Logged("LoadNewResourcesManiFestFailed - Can't load new verion ResourcesManifest!"));
  EXPECT_TRUE(PackageRequests().empty());
  EXPECT_FALSE(fs::exists(Installed("game001") / "ResourcesManifest.cfg"));
}

// A game name that would leave the content root fails before anything is fetched or written.
TEST_F(GameDownload, EscapingGameNameIsRefused) {
  summary->gameconfig["../outside"].version = 2;
  GameDownloader* d = NewDownloader();
  ASSERT_TRUE(d->StartDownload({kServer}, "../outside"));
  ASSERT_TRUE(RunUntil([d] { return d->IsDone(); }));
  EXPECT_EQ(d->ErrorCode(), emErrorCode::InvalidPackageName);
  EXPECT_TRUE(client->Requests().empty());
  EXPECT_FALSE(fs::exists(persistent / "AssetBundle/outside"));
  EXPECT_FALSE(fs::exists(persistent / "outside"));
}

struct KillCase {
  const char* title;
  bool installed;    // an older version is installed first
  const char* step;  // "arrived": a package is staged; else a commit step (prefix)
  bool committed;    // the journal was written before the kill
};

class GameKill : public GameDownload, public ::testing::WithParamInterface<KillCase> {};

// A download killed at the chosen step leaves the old game whole (or none) until its journal
// exists; the next start completes a journal it finds, and a new run ends on the new version.
TEST_P(GameKill, KilledRunIsCompletedOrRedone) {
  const KillCase& c = GetParam();
  if (c.installed) InstallV1();
  const std::string oldManifest =
      c.installed ? bundlestest::ReadFile(Installed("game001") / "AssetBundle") : "";
  Publish("Game001", 2, kV2);
  const std::string step = c.step;
  const int status = RunChild([&] {
    GameDownloader* d = NewDownloader();
    if (step == "arrived") {
      d->OnUpdate.Subscribe([](GameDownloader* g) {
        if (g->Batch() && !g->Batch()->CompleteDownloads().empty()) Kill();
      });
    } else {
      mossbay::InstallJournal::SetStepHookForTests([step](const std::string& at) {
        if (at.rfind(step, 0) == 0) Kill();
      });
    }
    Run(d);
  });
  ASSERT_EQ(status, 42);
  const bool journal = fs::exists(Staging("game001") / mossbay::InstallJournal::FILE_NAME);
  EXPECT_EQ(journal, c.committed);
  // The dependency manifest moves last: until recovery has run, the old one rules.
  if (c.installed) {
    EXPECT_EQ(bundlestest::ReadFile(Installed("game001") / "AssetBundle"), oldManifest);
  }
  if (!c.committed) {
    if (c.installed) {
      EXPECT_TRUE(Whole("game001", 1));
    } else {
      EXPECT_FALSE(fs::exists(Installed("game001") / "AssetBundle"));
    }
  }

  mossbay::InstallJournal::RecoverAll();
  EXPECT_FALSE(fs::exists(Staging("game001") / mossbay::InstallJournal::FILE_NAME));
  if (c.committed) {
    EXPECT_TRUE(Whole("game001", 2));
    EXPECT_FALSE(fs::exists(Installed("game001") / "game001/c"));
  } else if (c.installed) {
    EXPECT_TRUE(Whole("game001", 1));
  }

  GameDownloader* d = NewDownloader();
  ASSERT_TRUE(Run(d));
  EXPECT_EQ(d->CurrentState(), State::Completed);
  EXPECT_TRUE(Whole("game001", 2));
  EXPECT_FALSE(fs::exists(Installed("game001") / "game001/c"));
}

INSTANTIATE_TEST_SUITE_P(Kill, GameKill,
                         ::testing::Values(KillCase{"FreshWhileFetching", false, "arrived", false},
                                           KillCase{"FreshAfterJournal", false, "journal", true},
                                           KillCase{"UpdateWhileFetching", true, "arrived", false},
                                           KillCase{"UpdateAfterJournal", true, "journal", true},
                                           KillCase{"UpdateAfterFirstPackageMoved", true,
                                                    "moved:game001/", true},
                                           KillCase{"UpdateBeforeDependencyManifest", true,
                                                    "moved:ResourcesManifest.cfg", true}),
                         [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace downloadtest
