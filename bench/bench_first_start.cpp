// First start on an empty persistent folder: the main app's bundle manager installs 50 MiB of
// shipped content in 200 packages, in fixed steps that wait for their work (as `--frames` runs)
// and in frames paced at 60 a second (as the real-time host runs), against `cp -r` of the same
// folder in the same run. At 60 frames a second the copy itself runs on a worker at the disk's
// pace; what remains is the launch's own steps, one frame each (the "frames" counter), so that
// ratio is reported rather than held to a target. Then one asset request on a launched manager.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "engine/assets/resources.h"
#include "engine/core/asset.h"
#include "engine/core/background_work.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/folders.h"
#include "ratio_reporter.h"
#include "src/content/bundles/asset_bundle_manager.h"
#include "src/foundation/settings/setting_asset.h"
#include "tools/packer/pack_game.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPackages = 200;
constexpr std::size_t kPackageBytes = (50u << 20) / kPackages;

const fs::path& Root() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("mossbay-bench-start-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

fs::path Shipped() {
  return Root() / "shipped";
}
fs::path Persistent() {
  return Root() / "persistent";
}

std::string AssetPath(int i) {
  return "Assets/MainApp/Data/f" + std::to_string(i) + ".bytes";
}

// 200 packages of random bytes, packed once.
void MakeShippedContent() {
  static bool made = false;
  if (made) return;
  made = true;
  const fs::path source = Root() / "source";
  std::mt19937_64 rng(7);
  std::string map = R"({"game": "mainapp", "version": 1, "packages": [)";
  for (int i = 0; i < kPackages; ++i) {
    const fs::path file = source / AssetPath(i);
    fs::create_directories(file.parent_path());
    std::string bytes(kPackageBytes, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    std::ofstream(file, std::ios::binary) << bytes;
    map += std::string(i ? "," : "") + R"({"name": "mainapp/p)" + std::to_string(i) +
           R"(", "assets": [")" + AssetPath(i) + R"("]})";
  }
  map += "]}";
  std::string error;
  if (!mossbay::PackGameFromText(source, map, Shipped() / "AssetBundle", {}, &error)) {
    std::fprintf(stderr, "packing failed: %s\n", error.c_str());
    std::exit(1);
  }
  fs::create_directories(Root() / "builtin");
  std::ofstream(Root() / "builtin/SettingAsset.asset")
      << R"({"type": "SettingAsset", "fields": {"IsNeedHotFix": true}})";
}

// A fresh engine world over a fresh persistent folder.
void FreshWorld() {
  engine::Engine::Shutdown();
  engine::StaticReset::RunAll();
  fs::remove_all(Persistent());
  fs::create_directories(Persistent());
  engine::Folders::SetPersistentData(Persistent());
  engine::Folders::SetShippedAssets(Shipped());
  engine::Folders::SetBuiltinResources(Root() / "builtin");
  engine::Engine::Init();
  mossbay::RegisterSettingTypes();
}

// Frames until the main app's launch ended, as the fixed-step host runs them.
bool Launch() {
  mossbay::AssetBundleManager* manager = mossbay::AssetBundleManager::Instance();
  for (int frame = 0; frame < 100000; ++frame) {
    if (manager->WaitForLaunch()) return manager->IsReady();
    engine::Engine::Tick(1.f / 60);
    engine::BackgroundWork::WaitIdle(std::chrono::seconds(10));
  }
  return false;
}

// Frames until the main app's launch ended, as the real-time host runs them: 60 a second, the
// work left running on its workers between frames.
bool LaunchAtSixtyFramesPerSecond(int* frames) {
  constexpr auto kFrame = std::chrono::nanoseconds(1'000'000'000 / 60);
  mossbay::AssetBundleManager* manager = mossbay::AssetBundleManager::Instance();
  for (int frame = 0; frame < 100000; ++frame) {
    const auto start = Clock::now();
    *frames = frame;
    if (manager->WaitForLaunch()) return manager->IsReady();
    engine::Engine::Tick(1.f / 60);
    std::this_thread::sleep_until(start + kFrame);
  }
  return false;
}

double Seconds(Clock::time_point a) {
  return std::chrono::duration<double>(Clock::now() - a).count();
}

// Neither side syncs: the launch marks its copy complete after a write-back it does not wait
// for, and `cp` leaves the write-back to the kernel.
void BM_ColdFirstStart(benchmark::State& state) {
  MakeShippedContent();
  for (auto _ : state) {
    FreshWorld();
    auto t = Clock::now();
    const bool ok = Launch();
    state.SetIterationTime(Seconds(t));
    if (!ok) state.SkipWithError("launch failed");
  }
  state.SetLabel("fixed steps, each waits for its work; source in the page cache");
}
BENCHMARK(BM_ColdFirstStart)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ColdFirstStartAt60Fps(benchmark::State& state) {
  MakeShippedContent();
  for (auto _ : state) {
    FreshWorld();
    auto t = Clock::now();
    int frames = 0;
    const bool ok = LaunchAtSixtyFramesPerSecond(&frames);
    state.SetIterationTime(Seconds(t));
    state.counters["frames"] = frames;
    if (!ok) state.SkipWithError("launch failed");
  }
  state.SetLabel("frames paced at 60/s; source in the page cache");
}
BENCHMARK(BM_ColdFirstStartAt60Fps)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CopyFolderWithCp(benchmark::State& state) {
  MakeShippedContent();
  const fs::path target = Root() / "copy";
  const std::string cmd =
      "cp -r '" + (Shipped() / "AssetBundle").string() + "' '" + target.string() + "'";
  for (auto _ : state) {
    fs::remove_all(target);
    auto t = Clock::now();
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("cp failed");
    state.SetIterationTime(Seconds(t));
  }
  state.SetLabel("one cp -r process into an empty folder; source in the page cache; no sync");
}
BENCHMARK(BM_CopyFolderWithCp)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_LoadAssetFromLaunchedManager(benchmark::State& state) {
  MakeShippedContent();
  FreshWorld();
  if (!Launch()) {
    state.SkipWithError("launch failed");
    return;
  }
  mossbay::AssetBundleManager* manager = mossbay::AssetBundleManager::Instance();
  int i = 0;
  for (auto _ : state) {
    auto asset = manager->LoadAsset<engine::TextAsset>(AssetPath(i++ % kPackages), false, false);
    if (!asset) state.SkipWithError("asset missing");
    benchmark::DoNotOptimize(asset);
  }
}
BENCHMARK(BM_LoadAssetFromLaunchedManager)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetEnabled(false);
  int rc = benchsupport::RunWithRatios(
      argc, argv,
      {{"BM_ColdFirstStart/iterations:3/manual_time",
        "BM_CopyFolderWithCp/iterations:3/manual_time",
        "cold first start (50 MiB, 200 packages) / cp -r", 1.3, false},
       {"BM_ColdFirstStartAt60Fps/iterations:3/manual_time",
        "BM_CopyFolderWithCp/iterations:3/manual_time",
        "first start at 60 frames/s (50 MiB, 200 packages) / cp -r", 0, false}});
  engine::Engine::Shutdown();
  std::filesystem::remove_all(Root());
  return rc;
}
