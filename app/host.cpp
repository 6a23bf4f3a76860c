/*
 * Carries one run of the program from parsed options to exit code. RunHost makes the paths
 * absolute, sets up folders, preferences, network, window and engine, registers the types,
 * installs device and input, and then starts either a mini-game or the start-up scene. Frames come
 * from one of two loops, fixed steps when a count was given and real time otherwise, and both ask
 * ShouldStop before a frame. Once the engine is up, a failure is recorded in the exit code instead
 * of returning early, so that the shutdown steps at the end still run.
 */
#include "app/host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>
#include <thread>

#include "app/direct_game.h"
#include "app/quit_signals.h"
#include "app/register_types.h"
#include "app/script_surface.h"
#include "engine/assets/resources.h"
#include "engine/core/background_work.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/device/java_bridge.h"
#include "engine/device/simulated_device.h"
#include "engine/gui/debug_tools.h"
#include "engine/input/input.h"
#include "engine/lua/lua_env.h"
#include "engine/net/curl_http_client.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/window.h"
#include "engine/storage/folders.h"
#include "engine/storage/preference_store.h"
#include "src/debug/debug_tools.h"
#include "engine/ui/safe_area.h"

namespace mossbay::host {
namespace fs = std::filesystem;

namespace {

constexpr float kFixedFrameDelta = 1.f / 60;

void Fail(const std::string& text) {
  std::fprintf(stderr, "mossbay: %s\n", text.c_str());
}

// The result is judged by the error code and by what is found at the path, not by the return value
// of create_directories, which is also false when the folder already exists.
bool CreateFolder(const fs::path& folder, const char* what) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder)) {
    Fail(std::string("cannot create the ") + what + " folder " + folder.string() + ": " +
         (ec ? ec.message() : "not a folder"));
    return false;
  }
  return true;
}

// A signal only asks to quit: the frame that is running ends and shutdown follows.
bool ShouldStop() {
  // Turns a signal into the engine's own quit request, once, so that a signal and a quit asked for
  // by the app end the loops in the same way.
  if (QuitSignalled() && !engine::Engine::QuitRequested()) engine::Engine::RequestQuit();
  return engine::Engine::QuitRequested();
}

// Fixed steps run as fast as possible, so local work handed to workers (file and package reads)
// is waited for after each frame: every run sees its results in the same frame.
constexpr std::chrono::seconds kBackgroundWorkLimit{10};

// The count is tested before ShouldStop, so 0 frames runs nothing. The app sees 1/60 s per frame
// whatever the real time spent: 600 frames are 10 s to the app. Work that outlasts the limit is
// reported and the loop goes on.
void RunFixedFrames(std::int64_t frames) {
  for (std::int64_t i = 0; i < frames && !ShouldStop(); ++i) {
    engine::Engine::Tick(kFixedFrameDelta);
    if (!engine::BackgroundWork::WaitIdle(kBackgroundWorkLimit))
      Fail("background work still running after " + std::to_string(kBackgroundWorkLimit.count()) +
           " s; going on");
  }
}

