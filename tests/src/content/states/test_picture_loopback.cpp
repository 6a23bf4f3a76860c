/*
 * Downloads an icon with the curl client from an HTTP server that the test starts and scripts to
 * misbehave. Each case begins with an empty store and cache, so the file and the recorded version
 * afterwards come from that one answer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/net/curl_http_client.h"
#include "src/content/states/game_state_info.h"
#include "tests/src/content/states/states_fixture.h"
#include "tests/support/test_http_server.h"

namespace mossbay {
namespace {

namespace fs = std::filesystem;
using testing_support::FaultScript;
using testing_support::ServedFault;

class PictureLoopback : public testing_support::StatesTest {};

// Against a real server and the real client: an answer cut short, announced longer than it is,
// or missing leaves no icon file and nothing recorded; a whole one is kept.
TEST_F(PictureLoopback, OnlyAWholePictureIsKept) {
  struct Case {
    const char* name;
    FaultScript fault;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"whole", {ServedFault::None, 0, 0}, true},
      {"connection closed midway", {ServedFault::CloseAfter, 100, 0}, false},
      {"announced longer", {ServedFault::WrongLength, 50, 0}, false},
      {"not found", {ServedFault::NotFound, 0, 0}, false},
  };
  const fs::path served = temp.path() / "served";
  const std::string png = Png(300, 200);
  // This path must match what the routine builds from game, version and file name, and also the
  // path given to Script.
  WriteFile(served / "icon/g/1/icon.png", png);
  testing_support::TestHttpServer server(served);
  ASSERT_TRUE(server.Start());

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a restart the version 1 recorded by the whole picture would remain, and the later
    // cases expect 0.
    Restart();
    fs::remove_all(cache);
    fs::remove(StoreFile());
    // Set again in each round, because the end of the loop puts the fake client back.
    engine::HttpClient::SetDefault(std::make_shared<engine::CurlHttpClient>());
    server.ClearScripts();
    server.Script("/icon/g/1/icon.png", c.fault);
    // The summary is built at run time because it needs the running server's address.
    InstallSummary(R"({"gameconfig": {"g": {"url_prefix": ")" + server.Url("") +
                   R"(", "icon": {"filename": "icon.png", "version": 1}}}})");
    auto game = Game("g");

    ASSERT_TRUE(Run(game->DownloadIcon(), 5000));
    EXPECT_EQ(fs::exists(cache / "g/icon/icon.png"), c.ok);
    EXPECT_EQ(game->iconInfo.version, c.ok ? 1 : 0);
    if (c.ok) {
      EXPECT_EQ(ReadFile(cache / "g/icon/icon.png"), png);
      EXPECT_EQ(game->GetIcon()->width(), 300);
    } else {
      EXPECT_TRUE(Logged("download error icon :g"));
      // The folder itself must be absent, so a picture has to be accepted before its directory is
      // created.
      EXPECT_FALSE(fs::exists(cache / "g/icon")) << "nothing written for a failed picture";
    }
    engine::HttpClient::SetDefault(http);
  }
}

}  // namespace
}  // namespace mossbay
