// Transfers from a loopback server: resuming a download cut at half its size (bytes received
// against the bytes that were missing), and a batch of 64 packages of 1 MiB through the batch
// downloader against the curl program fetching the same addresses in one process.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "engine/assets/package_manifest.h"
#include "engine/core/log.h"
#include "engine/net/curl_http_client.h"
#include "ratio_reporter.h"
#include "src/content/core/common.h"
#include "src/content/core/resources_manifest.h"
#include "src/content/download/asset_bundle_downloader.h"
#include "src/content/transfer/http_asy_download.h"
#include "tests/support/test_http_server.h"
#include "tools/packer/pack_game.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kResumeBytes = 16u << 20;

const fs::path& Folder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("mossbay-bench-net-" + std::to_string(::getpid()));
    fs::create_directories(d / "served");
    fs::create_directories(d / "received");
    return d;
  }();
  return dir;
}

void WriteRandom(const fs::path& file, std::size_t bytes, unsigned seed) {
  std::mt19937 rng(seed);
  std::string data(bytes, '\0');
  for (char& c : data) c = static_cast<char>(rng());
  std::ofstream(file, std::ios::binary) << data;
}

bool WaitDone(const mossbay::HttpAsyDownload& d) {
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (!d.IsDone()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Bytes the second attempt received over the bytes the first one left missing.
double ResumeRatio() {
  WriteRandom(Folder() / "served/resume.bin", kResumeBytes, 7);
  testing_support::TestHttpServer server(Folder() / "served");
  server.Script("/resume.bin", {testing_support::ServedFault::CloseAfter, kResumeBytes / 2});
  if (!server.Start()) return -1;
  const std::string root = (Folder() / "received").string();
  fs::remove(Folder() / "received/resume.bin");

  mossbay::HttpAsyDownload first(server.Url("/"));
  first.Start(root, "resume.bin", 0, nullptr, nullptr);
  if (!WaitDone(first)) return -1;
  const std::int64_t kept = first.CompletedLength();

  server.ClearScripts();
  mossbay::HttpAsyDownload second(server.Url("/"));
  second.Start(root, "resume.bin", 0, nullptr, nullptr);
  if (!WaitDone(second) || second.ErrorCode() != mossbay::HttpAsyDownload::emErrorCode::None)
    return -1;
  const double missing = static_cast<double>(kResumeBytes) - static_cast<double>(kept);
  std::printf("resume: first attempt kept %lld bytes, second received %lld of %.0f missing\n",
              static_cast<long long>(kept), static_cast<long long>(second.CompletedLength()),
              missing);
  return static_cast<double>(second.CompletedLength()) / missing;
}

constexpr int kBatchPackages = 64;
constexpr std::size_t kPackageBytes = 1u << 20;

// 64 packages of 1 MiB of random bytes, packed plain into the server layout once.
struct Batch {
  std::unique_ptr<testing_support::TestHttpServer> server;
  std::string base;  // the packages' base address
  std::vector<std::string> names;
  std::vector<std::string> urls;
  std::shared_ptr<mossbay::ResourcesManifest> resources;
  std::shared_ptr<engine::PackageManifest> hashes;
  std::int64_t bytes = 0;
};

Batch& TheBatch() {
  static Batch batch = [] {
    Batch b;
    const fs::path source = Folder() / "source";
    std::string packages;
    for (int i = 0; i < kBatchPackages; ++i) {
      const std::string id = (i < 10 ? "p0" : "p") + std::to_string(i);
      fs::create_directories(source / "Assets/Bench");
      WriteRandom(source / "Assets/Bench" / (id + ".bytes"), kPackageBytes, 100 + i);
      if (!packages.empty()) packages += ",";
      // Random bytes do not compress: the packages are published plain, as curl fetches them.
      packages += R"({"name": "bench/)" + id +
                  R"(", "compress": false, "assets": ["Assets/Bench/)" + id + R"(.bytes"]})";
      b.names.push_back("bench/" + id);
    }
    const std::string map = R"({"game": "Bench", "version": 1, "packages": [)" + packages + "]}";
    std::string error;
    if (!mossbay::PackGameFromText(source, map, Folder() / "installed", Folder() / "server",
                                   &error)) {
      std::fprintf(stderr, "bench: packing failed: %s\n", error.c_str());
      std::exit(1);
    }
    const fs::path published = Folder() / "server/game/Bench/1/AssetBundle";
    b.resources = std::make_shared<mossbay::ResourcesManifest>();
    b.resources->Load((published / "ResourcesManifest.cfg").string());
    b.hashes = mossbay::Common::LoadMainManifestByPath((published / "AssetBundle").string());
    b.server = std::make_unique<testing_support::TestHttpServer>(Folder() / "server");
    if (!b.server->Start()) std::exit(1);
    b.base = b.server->Url("/game/Bench/1/AssetBundle/");
    for (const auto& entry : fs::recursive_directory_iterator(published / "bench")) {
      if (!entry.is_regular_file()) continue;
      b.bytes += static_cast<std::int64_t>(entry.file_size());
      b.urls.push_back(b.base + "bench/" + entry.path().filename().string());
    }
    return b;
  }();
  return batch;
}

