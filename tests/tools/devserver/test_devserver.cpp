// The dev content server as a program: it prints its address, serves the tree with ranges and
// Last-Modified, answers the catalogue summary request, refuses names outside its root, and
// exits cleanly on SIGTERM.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/devserver/dev_server.h"

namespace {

// Runs the server binary as a child process for each test, so argument parsing, the printed
// address and signal handling are exercised as well as the HTTP answers. SetUp builds a scratch
// tree and launches the child; the port is known only from the child's first output line, so no
// request can be made before Launch has read it.
class DevServerProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable string, which
    // afterwards holds the name of the created folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "mossbay-dev-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    base_ = pattern;
    root_ = base_ / "tree";
    std::filesystem::create_directories(root_ / "game" / "game001" / "3" / "AssetBundle");
    Write(root_ / "game/game001/3/AssetBundle/ResourcesManifest.cfg", "0123456789abcdef");
    Write(root_ / "summary_en.json", "{\"appver\":\"en\"}");
    Write(root_ / "summary.json", "{\"appver\":\"any\"}");
    // Lies beside the served root, not in it: from root_, "/../secret.txt" would reach exactly
    // this file if dot segments were followed.
    Write(base_ / "secret.txt", "outside");
    Launch();
  }
  void TearDown() override {
    // Still above 0 when a test ended before it reaped the child; the kill and wait keep a failed
    // assertion from leaving a server running.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_) std::fclose(out_);
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
  }

  static void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }

  void Launch() {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_ = fork();
    if (pid_ == 0) {
      // The child's stdout becomes the pipe, which carries the chosen port back: with "--port 0"
      // the system picks a free one.
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      execl(MOSSBAY_DEVSERVER, MOSSBAY_DEVSERVER, "--root", root_.c_str(), "--port", "0",
            static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit skips the exit handlers and stdio buffers copied from
      // the test process.
      _exit(127);
    }
    // The parent must give up its copy of the write end, or fgets would wait forever instead of
    // seeing end of file when the child dies without printing.
    close(fds[1]);
    out_ = fdopen(fds[0], "r");
    char line[256] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, out_));
    std::string text(line);
    const std::string prefix = "devserver: listening on http://127.0.0.1:";
    ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
    // stoi stops at the first character that is not a digit, so the rest of the line does no harm.
    port_ = std::stoi(text.substr(prefix.size()));
  }

  std::filesystem::path base_;
  std::filesystem::path root_;
  pid_t pid_ = 0;
  FILE* out_ = nullptr;
  int port_ = 0;
};

TEST_F(DevServerProgramTest, ServesTheTreeTheSummaryAndStopsOnSigterm) {
  httplib::Client client("127.0.0.1", port_);
  const char* manifest = "/game/game001/3/AssetBundle/ResourcesManifest.cfg";
  auto whole = client.Get(manifest);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->status, 200);
  EXPECT_EQ(whole->body, "0123456789abcdef");
  ASSERT_TRUE(whole->has_header("Last-Modified"));

  // The file has 16 bytes, so an open range from offset 10 yields bytes 10 to 15, "abcdef".
  auto part = client.Get(manifest, {{"Range", "bytes=10-"}});
  ASSERT_TRUE(part);
  EXPECT_EQ(part->status, 206);
  EXPECT_EQ(part->body, "abcdef");

  auto same =
      client.Get(manifest, {{"If-Modified-Since", whole->get_header_value("Last-Modified")}});
  ASSERT_TRUE(same);
  EXPECT_EQ(same->status, 304);

  // The catalogue summary request, by language; Chinese falls back to the plain summary here.
  const std::pair<const char*, const char*> summaries[] = {{"english", "{\"appver\":\"en\"}"},
                                                           {"chinese", "{\"appver\":\"any\"}"}};
  for (const auto& [lang, body] : summaries) {
    std::string query =
        std::string("/summary?p=android&a=mainapp&lang=") + lang + "&channel=test&v=1.0.0&t=0";
    auto summary = client.Get(query.c_str());
    ASSERT_TRUE(summary) << lang;
    EXPECT_EQ(summary->status, 200) << lang;
    EXPECT_EQ(summary->body, body) << lang;
    EXPECT_EQ(summary->get_header_value("Content-Type"), "application/json");
  }

  // Two paths climb out of the root, one names nothing and one names a folder; the same 404
  // answers them all.
  for (const char* path : {"/../secret.txt", "/game/../../secret.txt", "/missing.bin", "/game"}) {
    auto refused = client.Get(path);
    ASSERT_TRUE(refused) << path;
    EXPECT_EQ(refused->status, 404) << path;
    EXPECT_EQ(refused->body.find("outside"), std::string::npos) << path;
  }

  ASSERT_EQ(kill(pid_, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid_, &status, 0), pid_);
  // The child is reaped and its id may be reused, so TearDown must not signal it.
  pid_ = 0;
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The summary file follows the request's language, with the plain summary as the fallback.
TEST(DevServerSummary, FileNamesFollowTheLanguage) {
  using mossbay::devserver::SummaryFilesFor;
  EXPECT_EQ(SummaryFilesFor("chinese"),
            (std::vector<std::string>{"summary_zh.json", "summary.json"}));
  EXPECT_EQ(SummaryFilesFor("english"),
            (std::vector<std::string>{"summary_en.json", "summary.json"}));
  // An empty language is treated like English.
  EXPECT_EQ(SummaryFilesFor(""), (std::vector<std::string>{"summary_en.json", "summary.json"}));
}

}  // namespace
