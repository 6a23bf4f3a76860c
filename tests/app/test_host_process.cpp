#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/host_options.h"
#include "engine/assets/texture.h"
#include "engine/storage/preference_store.h"
#include "tests/app/host_folder.h"
#include "tests/app/host_process.h"

namespace {

namespace fs = std::filesystem;
using mossbay::host::kExitOk;
using mossbay::host::kExitSceneFailed;
using mossbay::host::kExitUsage;

// The error lines of a log, but for the catalogue and promotion requests when no server answers.
std::string UnexpectedErrors(const std::string& log) {
  std::istringstream lines(log);
  std::string line, found;
  while (std::getline(lines, line)) {
    if (line.starts_with("[error]") && line.find(" url:http://127.0.0.1:") == std::string::npos &&
        !line.starts_with("[error] http://127.0.0.1:8580/promote_app/"))
      found += line + "\n";
  }
  return found;
}

class HostProcess : public ::testing::Test {
 public:
  HostProcess() { fs::create_directories(Dir("assets")); }
  apptest::ScratchFolder scratch;
  fs::path Dir(const char* name) const { return scratch.path() / name; }

  std::vector<std::string> FolderArgs() const {
    return {"--data",   Dir("data").string(),   "--cache",     Dir("cache").string(),
            "--assets", Dir("assets").string(), "--resources", Dir("resources").string()};
  }
  std::vector<std::string> Env() const { return {"HOME=" + Dir("home").string()}; }

  apptest::ProcessResult Run(std::vector<std::string> args,
                             std::function<void(pid_t)> whileRunning = nullptr) {
    return apptest::RunProcess(MOSSBAY_BIN, args, Env(), scratch.path(), whileRunning);
  }
  std::vector<std::string> With(std::vector<std::string> more) const {
    std::vector<std::string> args = FolderArgs();
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
};

// A fixed number of frames runs, then the host shuts down and exits 0.
TEST_F(HostProcess, FramesRunAndExitCleanly) {
  scratch.Write("resources/boot/Startup.scene", R"({"objects": [{"name": "Startup"}]})");
  auto r = Run(With({"--frames", "5"}));
  ASSERT_TRUE(r.exited) << r.err;
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_TRUE(fs::is_directory(Dir("cache")));
  EXPECT_TRUE(fs::exists(Dir("data") / engine::PreferenceStore::kFileName));
  EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
}

// Each --screenshot writes its frame as a PNG; a frame the run never reaches is reported.
TEST_F(HostProcess, ScreenshotsOfChosenFrames) {
  scratch.Write("resources/boot/Startup.scene", R"({"objects": [{"name": "Eye",
    "transform": {"type": "Transform", "position": [0, 0, -10]},
    "components": [{"type": "Camera", "fields": {"orthographic": true,
      "backgroundColor": [0, 1, 0, 1]}}]}]})");
  const fs::path shot = Dir("shot.png");
  auto r = Run(With({"--frames", "3", "--screenshot", "2:" + shot.string(), "--screenshot",
                     "9:" + Dir("late.png").string()}));
  ASSERT_TRUE(r.exited) << r.err;
  EXPECT_EQ(r.code, kExitOk) << r.err;
  std::string error;
  auto image = engine::Texture::Decode(apptest::ReadAll(shot), &error);
  ASSERT_TRUE(image) << error << r.err;
  EXPECT_EQ(image->GetPixel(image->width() / 2, image->height() / 2),
            (engine::Color32{0, 255, 0, 255}));
  EXPECT_FALSE(fs::exists(Dir("late.png")));
  EXPECT_NE(r.err.find("frame 9 was not reached"), std::string::npos) << r.err;
}

