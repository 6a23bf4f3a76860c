// The package batch: plain and compressed packages arrive checked against their hashes; a bad
// package fails alone and the batch still ends.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "src/content/download/asset_bundle_downloader.h"
#include "src/content/download/compress.h"
#include "tests/src/content/download/download_fixture.h"

namespace downloadtest {
namespace {

using mossbay::AssetBundleDownloader;
using mossbay::emErrorCode;
using Names = std::vector<std::string>;

// Publishes three packages and keeps two copies of them: the server's, which the batch fetches and
// a case may spoil, and the packed one on disk, which supplies both manifests and the bytes to
// compare with.
class BatchTest : public DownloadTest {
 public:
  void SetUp() override {
    DownloadTest::SetUp();
    Publish("Game001", 3,
            {{"game001/plain", "plain bytes", false},
             {"game001/packed", "packed bytes", true},
             {"game001/other", "other bytes", true}});
    // The installed layout uses the lower-case game name, while the server's addresses keep
    // "Game001" as published.
    const fs::path folder = temp.path() / "packed/3/game001";
    resources = std::make_shared<mossbay::ResourcesManifest>();
    ASSERT_TRUE(resources->Load((folder / "ResourcesManifest.cfg").string()));
    hashes = mossbay::Common::LoadMainManifestByPath((folder / "AssetBundle").string());
    ASSERT_TRUE(hashes);
    root = temp.path() / "into";
  }