void BM_BatchDownloader(benchmark::State& state) {
  Batch& batch = TheBatch();
  for (auto _ : state) {
    const fs::path into = Folder() / "batch-into";
    fs::remove_all(into);
    fs::create_directories(into);
    const auto start = Clock::now();
    mossbay::AssetBundleDownloader download(batch.base, 1);
    download.Start(into.string(), batch.names, batch.resources, batch.hashes);
    while (!download.IsDone()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (download.IsFailed()) state.SkipWithError("the batch failed");
  }
  state.SetBytesProcessed(state.iterations() * batch.bytes);
}
BENCHMARK(BM_BatchDownloader)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Where the batch's time goes: the same packages as resumable transfers one after another
// (no checks), and the bare HTTP client on fresh connections (no files).
void BM_SequentialTransfers(benchmark::State& state) {
  Batch& batch = TheBatch();
  for (auto _ : state) {
    const fs::path into = Folder() / "seq-into";
    fs::remove_all(into);
    fs::create_directories(into);
    const auto start = Clock::now();
    for (const std::string& name : batch.names) {
      mossbay::HttpAsyDownload d(batch.base);
      d.Start(into.string(), name, 0, nullptr, nullptr);
      while (!d.IsDone()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.SetBytesProcessed(state.iterations() * batch.bytes);
}
BENCHMARK(BM_SequentialTransfers)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_BareClient(benchmark::State& state) {
  Batch& batch = TheBatch();
  for (auto _ : state) {
    const auto start = Clock::now();
    for (const std::string& url : batch.urls) {
      std::atomic<bool> done{false};
      engine::HttpRequest request;
      request.url = url;
      request.freshConnection = true;
      engine::HttpCallbacks callbacks;
      callbacks.onBody = [](std::string_view) { return true; };
      callbacks.onDone = [&done](engine::HttpResponse) { done = true; };
      engine::HttpClient::Default()->Start(request, callbacks);
      while (!done) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.SetBytesProcessed(state.iterations() * batch.bytes);
}
BENCHMARK(BM_BareClient)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The same addresses through the curl program, one process, one connection after another,
// each into a file of its own as the batch writes them.
void BM_CurlProgram(benchmark::State& state) {
  Batch& batch = TheBatch();
  const fs::path into = Folder() / "curl-into";
  std::string command = "curl -s -f";
  for (std::size_t i = 0; i < batch.urls.size(); ++i) {
    command += " -o '" + (into / ("p" + std::to_string(i))).string() + "' '" + batch.urls[i] + "'";
  }
  for (auto _ : state) {
    fs::remove_all(into);
    fs::create_directories(into);
    const auto start = Clock::now();
    const int code = std::system(command.c_str());
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (code != 0) state.SkipWithError("curl failed");
  }
  state.SetBytesProcessed(state.iterations() * batch.bytes);
}
BENCHMARK(BM_CurlProgram)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderrSink(false);
  engine::HttpClient::SetDefault(
      std::make_shared<engine::CurlHttpClient>(engine::CurlHttpClientSettings{}));
  const double resume = ResumeRatio();
  std::printf("ratio %-50s %.4f (target <= 1.01) %s\n", "resume: bytes received / bytes missing",
              resume, resume > 0 && resume <= 1.01 ? "met" : "NOT MET");
  const int code = benchsupport::RunWithRatios(
      argc, argv,
      {{"BM_BatchDownloader/iterations:5/manual_time", "BM_CurlProgram/iterations:5/manual_time",
        "batch of 64 x 1 MiB: throughput / curl's", 0.9, true}});
  TheBatch().server.reset();
  engine::HttpClient::SetDefault(nullptr);
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  return code;
}