// In a window (under a virtual X server) the frames show and the run ends as headless ones do.
// The leak checker of sanitizer builds is told about the session bus's buffers SDL leaves.
TEST_F(HostProcess, WindowModeRunsUnderXvfb) {
  if (!fs::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
  scratch.Write("resources/boot/Startup.scene", R"({"objects": [{"name": "Eye",
    "transform": {"type": "Transform", "position": [0, 0, -10]},
    "components": [{"type": "Camera", "fields": {"backgroundColor": [1, 0, 0, 1]}}]}]})");
  const fs::path shot = Dir("window.png");
  std::vector<std::string> args = {"-a", MOSSBAY_BIN};
  for (const std::string& a :
       With({"--window", "--frames", "3", "--screenshot", "3:" + shot.string()}))
    args.push_back(a);
  auto r = apptest::RunProcess("/usr/bin/xvfb-run", args,
                               {"HOME=" + Dir("home").string(), "PATH=/usr/bin:/bin",
                                "LSAN_OPTIONS=suppressions=" MOSSBAY_WINDOW_LEAKS},
                               scratch.path());
  ASSERT_TRUE(r.exited) << r.err;
  EXPECT_EQ(r.code, kExitOk) << r.err;
  std::string error;
  auto image = engine::Texture::Decode(apptest::ReadAll(shot), &error);
  ASSERT_TRUE(image) << error << r.err;
  EXPECT_EQ(image->width(), 960);  // the window's size
  EXPECT_EQ(image->GetPixel(10, 10), (engine::Color32{255, 0, 0, 255}));
}

// With no folder flags the host uses the user's folders and the resources beside it.
TEST_F(HostProcess, DefaultsRunTheShippedStartupScene) {
  auto r = apptest::RunProcess(
      MOSSBAY_BIN, {"--frames", "30"},
      {"HOME=" + Dir("home").string(), "XDG_DATA_HOME=" + Dir("xdg").string()}, scratch.path());
  ASSERT_TRUE(r.exited) << r.err;
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_TRUE(fs::exists(Dir("xdg") / "mossbay/data" / engine::PreferenceStore::kFileName));
  EXPECT_TRUE(fs::is_directory(Dir("home") / ".cache/mossbay"));
  // The first start installs the shipped main app and launches it without an error; with no
  // content server the catalogue request fails and the shipped catalogue is used.
  const fs::path installed = Dir("xdg") / "mossbay/data/AssetBundle/mainapp";
  for (const char* file :
       {"AssetBundle", "ResourcesManifest.cfg", "ResourcesPackage.cfg", "mainapp/prefabs"}) {
    EXPECT_TRUE(fs::exists(installed / file)) << file;
  }
  EXPECT_EQ(UnexpectedErrors(r.err), "") << r.err;
}

// Folders given relative to the working folder work as absolute ones: the shipped main app is
// installed and its launcher starts.
TEST_F(HostProcess, RelativeFoldersWorkLikeAbsoluteOnes) {
  const fs::path shipped = fs::path(MOSSBAY_BIN).parent_path() / "assets";
  ASSERT_TRUE(fs::is_directory(shipped));
  auto r = Run({"--data", fs::relative(Dir("data")).string(), "--cache",
                fs::relative(Dir("cache")).string(), "--assets", fs::relative(shipped).string(),
                "--frames", "30"});
  ASSERT_TRUE(r.exited) << r.err;
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_TRUE(fs::exists(Dir("data") / "AssetBundle/mainapp/ResourcesManifest.cfg"));
  EXPECT_NE(r.err.find("Launcher: started"), std::string::npos) << r.err;
  EXPECT_EQ(UnexpectedErrors(r.err), "") << r.err;
}

// A shipped-assets folder that is not there stops the host before anything starts.
TEST_F(HostProcess, MissingShippedAssetsExitWithOne) {
  for (const fs::path& assets : {Dir("nowhere"), fs::relative(Dir("nowhere"))}) {
    std::vector<std::string> args = FolderArgs();
    args[5] = assets.string();  // the value of --assets
    args.insert(args.end(), {"--frames", "5"});
    auto r = Run(args);
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.code, mossbay::host::kExitStartupFailed) << assets << "\n" << r.err;
    EXPECT_NE(r.err.find("there is no shipped-assets folder " + Dir("nowhere").string()),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(Dir("data"))) << "nothing starts without shipped assets";
  }
}

