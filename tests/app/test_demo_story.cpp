// The demo content end to end: the host runs headless against a dev content server on a free
// loopback port, its input script taps through the catalogue screen, and its log tells the run's
// story. A second run, with the server gone, starts from what the first one stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/assets/texture.h"
#include "tests/app/host_folder.h"
#include "tests/app/host_process.h"
#include "tools/devserver/dev_server.h"

namespace {

namespace fs = std::filesystem;

// The built resources and server tree, with every 127.0.0.1:8580 address moved to `port`.
void CopyWithPort(const fs::path& from, const fs::path& to, int port) {
  fs::create_directories(to);
  fs::copy(from, to, fs::copy_options::recursive);
  const std::regex address("127\\.0\\.0\\.1:8580");
  const std::string moved = "127.0.0.1:" + std::to_string(port);
  for (const auto& entry : fs::recursive_directory_iterator(to)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".json" && ext != ".asset")) continue;
    std::string text = apptest::ReadAll(entry.path());
    std::ofstream(entry.path(), std::ios::binary | std::ios::trunc)
        << std::regex_replace(text, address, moved);
  }
}

class DemoStory : public ::testing::Test {
 public:
  apptest::ScratchFolder scratch;

  apptest::ProcessResult RunHost(int frames, std::vector<std::string> more = {}) {
    const fs::path d = scratch.path();
    std::vector<std::string> args{
        "--data",      (d / "data").string(),      "--cache",  (d / "cache").string(),
        "--resources", (d / "resources").string(), "--frames", std::to_string(frames),
        "--input",     MOSSBAY_DEMO_INPUT};
    args.insert(args.end(), more.begin(), more.end());
    return apptest::RunProcess(MOSSBAY_BIN, args, {"HOME=" + (d / "home").string()}, d, nullptr,
                               std::chrono::seconds(120));
  }
};

// The key frames of the story: the splash, the catalogue, game001, game002 in two outfits, the
// catalogue's second page and game003.
const std::vector<std::pair<int, std::string>> kShots = {
    {16, "splash.png"},   {70, "catalogue.png"}, {166, "game001.png"}, {250, "dressup.png"},
    {275, "game002.png"}, {375, "page2.png"},    {480, "game003.png"}};

// Each shot is a PNG of more than one colour, and no two shots are the same picture.
void ExpectDrawnShots(const fs::path& folder) {
  std::vector<std::vector<engine::Color32>> seen;
  for (const auto& [frame, name] : kShots) {
    std::string error;
    auto shot = engine::Texture::Decode(apptest::ReadAll(folder / name), &error);
    ASSERT_TRUE(shot) << name << ": " << error;
    const auto& pixels = shot->pixels();
    EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(),
                            [&](const engine::Color32& c) { return c != pixels.front(); }))
        << name << " is blank";
    for (const auto& earlier : seen) EXPECT_NE(earlier, pixels) << name << " repeats a frame";
    seen.push_back(pixels);
  }
}

void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines) {
  std::size_t at = 0;
  for (const std::string& line : lines) {
    const std::size_t found = log.find(line, at);
    EXPECT_NE(found, std::string::npos) << "missing, or out of order: " << line;
    if (found != std::string::npos) at = found + line.size();
  }
}

