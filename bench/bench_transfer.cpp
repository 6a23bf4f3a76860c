// Transfers from a loopback server: resuming a download cut at half its size (bytes received
// against the bytes that were missing), and a batch of 64 packages of 1 MiB through the batch
// downloader against the curl program fetching the same addresses in one process, both keeping
// their connection to the server.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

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

// One run of the batch into an empty folder; seconds, or -1 when it failed.
double RunBatch(Batch& batch) {
  const fs::path into = Folder() / "batch-into";
  fs::remove_all(into);
  fs::create_directories(into);
  const auto start = Clock::now();
  mossbay::AssetBundleDownloader download(batch.base, 1);
  download.Start(into.string(), batch.names, batch.resources, batch.hashes);
  while (!download.IsDone()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return download.IsFailed() || download.CompleteDownloads().size() != batch.names.size() ? -1
                                                                                          : seconds;
}

// The same addresses through the curl program: one process for all of them, so it keeps its
// connection to the server from one address to the next, each into a file of its own.
double RunCurl(Batch& batch) {
  const fs::path into = Folder() / "curl-into";
  std::string command = "curl -s -f";
  for (std::size_t i = 0; i < batch.urls.size(); ++i) {
    command += " -o '" + (into / ("p" + std::to_string(i))).string() + "' '" + batch.urls[i] + "'";
  }
  fs::remove_all(into);
  fs::create_directories(into);
  const auto start = Clock::now();
  const int code = std::system(command.c_str());
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return code == 0 ? seconds : -1;
}

// Connections the server saw for the requests logged from `from` on (one client port each).
std::size_t ConnectionsSince(const Batch& batch, std::size_t from) {
  const std::vector<testing_support::LoggedRequest> log = batch.server->Requests();
  std::set<int> ports;
  for (std::size_t i = from; i < log.size(); ++i) ports.insert(log[i].remotePort);
  return ports.size();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

constexpr int kRounds = 21;

// The batch against the curl program in rounds of one run each, the order alternating, so that
// load from elsewhere on the machine falls on both alike; medians over the rounds.
bool CompareWithCurl() {
  Batch& batch = TheBatch();
  const double mib = static_cast<double>(batch.bytes) / (1 << 20);
  // One unmeasured round of each: the served files are in the page cache for both after it.
  std::size_t logged = batch.server->Requests().size();
  if (RunBatch(batch) < 0) return false;
  const std::size_t batchConnections = ConnectionsSince(batch, logged);
  logged = batch.server->Requests().size();
  if (RunCurl(batch) < 0) return false;
  const std::size_t curlConnections = ConnectionsSince(batch, logged);
  std::printf(
      "batch of %d x 1 MiB from a loopback server (%.0f MiB), %d rounds after one warm-up run of "
      "each:\n"
      "  batch: AssetBundleDownloader, connection limit 1 (one transfer at a time), the HTTP "
      "client's connection kept between packages (%zu connection(s) for %d requests), each "
      "package hashed while it arrives and checked against its manifest hash\n"
      "  curl:  one curl process for all %d addresses, one at a time, keeping its connection "
      "(%zu connection(s)), no check; process start counted\n"
      "  both:  served files in the page cache, destination folder emptied before each run, "
      "files written to the same disk\n",
      kBatchPackages, mib, kRounds, batchConnections, kBatchPackages, kBatchPackages,
      curlConnections);
  std::vector<double> batchTimes, curlTimes;
  for (int round = 0; round < kRounds; ++round) {
    const bool batchFirst = round % 2 == 0;
    double b = -1, c = -1;
    if (batchFirst) b = RunBatch(batch);
    c = RunCurl(batch);
    if (!batchFirst) b = RunBatch(batch);
    if (b < 0 || c < 0) {
      std::fprintf(stderr, "bench: %s failed in round %d\n", b < 0 ? "the batch" : "curl", round);
      return false;
    }
    batchTimes.push_back(b);
    curlTimes.push_back(c);
  }
  std::vector<double> ratios;
  for (int i = 0; i < kRounds; ++i) ratios.push_back(curlTimes[i] / batchTimes[i]);
  const double b = Median(batchTimes), c = Median(curlTimes);
  std::printf(
      "  batch: median %.1f ms (%.0f MiB/s); curl: median %.1f ms (%.0f MiB/s); "
      "ratio of the medians %.3f\n",
      b * 1000, mib / b, c * 1000, mib / c, c / b);
  // Each round's two runs are next to each other in time: their ratio is the least disturbed.
  const double ratio = Median(ratios);
  std::printf("ratio %-50s %.3f (target >= 0.95) %s\n",
              "batch of 64 x 1 MiB: throughput / curl's (median round)", ratio,
              ratio >= 0.95 ? "met" : "NOT MET");
  return true;
}

// Where the batch's time goes: the same packages as resumable transfers one after another
// (no checks), and the bare HTTP client (no files), both keeping their connection.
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

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderrSink(false);
  engine::HttpClient::SetDefault(
      std::make_shared<engine::CurlHttpClient>(engine::CurlHttpClientSettings{}));
  const double resume = ResumeRatio();
  std::printf("ratio %-50s %.4f (target <= 1.01) %s\n", "resume: bytes received / bytes missing",
              resume, resume > 0 && resume <= 1.01 ? "met" : "NOT MET");
  if (!CompareWithCurl()) return 1;
  const int code = benchsupport::RunWithRatios(argc, argv, {});
  TheBatch().server.reset();
  engine::HttpClient::SetDefault(nullptr);
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  return code;
}