// A missing start-up scene or a bad document stops the host with code 2 and a clear message.
TEST_F(HostProcess, SceneProblemsExitWithTwo) {
  struct Case {
    std::string document;  // the Startup.scene written, empty for none
    std::vector<std::string> args;
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases = {
      {R"({"objects": []})", {"--scene", "Nowhere"}, {"there is no scene \"Nowhere\""}},
      {"", {}, {"there is no scene \"Startup\""}},
      {R"({"objects": [{"name": "x", "components": [{"type": "NoSuchComponent"}]}]})",
       {},
       {"Startup.scene: objects[0].components[0]: unknown component type \"NoSuchComponent\"",
        "the scene \"Startup\" could not be loaded"}},
      {R"({"objects": [)", {}, {"Startup.scene: malformed JSON"}},
  };
  for (const Case& c : cases) {
    fs::remove_all(Dir("resources"));
    fs::create_directories(Dir("resources"));
    if (!c.document.empty()) scratch.Write("resources/Startup.scene", c.document);
    std::vector<std::string> args = c.args;
    args.push_back("--frames");
    args.push_back("1");
    auto r = Run(With(args));
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.code, kExitSceneFailed) << c.document << "\n" << r.err;
    for (const std::string& m : c.messages) EXPECT_NE(r.err.find(m), std::string::npos) << r.err;
  }
}

// A device profile or an input script that cannot be used stops the host before the first frame.
TEST_F(HostProcess, BadDeviceProfileOrInputScriptExitWithOne) {
  scratch.Write("resources/Startup.scene", R"({"objects": [{"name": "Startup"}]})");
  scratch.Write("phone.json", R"({"model": 5})");
  scratch.Write("taps.json", R"({"events": "none"})");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           {{"--device", Dir("missing.json").string()}, "cannot use the device profile"},
           {{"--device", Dir("phone.json").string()}, "cannot use the device profile"},
           {{"--input", Dir("taps.json").string()}, "cannot use the input script"},
       }) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--frames", "1"});
    auto r = Run(With(args));
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.code, mossbay::host::kExitStartupFailed) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// A wrong command line prints the usage; --help prints it and exits 0.
TEST_F(HostProcess, CommandLineErrorsPrintUsage) {
  auto bad = Run(With({"--bogus"}));
  ASSERT_TRUE(bad.exited);
  EXPECT_EQ(bad.code, kExitUsage);
  EXPECT_NE(bad.err.find("unknown argument \"--bogus\""), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("usage: mossbay"), std::string::npos) << bad.err;
  EXPECT_FALSE(fs::exists(Dir("data"))) << "nothing starts on a wrong command line";

  for (const char* flag : {"--help", "-h"}) {
    auto help = Run({flag});
    ASSERT_TRUE(help.exited);
    EXPECT_EQ(help.code, kExitOk) << flag << ": " << help.err;
    EXPECT_NE(help.out.find("--frames N"), std::string::npos) << help.out;
  }
}

// SIGINT and SIGTERM end a real-time run with a normal shutdown.
TEST_F(HostProcess, QuitSignalsShutDownCleanly) {
  scratch.Write("resources/Startup.scene", R"({"objects": [{"name": "Startup"}]})");
  for (int sig : {SIGINT, SIGTERM}) {
    fs::remove_all(Dir("data"));
    auto r = Run(FolderArgs(), [&](pid_t pid) {
      // The store is opened after the handlers are in place; give the loop a few frames.
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!fs::exists(Dir("data") / engine::PreferenceStore::kFileName) &&
             std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      kill(pid, sig);
    });
    ASSERT_TRUE(r.exited) << "signal " << sig << ": " << r.err;
    EXPECT_EQ(r.code, kExitOk) << r.err;
  }
}

}  // namespace