TEST_F(DemoStory, CatalogueSwitchAndDownload) {
  mossbay::devserver::DevServer server(scratch.path() / "server");
  const int port = server.Bind(0);
  ASSERT_GT(port, 0);
  CopyWithPort(MOSSBAY_SERVER_TREE, scratch.path() / "server", port);
  CopyWithPort(MOSSBAY_RESOURCES, scratch.path() / "resources", port);
  std::thread serving([&server] { server.Serve(); });

  std::vector<std::string> shots;
  for (const auto& [frame, name] : kShots) {
    shots.push_back("--screenshot");
    shots.push_back(std::to_string(frame) + ":" + (scratch.path() / "shots" / name).string());
  }
  fs::create_directories(scratch.path() / "shots");
  apptest::ProcessResult first = RunHost(500, shots);
  server.Stop();
  serving.join();
  ASSERT_TRUE(first.exited) << first.err;
  EXPECT_EQ(first.code, 0) << first.err;
  const std::string log = first.out + first.err;
  ExpectInOrder(log, {"CommonMain: required in the main app",
                      "GameMain: Start",
                      "GameMain: splash shown",
                      "REQUEST: http",
                      "Catalogue: 3 games",
                      "Catalogue: Game003 \"Kites\" version 1 NotInstall",
                      "GameMain: splash hidden",
                      "StartScreen: shown",
                      "StartScreen: Play on Game001 tapped",
                      "GameMain: starting game001",
                      "CommonMain: required in game001",
                      "Player(game001): started",
                      "Painting(game001): stroke 1 on the colouring ended",
                      "Painting(game001): stroke 1 on the scratch card ended",
                      "StartScreen: Home tapped",
                      "StartScreen: back on the catalogue",
                      "StartScreen: Play on Game002 tapped",
                      "GameMain: switching to game002",
                      "CommonMain(game002): mini-game game002",
                      "Player(game001): disabled",
                      "Player(game001): destroyed",
                      "Player(game002): started",
                      "Dressup(game002): changed into the party clothes",
                      "Dressup(game002): reward with 60 sparks",
                      "Dressup(game002): hat swapped for the crown",
                      "StartScreen: page 2 of 2",
                      "StartScreen: Download on Game003 tapped",
                      "GameMain: downloading Game003",
                      "GameMain: Game003 downloaded and installed",
                      "Catalogue: state of Game003 is now Latest",
                      "CommonMain: required in game003",
                      "Player(game003): started",
                      "GameMain: application quit"});
  // The online services answered from the same dev server.
  ExpectInOrder(log, {"Services: A/B group", "Services: promotion catalogue received",
                      "Services: server time", "StartScreen: promoted icon 2 shown"});
  EXPECT_EQ(log.find("Time server http"), std::string::npos) << "the clock had no answer";
  EXPECT_NE(log.find("Catalogue: icon of Game003 downloaded"), std::string::npos);
  EXPECT_TRUE(fs::exists(scratch.path() / "data")) << "the run kept its state";
  ExpectDrawnShots(scratch.path() / "shots");

  // The server is gone: the catalogue comes from the stored copy.
  apptest::ProcessResult second = RunHost(500);
  ASSERT_TRUE(second.exited) << second.err;
  EXPECT_EQ(second.code, 0) << second.err;
  const std::string again = second.out + second.err;
  ExpectInOrder(again,
                {"PlayPrefs", "Catalogue: 3 games", "Catalogue: Game003 \"Kites\" version 1 Latest",
                 "StartScreen: Play on Game003 tapped", "GameMain: starting game003",
                 "Player(game003): started"});
  EXPECT_EQ(again.find("GameMain: downloading"), std::string::npos) << "installed stays installed";
}

// A download that fails (a package missing on the server) leaves the game's stored state as it
// was: it is not installed, and the next run downloads it again.
TEST_F(DemoStory, FailedDownloadLeavesTheStoredStateAsItWas) {
  mossbay::devserver::DevServer server(scratch.path() / "server");
  const int port = server.Bind(0);
  ASSERT_GT(port, 0);
  CopyWithPort(MOSSBAY_SERVER_TREE, scratch.path() / "server", port);
  CopyWithPort(MOSSBAY_RESOURCES, scratch.path() / "resources", port);
  const fs::path package = scratch.path() / "server/game/Game003/1/AssetBundle/game003/scenes.7z";
  const fs::path aside = scratch.path() / "scenes.7z";
  fs::rename(package, aside);
  std::thread serving([&server] { server.Serve(); });

  apptest::ProcessResult first = RunHost(500);
  ASSERT_TRUE(first.exited) << first.err;
  EXPECT_EQ(first.code, 0) << first.err;
  const std::string log = first.out + first.err;
  ExpectInOrder(log, {"GameMain: downloading Game003", "GameMain: download of Game003 failed",
                      "GameMain: Game003 was not installed"});
  EXPECT_EQ(log.find("GameMain: starting game003"), std::string::npos);
  EXPECT_EQ(log.find("Game003 downloaded and installed"), std::string::npos);
  EXPECT_EQ(log.find("state of Game003 is now Latest"), std::string::npos);
  EXPECT_EQ(log.find("CommonMain: required in game003"), std::string::npos);

  // With the package back, the next run finds the game still not installed and fetches it.
  fs::rename(aside, package);
  apptest::ProcessResult second = RunHost(500);
  server.Stop();
  serving.join();
  ASSERT_TRUE(second.exited) << second.err;
  const std::string again = second.out + second.err;
  ExpectInOrder(
      again, {"Catalogue: Game003 \"Kites\" version 1 NotInstall", "GameMain: downloading Game003",
              "GameMain: Game003 downloaded and installed", "Player(game003): started"});
}

}  // namespace
