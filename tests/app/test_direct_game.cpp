// `mossbay --game NAME` starts one mini-game without the main app's catalogue and keeps it
// running for the frames asked; a game that is neither installed nor shipped ends the run.
#include <gtest/gtest.h>

#include <string>

#include "app/host_options.h"
#include "tests/app/host_folder.h"
#include "tests/app/host_process.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own scratch folder for data, cache and home, while resources and assets come
// straight from the build.
class DirectGame : public ::testing::Test {
 public:
  apptest::ScratchFolder scratch;

  // The frame count makes a successful run end by itself after 120 frames.
  apptest::ProcessResult Run(const std::string& game) {
    const fs::path d = scratch.path();
    return apptest::RunProcess(
        MOSSBAY_BIN,
        {"--data", (d / "data").string(), "--cache", (d / "cache").string(), "--resources",
         MOSSBAY_RESOURCES, "--assets", MOSSBAY_ASSETS, "--game", game, "--frames", "120"},
        {"HOME=" + (d / "home").string()}, d);
  }
};

TEST_F(DirectGame, ShippedGameRunsWithoutTheCatalogue) {
  apptest::ProcessResult r = Run("game001");
  ASSERT_TRUE(r.exited) << r.err;
  EXPECT_EQ(r.code, mossbay::host::kExitOk) << r.err;
  const std::string log = r.out + r.err;
  std::size_t at = 0;
  for (const char* line :
       {"CommonMain: required in game001", "GameMain(game001): Start",
        "GameMain(game001): level loaded Game001_Main", "Player(game001): started"}) {
    // Each search starts where the previous line was found, which is what checks the order.
    at = log.find(line, at);
    EXPECT_NE(at, std::string::npos) << "missing, or out of order: " << line << "\n" << log;
    // Searching on from npos would report every later line as missing too.
    if (at == std::string::npos) break;
  }
  EXPECT_EQ(log.find("Catalogue:"), std::string::npos) << "the main app did not run";
  // The mini-game's own line reads "GameMain(game001): Start", so this text matches the main app
  // alone.
  EXPECT_EQ(log.find("GameMain: Start"), std::string::npos);
}

TEST_F(DirectGame, UnknownGameEndsTheRunWithAnError) {
  apptest::ProcessResult r = Run("game404");
  ASSERT_TRUE(r.exited) << r.err;
  // The program must end by itself with this code; a crash would already fail the check on exited.
  EXPECT_EQ(r.code, mossbay::host::kExitStartupFailed);
  EXPECT_NE((r.out + r.err).find("the mini-game \"game404\" is neither installed nor shipped"),
            std::string::npos)
      << r.err;
}

}  // namespace
