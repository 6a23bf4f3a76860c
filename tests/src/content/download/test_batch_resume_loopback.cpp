// The batch over the real HTTP client from a loopback server, resuming a package cut in an
// earlier run: the check covers the bytes kept from that run, not only the ones fetched now.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/net/curl_http_client.h"
#include "src/content/download/asset_bundle_downloader.h"
#include "tests/src/content/download/download_fixture.h"
#include "tests/support/test_http_server.h"

namespace downloadtest {
namespace {

using mossbay::AssetBundleDownloader;
using Names = std::vector<std::string>;

// Has to be smaller than the packed file, or the first run would not be cut part-way.
constexpr std::size_t kCutAt = 40000;

class BatchResume : public DownloadTest, public ::testing::WithParamInterface<bool> {
 public:
  void SetUp() override {
    DownloadTest::SetUp();
    std::string text(150000, '\0');
    // The step of 7 shares no factor with 26, so the text runs a, h, o, v, c and so on through all
    // letters before it repeats. The package is published uncompressed, so its address has no .7z.
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i * 7 % 26);
    Publish("Game001", 2, {{"game001/big", text, false}});
    const fs::path folder = temp.path() / "packed/2/game001";
    resources = std::make_shared<mossbay::ResourcesManifest>();
    ASSERT_TRUE(resources->Load((folder / "ResourcesManifest.cfg").string()));
    hashes = mossbay::Common::LoadMainManifestByPath((folder / "AssetBundle").string());
    ASSERT_TRUE(hashes);
    server = std::make_unique<testing_support::TestHttpServer>(temp.path() / "server");
    ASSERT_TRUE(server->Start());
    curl = std::make_shared<engine::CurlHttpClient>();
    // Takes the place of the in-memory client that the base SetUp installed.
    engine::HttpClient::SetDefault(curl);
    root = temp.path() / "into";
  }
  void TearDown() override {
    // The base goes first: it ends the downloads and clears the default client. Only then are the
    // real client and the server it talks to let go.
    DownloadTest::TearDown();
    curl.reset();
    server.reset();
  }
  // One batch run for the package; true when it ended in time.
  bool Run(AssetBundleDownloader& batch) {
    // True means the batch ended, not that it succeeded; callers check the lists for that. A
    // refused start returns false without waiting.
    return batch.Start(root.string(), Names{"game001/big"}, resources, hashes) &&
           RunUntilSeconds([&] { return batch.IsDone(); }, 30);
  }
  static constexpr const char* kPath = "/game/Game001/2/AssetBundle/game001/big";

  std::shared_ptr<mossbay::ResourcesManifest> resources;
  std::shared_ptr<engine::PackageManifest> hashes;
  std::unique_ptr<testing_support::TestHttpServer> server;
  std::shared_ptr<engine::CurlHttpClient> curl;
  fs::path root;
};

// Parameter: the kept bytes were damaged on disk between the runs.
TEST_P(BatchResume, ResumedPackageIsCheckedWhole) {
  const bool damaged = GetParam();
  server->Script(kPath, {testing_support::ServedFault::CloseAfter, kCutAt, 0});
  {
    // The inner scope destroys the first batch before its partial file is read, as if that run
    // were over.
    AssetBundleDownloader first(server->Url("/game/Game001/2/AssetBundle/"), 1);
    ASSERT_TRUE(Run(first));
    ASSERT_EQ(first.FailedDownloads(), Names{"game001/big"});
  }
  const fs::path partial = root / "game001/big.download";
  std::string kept = bundlestest::ReadFile(partial);
  // The partial file is 40032 bytes long, 32 more than the body bytes received.
  ASSERT_EQ(kept.size(), kCutAt + 32);
  if (damaged) {
    // Changes one byte near offset 20000, among the kept bytes, and leaves the file's length
    // alone, so the second run still resumes.
    kept[kCutAt / 2] ^= 0x20;
    bundlestest::WriteFile(partial, kept);
  }

  server->ClearScripts();
  AssetBundleDownloader second(server->Url("/game/Game001/2/AssetBundle/"), 1);
  ASSERT_TRUE(Run(second));
  const auto requests = server->RequestsFor(kPath);
  ASSERT_FALSE(requests.empty());
  // The range starts at 40000, not 40032: the extra 32 bytes do not count as received.
  EXPECT_EQ(requests.back().range, "bytes=" + std::to_string(kCutAt) + "-") << "resumed";
  if (damaged) {
    EXPECT_EQ(second.FailedDownloads(), Names{"game001/big"});
    EXPECT_TRUE(second.CompleteDownloads().empty());
    EXPECT_FALSE(fs::exists(root / "game001/big")) << "a bad package never stays";
  } else {
    EXPECT_EQ(second.CompleteDownloads(), Names{"game001/big"});
    EXPECT_TRUE(second.FailedDownloads().empty());
    EXPECT_EQ(bundlestest::ReadFile(root / "game001/big"),
              bundlestest::ReadFile(temp.path() / "packed/2/game001/game001/big"));
  }
  // Holds for both parameters: the partial file goes away on success and after a failed check, so
  // damaged bytes are not resumed again.
  EXPECT_FALSE(fs::exists(partial));
}

INSTANTIATE_TEST_SUITE_P(Kept, BatchResume, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Damaged" : "Intact"; });

}  // namespace
}  // namespace downloadtest
