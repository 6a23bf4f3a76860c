/*
 * Sends web requests for file addresses and compares the outcome with real files in a temporary
 * folder. The fixture fills that folder before each test and removes it afterwards; a test builds
 * an address from its path, sends it, and finishes it through the fixture's helper or through
 * Wait. A successful read reports status 200 as an HTTP answer would, while a failure has status
 * 0, an empty body and an error text.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/engine/net/web_request_fixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class WebRequestFileTest : public WebRequestFixture {
 protected:
  void SetUp() override {
    WebRequestFixture::SetUp();
    // The process id keeps test processes running at the same time apart; the removal below clears
    // what an earlier process with the same id may have left.
    dir_ = fs::temp_directory_path() / ("web_request_file_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    // Creates dir_ along with the sub folder. It must come before the writes, since ofstream
    // creates no directories.
    fs::create_directories(dir_ / "sub folder");
    Write("plain.txt", "hello");
    // The two escaped bytes are the UTF-8 form of the letter that the address spells as %C3%A9.
    Write("hello world \xC3\xA9.txt", "encoded");
    Write("empty.bin", "");
    // The explicit length keeps the zero bytes; built from the bare literal, the string would end
    // after "a".
    Write("binary.bin", std::string("a\0b\0c", 5));
  }
  void TearDown() override {
    fs::remove_all(dir_);
    WebRequestFixture::TearDown();
  }
  void Write(const std::string& name, const std::string& bytes) {
    // The unnamed stream closes at the end of the statement, so the bytes are written before a
    // request reads them.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }

  fs::path dir_;
};

struct FileCase {
  const char* what;
  std::function<std::string(const fs::path& dir)> url;
  int status;
  std::string body;
  std::function<std::string(const fs::path& dir)> error;  // expected error text
};

// Local files are read on a worker: the plain, "file:////abs", localhost and percent-encoded
// forms, empty and binary files, and the failures with their error texts.
TEST_F(WebRequestFileTest, ReadsFileAddresses) {
  auto none = [](const fs::path&) { return std::string(); };
  const FileCase cases[] = {
      {"plain", [](const fs::path& d) { return "file://" + (d / "plain.txt").string(); }, 200,
       "hello", none},
      {"four slashes", [](const fs::path& d) { return "file:///" + (d / "plain.txt").string(); },
       200, "hello", none},
      {"localhost",
       [](const fs::path& d) { return "file://localhost" + (d / "plain.txt").string(); }, 200,
       "hello", none},
      {"percent-encoded",
       [](const fs::path& d) { return "file://" + d.string() + "/hello%20world%20%C3%A9.txt"; },
       200, "encoded", none},
      {"empty", [](const fs::path& d) { return "file://" + (d / "empty.bin").string(); }, 200, "",
       none},
      {"binary", [](const fs::path& d) { return "file://" + (d / "binary.bin").string(); }, 200,
       std::string("a\0b\0c", 5), none},
      {"missing", [](const fs::path& d) { return "file://" + (d / "gone.txt").string(); }, 0, "",
       [](const fs::path& d) { return "File not found: " + (d / "gone.txt").string(); }},
      {"folder", [](const fs::path& d) { return "file://" + (d / "sub%20folder").string(); }, 0, "",
       [](const fs::path& d) { return "Not a file: " + (d / "sub folder").string(); }},
      {"relative", [](const fs::path&) { return std::string("file:plain.txt"); }, 0, "",
       [](const fs::path&) { return std::string("File address is not absolute"); }},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    WebRequest request(c.url(dir_));
    ASSERT_TRUE(request.Send());
    ASSERT_TRUE(DoneWithin(request));
    EXPECT_EQ(request.StatusCode(), c.status);
    EXPECT_EQ(request.Body(), c.body);
    EXPECT_EQ(request.Error(), c.error(dir_));
    // Progress reaches 1 for the failing cases too: it tells that the request ended, not that it
    // succeeded.
    EXPECT_FLOAT_EQ(request.Progress(), 1.0f);
  }
}

// A file larger than the body limit is an error, not a huge allocation.
TEST_F(WebRequestFileTest, FileOverTheSizeLimitFails) {
  Write("big.bin", std::string(100, 'x'));
  WebRequestOptions options;
  options.url = "file://" + (dir_ / "big.bin").string();
  options.maxBodyBytes = 10;
  WebRequest request(options);
  request.Send();
  ASSERT_TRUE(request.Wait(5));
  EXPECT_EQ(request.StatusCode(), 0);
  EXPECT_EQ(request.Error(), "File too large: " + (dir_ / "big.bin").string());
  // The body stays empty; the first ten bytes are not handed out as a partial result.
  EXPECT_TRUE(request.Body().empty());
}

// Wait makes a file read done without a frame end; the downloaded count matches the file.
TEST_F(WebRequestFileTest, WaitFinishesAFileRead) {
  WebRequest request("file://" + (dir_ / "plain.txt").string());
  request.Send();
  ASSERT_TRUE(request.Wait(5));
  EXPECT_TRUE(request.IsDone());
  EXPECT_EQ(request.Text(), "hello");
  EXPECT_EQ(request.DownloadedBytes(), 5);
}

}  // namespace
}  // namespace engine