  // Waits for the batch to end on the client's threads.
  static bool WaitDone(const AssetBundleDownloader& batch) {
    // Polls at most 2000 times with 5 ms between, so about 10 seconds. The result is IsDone
    // itself, so a batch that hangs makes the caller's assertion fail instead of blocking the run.
    for (int i = 0; i < 2000 && !batch.IsDone(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return batch.IsDone();
  }
  // The empty file name leaves the folder address with its closing slash, ready for package names
  // to be appended.
  std::string Url() const { return PackageUrl("Game001", 3, ""); }
  // These are the unpacked bytes, also for packages that travel compressed, so they can be
  // compared directly with what the batch installs.
  std::string Packed(const std::string& name) const {
    return bundlestest::ReadFile(temp.path() / "packed/3/game001" / name);
  }

  // Shared with the batch and open to change: one case edits a CompressSize before the start.
  // SetUp loads it afresh for every test, so such an edit does not reach the next case.
  std::shared_ptr<mossbay::ResourcesManifest> resources;
  std::shared_ptr<engine::PackageManifest> hashes;
  fs::path root;
};

struct BatchCase {
  const char* title;
  Names names;
  // Runs after SetUp has served all files, so an answer set here replaces the good one for that
  // address. Null leaves the server as it is.
  std::function<void(BatchTest&)> fault;  // changes the server before the start
  Names complete;
  // The name as it was requested: "game001/other.7z" for a compressed package, but the bare name
  // for one the manifest does not know or the batch refuses.
  Names failed;  // file names
};

class BatchCases : public BatchTest, public ::testing::WithParamInterface<BatchCase> {};

// Each case's packages end on the fetched or the failed list; fetched ones are the packed
// files, failed ones leave nothing under their name, and any failure marks the batch.
TEST_P(BatchCases, EndsWithEachPackageFetchedOrFailed) {
  const BatchCase& c = GetParam();
  // An empty std::function throws when called, so cases without a fault must skip this.
  if (c.fault) c.fault(*this);
  // With a single connection the packages end in the order given, which the list comparisons below
  // rely on.
  AssetBundleDownloader batch(Url(), 1);
  ASSERT_TRUE(batch.Start(root.string(), c.names, resources, hashes));
  ASSERT_TRUE(WaitDone(batch));
  client->WaitIdle(5);
  EXPECT_EQ(batch.CompleteDownloads(), c.complete);
  EXPECT_EQ(batch.FailedDownloads(), c.failed);
  EXPECT_TRUE(batch.ImcompleteDownloads().empty());
  EXPECT_EQ(batch.ErrorCode(), c.failed.empty() ? emErrorCode::None : emErrorCode::DownloadFailed);
  for (const std::string& name : c.complete) {
    EXPECT_EQ(bundlestest::ReadFile(root / name), Packed(name)) << name;
    // The compressed file is only a step on the way and must be gone once the package is unpacked.
    EXPECT_FALSE(fs::exists(root / (name + ".7z"))) << name;
  }
  // A failed package leaves nothing behind: no package, no compressed or unpacked part.
  for (const std::string& file : c.failed) {
    const std::string name = mossbay::Compress::GetDefaultFileName(file);
    const fs::path folder = (root / name).parent_path();
    // The folder may never have been created, and directory_iterator throws on a missing one. For
    // "../escape" the folder is the parent of root, so a file written outside root would be found
    // there.
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      // Matching by prefix also catches leftovers with an added suffix, such as other.7z beside
      // other.
      EXPECT_FALSE(entry.path().filename().string().starts_with((root / name).filename().string()))
          << entry.path();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Batch, BatchCases,
    ::testing::Values(BatchCase{"Empty", {}, nullptr, {}, {}},
                      BatchCase{"PlainAndCompressed",
                                {"game001/plain", "game001/packed"},
                                nullptr,
                                {"game001/plain", "game001/packed"},
                                {}},
                      BatchCase{"NotFound",
                                {"game001/plain", "game001/other", "game001/packed"},
                                [](BatchTest& t) {
                                  // The package is compressed, so the fault has to sit on its .7z
                                  // address. It is second of three, which shows that the batch
                                  // goes on to the one after it.
                                  t.client->Answer(t.PackageUrl("Game001", 3, "game001/other.7z"),
                                                   StatusAnswer(404));
                                },
                                {"game001/plain", "game001/packed"},
                                {"game001/other.7z"}},
                      BatchCase{"HashMismatch",
                                {"game001/plain", "game001/packed"},
                                [](BatchTest& t) {
                                  std::string body = t.Packed("game001/plain");
                                  // Flipping bits in one byte keeps the length the same, so only
                                  // the hash can tell the difference.
                                  body[body.size() / 2] ^= 0x5a;
                                  t.client->Answer(t.PackageUrl("Game001", 3, "game001/plain"),
                                                   BodyAnswer(body));
                                },
                                {"game001/packed"},
                                {"game001/plain"}},
                      BatchCase{"CompressedOfOtherPackage",
                                {"game001/packed"},
                                [](BatchTest& t) {
                                  // This is a valid archive that unpacks without error, but to
                                  // game001/other. Its length may differ as well; the next case
                                  // removes that difference.
                                  const std::string other = bundlestest::ReadFile(
                                      t.temp.path() /
                                      "server/game/Game001/3/AssetBundle/game001/other.7z");
                                  t.client->Answer(t.PackageUrl("Game001", 3, "game001/packed.7z"),
                                                   BodyAnswer(other));
                                },
                                {},
                                {"game001/packed.7z"}},
                      BatchCase{"CompressedOfRightLengthUnpacksToOtherBytes",
                                {"game001/packed"},
                                [](BatchTest& t) {
                                  // Whole and of the length the manifest gives, but its content
                                  // is not the package the hash names.
                                  std::string body = t.Packed("game001/packed");
                                  body[body.size() / 2] ^= 0x5a;
                                  const fs::path plain = t.temp.path() / "forged";
                                  bundlestest::WriteFile(plain, body);
                                  ASSERT_TRUE(mossbay::Compress::CompressFile(plain.string()));
                                  const std::string forged =
                                      bundlestest::ReadFile(plain.string() + ".7z");
                                  // Giving the manifest the forged archive's own length lets a
                                  // length check pass, so the refusal has to come from hashing the
                                  // unpacked bytes.
                                  t.resources->Data.AssetBundles["game001/packed"].CompressSize =
                                      static_cast<std::int64_t>(forged.size());
                                  t.client->Answer(t.PackageUrl("Game001", 3, "game001/packed.7z"),
                                                   BodyAnswer(forged));
                                },
                                {},
                                {"game001/packed.7z"}},
                      BatchCase{"UnknownName",
                                {"game001/nope", "game001/plain"},
                                nullptr,
                                {"game001/plain"},
                                {"game001/nope"}},
                      BatchCase{"RefusedName", {"../escape"}, nullptr, {}, {"../escape"}}),
    [](const auto& info) { return std::string(info.param.title); });

// The total counts the compressed size of compressed packages, the size of plain ones and
// nothing for names the manifest does not list.
TEST_F(BatchTest, TotalSizeFollowsCompression) {
  AssetBundleDownloader batch(Url(), 1);
  client->SetFallback(HangAnswer());
  // The plain package already has its own answer from SetUp, so the fallback alone would not hold
  // it. While it hangs, the total is read before anything has arrived.
  client->Answer(PackageUrl("Game001", 3, "game001/plain"), HangAnswer());
  ASSERT_TRUE(batch.Start(root.string(), Names{"game001/plain", "game001/packed", "x/unknown"},
                          resources, hashes));
  EXPECT_EQ(batch.TotalSize(), resources->Find("game001/plain")->Size +
                                   resources->Find("game001/packed")->CompressSize);
  // If both sizes were equal, the sum above could not show which of them was counted.
  EXPECT_NE(resources->Find("game001/packed")->CompressSize,
            resources->Find("game001/packed")->Size);
  // A hanging transfer does not end by itself, and TearDown waits for the client to become idle.
  batch.Abort();
}

// With one connection the second package is requested only once the first has ended.
TEST_F(BatchTest, OneTransferAtATime) {
  engine::FakeHttpAnswer slow;
  slow.body = Packed("game001/plain");
  // The look at 200 ms falls well inside this one-second delay, so a second request seen by then
  // would mean two transfers at once.
  slow.delaySeconds = 1.0;
  client->Answer(PackageUrl("Game001", 3, "game001/plain"), slow);
  AssetBundleDownloader batch(Url(), 1);
  ASSERT_TRUE(
      batch.Start(root.string(), Names{"game001/plain", "game001/packed"}, resources, hashes));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(client->Requests().size(), 1u);
  ASSERT_TRUE(WaitDone(batch));
  EXPECT_EQ(client->Requests().size(), 2u);
  EXPECT_FALSE(batch.IsFailed());
}

// Without a manifest the batch ends at once as a parameter error.
TEST_F(BatchTest, NoManifestIsParameterError) {
  AssetBundleDownloader batch(Url(), 1);
  EXPECT_FALSE(batch.Start(root.string(), Names{"game001/plain"}, nullptr, hashes));
  // A refused start still counts as done, so code that waits on IsDone does not wait forever.
  EXPECT_TRUE(batch.IsDone());
  EXPECT_EQ(batch.ErrorCode(), emErrorCode::ParameterError);
  EXPECT_TRUE(Logged("AssetBundleDownloader: Start -> resources_manifest is null"));
}

// The ".7z" names: appended, recognised anywhere, removed everywhere; unpacking is bounded.
TEST(CompressNames, NamesAndBound) {
  using mossbay::Compress;
  EXPECT_EQ(Compress::GetCompressFileName("a/b"), "a/b.7z");
  EXPECT_TRUE(Compress::IsCompressFile("a.7z.x"));
  EXPECT_FALSE(Compress::IsCompressFile("a.7"));
  // The suffix goes from folder names too: "a.7z/b.7z" loses both and becomes "a/b".
  EXPECT_EQ(Compress::GetDefaultFileName("a.7z/b.7z"), "a/b");
  engine::testing::TempFolder dir;
  // The file unpacks to exactly 4096 bytes. A limit of 4095 must fail and 4096 must succeed, so
  // the bound is inclusive.
  bundlestest::WriteFile(dir.path() / "p", std::string(4096, 'x'));
  ASSERT_TRUE(Compress::CompressFile((dir.path() / "p").string()));
  EXPECT_FALSE(
      Compress::DecompressFile((dir.path() / "p.7z").string(), (dir.path() / "q").string(), 4095));
  // Going over the limit must not leave a partly unpacked file behind.
  EXPECT_FALSE(fs::exists(dir.path() / "q"));
  EXPECT_TRUE(
      Compress::DecompressFile((dir.path() / "p.7z").string(), (dir.path() / "q").string(), 4096));
  EXPECT_EQ(bundlestest::ReadFile(dir.path() / "q"), std::string(4096, 'x'));
  EXPECT_FALSE(Compress::DecompressFile((dir.path() / "missing.7z").string()));
}

}  // namespace
}  // namespace downloadtest
