// Analytics events queued while offline, through a reconnect: how fast the offline queue hands
// them to the collector (frames run back to back, the tracker posting each with its sign)
// against posting the same bodies with the bare HTTP client; and the queue's memory at 2,000
// events. The collector is a loopback server that accepts everything.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/curl_http_client.h"
#include "engine/net/reachability.h"
#include "engine/storage/folders.h"
#include "engine/storage/preference_store.h"
#include "ratio_reporter.h"
#include "src/foundation/extensions/server_setting_asset.h"
#include "src/foundation/settings/setting_asset.h"
#include "src/services/analytics/brindlewick_helper.h"
#include "src/services/analytics/qv_broken_network_log.h"
#include "src/services/analytics/stored_text_queue.h"
#include "tests/support/test_http_server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kQueuedEvents = 5000;
// Each side's median round; the rounds of the two sides interleave, so load from elsewhere
// falls on both.
constexpr int kRepetitions = 25;

struct World {
  fs::path folder;
  std::unique_ptr<testing_support::TestHttpServer> server;
  std::atomic<int> accepted{0};
  std::string url;
  std::vector<std::string> bodies;  // the queued bodies, for the bare client
  std::atomic<int> bareDone{0};     // lives on, as the last answer's wake may come late
};

World& TheWorld() {
  static World* w = [] {
    auto* world = new World;
    world->folder = fs::temp_directory_path() / ("mossbay-bench-svc-" + std::to_string(::getpid()));
    fs::create_directories(world->folder / "builtin");
    fs::create_directories(world->folder / "persistent");
    world->server = std::make_unique<testing_support::TestHttpServer>(world->folder);
    world->server->Post("/track.do", [world](const httplib::Request&, httplib::Response& r) {
      ++world->accepted;
      r.status = 200;
      r.set_content(R"({"code":0})", "application/json");
    });
    if (!world->server->Start()) std::abort();
    world->url = world->server->Url("/track.do");
    engine::Log::SetEnabled(false);
    engine::HttpClient::SetDefault(std::make_shared<engine::CurlHttpClient>());
    engine::Engine::Init();
    engine::Folders::SetPersistentData(world->folder / "persistent");
    engine::Folders::SetBuiltinResources(world->folder / "builtin");
    mossbay::RegisterSettingTypes();
    mossbay::RegisterServerSettingTypes();
    mossbay::RegisterBrindlewickTypes();
    std::ofstream(world->folder / "builtin" / "ServerSettingAsset.asset")
        << R"({"type": "ServerSettingAsset", "fields": {"AnalyticsServer": ")"
        << world->server->Url("") << R"("}})";
    engine::PreferenceStore::Instance().Open(world->folder / "prefs.db");
    engine::PreferenceStore::Instance().SetInt("_QV_INSTALL", 1);
    engine::Application::SetVersion("1.2.3");
    mossbay::BrindlewickHelper::Init("app42", "k3y");
    return world;
  }();
  return *w;
}

// Offline, the scripts' events land in the queue, which keeps the newest 2,000.
void QueueOffline() {
  engine::Reachability::Set(engine::NetworkReach::NotReachable);
  for (int i = 0; i < kQueuedEvents; ++i) {
    mossbay::BrindlewickHelper::Track("levelEnd", {std::to_string(i), "forest", "12.5"});
  }
}

std::int64_t QueuedBytes() {
  std::int64_t n = 0;
  for (const std::string& s : mossbay::QVBrokenNetworkLog::jsonList()) n += s.size();
  return n;
}

void BM_QueueResendThroughReconnect(benchmark::State& state) {
  World& w = TheWorld();
  std::int64_t bytes = 0;
  for (auto _ : state) {
    QueueOffline();
    const int queued = static_cast<int>(mossbay::QVBrokenNetworkLog::jsonList().size());
    bytes += QueuedBytes();
    const int before = w.accepted.load();
    const auto start = Clock::now();
    engine::Reachability::Set(engine::NetworkReach::ViaLocalNetwork);
    // Frames back to back, each as long as it really took. After each the loop gives up the
    // processor, as a frame loop waiting on the display does: spinning would take the core the
    // client's worker needs whenever the machine is busy.
    auto last = start;
    while (w.accepted.load() - before < queued) {
      const auto now = Clock::now();
      engine::Engine::Tick(std::max(std::chrono::duration<float>(now - last).count(), 1e-6f));
      last = now;
      std::this_thread::yield();
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    // Let the last answers reach their routines before the next round.
    for (int i = 0; i < 10; ++i) engine::Engine::Tick(1.f / 60);
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_QueueResendThroughReconnect)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond);

// The same bodies and headers, all started at once on the bare client.
void BM_BareClientPosts(benchmark::State& state) {
  World& w = TheWorld();
  std::int64_t bytes = 0;
  for (auto _ : state) {
    std::atomic<int>& done = w.bareDone;
    done = 0;
    const auto start = Clock::now();
    for (const std::string& body : w.bodies) {
      engine::HttpRequest request;
      request.method = engine::HttpMethod::Post;
      request.url = w.url;
      request.body = body;
      request.headers = mossbay::BrindlewickHelper::HeadersFor(body);
      engine::HttpCallbacks callbacks;
      callbacks.onHeaders = [](const engine::HttpResponse&) { return true; };
      callbacks.onDone = [&done, total = w.bodies.size()](engine::HttpResponse) {
        if (static_cast<std::size_t>(++done) == total) done.notify_one();
      };
      engine::HttpClient::Default()->Start(std::move(request), callbacks);
      bytes += static_cast<std::int64_t>(body.size());
    }
    // Woken by the last answer itself.
    for (int seen = done.load(); seen < static_cast<int>(w.bodies.size()); seen = done.load()) {
      done.wait(seen);
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_BareClientPosts)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  TheWorld();
  // The queue's memory at 2,000 events: the texts with their string and slot overhead, and the
  // stored form written to the preference store.
  QueueOffline();
  const auto& queue = mossbay::QVBrokenNetworkLog::jsonList();
  std::int64_t heap = 0;
  for (const std::string& s : queue) {
    heap += static_cast<std::int64_t>(sizeof(std::string) + s.capacity() + 1);
  }
  const std::size_t stored = mossbay::EncodeTextQueue(queue).size();
  std::printf("queue of %zu events: %.1f KiB in memory (%.0f bytes each), %.1f KiB stored\n",
              queue.size(), heap / 1024.0, static_cast<double>(heap) / queue.size(),
              stored / 1024.0);
  TheWorld().bodies.assign(queue.begin(), queue.end());
  std::vector<char*> args(argv, argv + argc);
  std::string mix = "--benchmark_enable_random_interleaving";
  if (argc == 1) args.push_back(mix.data());
  argc = static_cast<int>(args.size());
  const int code = benchsupport::RunWithRatios(
      argc, args.data(),
      {{"BM_QueueResendThroughReconnect/iterations:1/repeats:25/manual_time",
        "BM_BareClientPosts/iterations:1/repeats:25/manual_time",
        "offline queue resend: throughput / bare client's", 0.9, true}});
  engine::Engine::Shutdown();
  std::error_code ec;
  fs::remove_all(TheWorld().folder, ec);
  return code;
}