void RunRealTime() {
  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  bool first = true;
  while (!ShouldStop()) {
    // Read again for each frame, so a rate changed by the app takes effect in the next one. Zero
    // or a negative value falls back to 60, which also keeps the divisions below valid.
    int fps = engine::Application::TargetFrameRate();
    if (fps <= 0) fps = 60;
    Clock::time_point start = Clock::now();
    // The first frame has no earlier start to measure from, so it gets the nominal length, 1/60 s
    // at 60 fps. Later frames get the real time between two starts, sleep included.
    float delta =
        first ? 1.f / static_cast<float>(fps) : std::chrono::duration<float>(start - last).count();
    first = false;
    last = start;
    engine::Engine::Tick(delta);
    // The wait is counted from the start of the frame, so the time spent in Tick is part of the
    // period: at 60 fps the period is 16,666,666 ns, and a tick of 5 ms leaves about 11.7 ms to
    // sleep. A frame that overran does not sleep, and the next delta is longer.
    std::this_thread::sleep_until(start + std::chrono::nanoseconds(1'000'000'000LL / fps));
  }
}

// Loads the start-up scene; false with the reason on stderr.
bool LoadStartupScene(const HostOptions& options) {
  // Looked up first so that a wrong name and a bad document give different messages; both end in
  // kExitSceneFailed.
  if (!engine::Scenes::Exists(options.scene)) {
    Fail("there is no scene \"" + options.scene + "\" in the built-in resources " +
         options.resourcesFolder.string());
    return false;
  }
  if (!engine::Scenes::Load(options.scene)) {
    Fail("the scene \"" + options.scene + "\" could not be loaded: its document is bad");
    return false;
  }
  return true;
}

// The simulated device plays the device side; its messages reach the app from the next frame.
bool InstallDevice(const HostOptions& options) {
  // ParseHostOptions fills in a profile path when the program's folder is known, so this branch
  // serves runs where neither that folder nor --device gave one. It leaves the safe area
  // untouched.
  if (options.deviceProfile.empty()) {
    engine::JavaBridge::InstallDevice(std::make_shared<engine::SimulatedDevice>());
    return true;
  }
  engine::SimulatedDevice::LoadResult loaded =
      engine::SimulatedDevice::LoadProfile(options.deviceProfile);
  if (!loaded.ok()) {
    Fail("cannot use the device profile " + options.deviceProfile.string() + ": " + loaded.error);
    return false;
  }
  engine::JavaBridge::InstallDevice(loaded.device);
  engine::ApplySafeArea(loaded.device->Profile());
  return true;
}

bool InstallInput(const HostOptions& options) {
  engine::Input::Install();
  if (options.inputScript.empty()) return true;
  std::string error;
  if (!engine::Input::LoadScriptFile(options.inputScript, &error)) {
    Fail("cannot use the input script " + options.inputScript.string() + ": " + error);
    return false;
  }
  return true;
}

// Relative folders and files are taken from the working folder, once: the content layer joins
// them into addresses that must not depend on it.
HostOptions WithAbsolutePaths(HostOptions o) {
  // The pointers lead into the by-value copy, so the caller's options stay as given. Empty paths
  // are skipped because emptiness has a meaning later, such as no input script, and fs::absolute
  // would not keep it.
  for (fs::path* path : {&o.dataFolder, &o.cacheFolder, &o.assetsFolder, &o.resourcesFolder,
                         &o.deviceProfile, &o.inputScript}) {
    std::error_code ec;
    if (!path->empty() && path->is_relative()) {
      fs::path absolute = fs::absolute(*path, ec);
      if (!ec) *path = absolute;
    }
  }
  return o;
}

// Without shipped assets the main app cannot be installed: say so instead of starting.
bool HasShippedAssets(const HostOptions& options) {
  std::error_code ec;
  if (fs::is_directory(options.assetsFolder, ec)) return true;
  // Resolved for the message alone, so that the user sees where the folder was looked for; if that
  // fails, the path is shown as it stands.
  fs::path shown = fs::weakly_canonical(options.assetsFolder, ec);
  if (ec) shown = options.assetsFolder;
  Fail("there is no shipped-assets folder " + shown.string() +
       ": pass --assets DIR with the folder that holds \"AssetBundle\"");
  return false;
}

}  // namespace

int RunHost(const HostOptions& given) {
  const HostOptions options = WithAbsolutePaths(given);
  // Has to come before the folder checks: for these two options ParseHostOptions returns without
  // filling in default folders, so the paths may be empty here.
  if (options.api || !options.apiAnnotations.empty()) return WriteScriptSurface(options);
  if (!HasShippedAssets(options)) return kExitStartupFailed;
  if (!CreateFolder(options.dataFolder, "persistent-data") ||
      !CreateFolder(options.cacheFolder, "temporary-cache"))
    return kExitStartupFailed;
  engine::Folders::SetPersistentData(options.dataFolder);
  engine::Folders::SetTemporaryCache(options.cacheFolder);
  engine::Folders::SetShippedAssets(options.assetsFolder);
  engine::Folders::SetBuiltinResources(options.resourcesFolder);

  engine::PreferenceStore& prefs = engine::PreferenceStore::Instance();
  if (!prefs.Open(engine::PreferenceStore::DefaultFile())) {
    Fail("cannot open the preference store " + engine::PreferenceStore::DefaultFile().string());
    return kExitStartupFailed;
  }
  engine::PreferenceStore::InstallFrameHooks();

  // System certificate authorities; checks stay on. Content downloads run one connection per
  // server at a time.
  engine::CurlHttpClientSettings http;
  http.maxConnectionsPerServer = 1;
  engine::HttpClient::SetDefault(std::make_shared<engine::CurlHttpClient>(http));
  if (options.window) {
    std::string error;
    if (!engine::Window::Open({}, &error)) {
      Fail("cannot open the window: " + error);
      return kExitStartupFailed;
    }
  }
  engine::Engine::Init();
  // The caps keep the conversions in range: memory stops at 1 << 20 MiB before it is shifted to
  // bytes, and the budget at 86,400,000 ms, which fits an int. The default of 128 MiB becomes
  // 134,217,728 bytes, and 0 stays 0, meaning no limit.
  engine::LuaEnv::SetDefaultLimits(
      {static_cast<std::size_t>(std::min<std::int64_t>(options.luaMemoryMiB, 1 << 20)) << 20,
       static_cast<int>(std::min<std::int64_t>(options.luaBudgetMs, 24 * 3600 * 1000))});
  engine::Resources::InstallSceneSource();
  RegisterAppTypes();
  RegisterDirectGameTypes();
  engine::DebugTools::SetSwitch(options.debug);
  InstallDebugTools();

  // Requested before the first Tick, so that frame 1 can be captured too.
  for (const ScreenshotRequest& shot : options.screenshots)
    engine::FrameRenderer::RequestScreenshot(shot.frame, shot.file);

  int code = kExitOk;
  // Input is installed only if the device was accepted. A mini-game name takes precedence over the
  // start-up scene, which is then not loaded.
  if (!InstallDevice(options) || !InstallInput(options)) {
    code = kExitStartupFailed;
  } else if (!options.game.empty()) {
    StartDirectGame(options.game);
    if (options.frames) {
      RunFixedFrames(*options.frames);
    } else {
      RunRealTime();
    }
    // Can be read only after the frames, since the launch routine clears the flag while they run.
    // A fixed run that ends before the launch is decided still exits with 0.
    if (!DirectGameLaunch::Launched()) code = kExitStartupFailed;
  } else if (LoadStartupScene(options)) {
    if (options.frames) {
      RunFixedFrames(*options.frames);
    } else {
      RunRealTime();
    }
  } else {
    code = kExitSceneFailed;
  }
  for (const ScreenshotRequest& shot : options.screenshots) {
    // Compared before Shutdown, while the frame count of this run is at hand. A missed screenshot
    // is reported on stderr and leaves the exit code as it is.
    if (shot.frame > engine::Time::FrameCount())
      Fail("frame " + std::to_string(shot.frame) + " was not reached; no screenshot " +
           shot.file.string());
  }
  // Shutdown also saves the preferences.
  engine::Engine::Shutdown();
  // Every transfer still running ends as aborted and the workers join.
  engine::HttpClient::SetDefault(nullptr);
  engine::JavaBridge::InstallDevice(nullptr);
  // The store has to stay open until Shutdown has saved the preferences.
  prefs.Close();
  engine::Window::Close();
  return code;
}

}  // namespace mossbay::host
