/*
 * Covers reading text from the app's folders, from shipped assets by relative name, and from http
 * addresses. A path or name is checked first, then looked up, and the bytes are decoded last, with
 * a byte-order mark taking precedence over the encoding asked for. Failures give empty text, so
 * the tests use log lines and recorded requests to tell at which stage a read stopped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/net/fake_http_client.h"
#include "src/bridge/platform/qz_utils_files.h"
#include "tests/src/bridge/platform/app_folders_fixture.h"

namespace mossbay {
namespace {

using namespace std::string_literals;
using QZUtils::TextEncoding;

class FileReadTest : public testing_platform::AppFoldersTest {};

// "hé" stored with each byte-order mark decodes the same whatever encoding was asked for.
TEST_F(FileReadTest, AByteOrderMarkDecidesTheEncoding) {
  // The s suffix keeps the zero bytes, where a plain literal would end at the first one. The
  // UTF-32 little-endian mark begins with the UTF-16 one, FF FE, so the longer mark has to be
  // tried first.
  const std::pair<const char*, std::string> files[] = {
      {"utf8.txt", "\xEF\xBB\xBFh\xC3\xA9"s},
      {"utf16le.txt", "\xFF\xFEh\x00\xE9\x00"s},
      {"utf16be.txt", "\xFE\xFF\x00h\x00\xE9"s},
      {"utf32le.txt", "\xFF\xFE\x00\x00h\x00\x00\x00\xE9\x00\x00\x00"s},
      {"utf32be.txt", "\x00\x00\xFE\xFF\x00\x00\x00h\x00\x00\x00\xE9"s},
  };
  for (const auto& [name, bytes] : files) {
    Write(persistent / name, bytes);
    for (TextEncoding asked : {TextEncoding::Utf8, TextEncoding::Ascii, TextEncoding::Utf16BE}) {
      EXPECT_EQ(QZUtils::ReadFileAllText((persistent / name).string(), asked), "h\xC3\xA9") << name;
    }
  }
}

TEST_F(FileReadTest, WithoutAMarkTheAskedEncodingDecodes) {
  Write(cache / "plain.txt", "h\xC3\xA9");
  Write(cache / "wide.txt", "h\x00\xE9\x00"s);
  Write(cache / "broken.txt", "h\x00\x00\xD8"s);  // a lone high surrogate
  const std::string plain = (cache / "plain.txt").string();
  EXPECT_EQ(QZUtils::ReadFileAllText(plain), "h\xC3\xA9");
  // As ASCII, each of the two bytes of "é" is beyond the range and becomes its own question mark.
  EXPECT_EQ(QZUtils::ReadFileAllText(plain, TextEncoding::Ascii), "h??");
  EXPECT_EQ(QZUtils::ReadFileAllText((cache / "wide.txt").string(), TextEncoding::Utf16LE),
            "h\xC3\xA9");
  // The surrogate without a partner becomes U+FFFD, which is EF BF BD in UTF-8, and the text
  // before it is kept.
  EXPECT_EQ(QZUtils::ReadFileAllText((cache / "broken.txt").string(), TextEncoding::Utf16LE),
            "h\xEF\xBF\xBD");
}

TEST_F(FileReadTest, MissingFileLogsAndGivesEmptyText) {
  const std::string path = (persistent / "nope.json").string();
  EXPECT_EQ(QZUtils::ReadFileAllText(path), "");
  EXPECT_TRUE(Logged("File not exist at: " + path));
  // A folder at the path is treated like a missing file.
  std::filesystem::create_directories(persistent / "folder");
  EXPECT_EQ(QZUtils::ReadFileAllText((persistent / "folder").string()), "");
  EXPECT_TRUE(Logged("File not exist at: " + (persistent / "folder").string()));
}

// Paths outside the app's folders are refused before anything is read.
TEST_F(FileReadTest, PathsOutsideTheAppFoldersAreRefused) {
  Write(base / "secret.txt", "secret");
  Write(base / "persistent2" / "x.txt", "sibling");
  // Being inside is decided by whole folder names: persistent2 is a sibling, not a part of
  // persistent. The last path stays inside and is refused for its doubled slash.
  const std::string refused[] = {
      (base / "secret.txt").string(),
      (persistent / ".." / "secret.txt").string(),
      (base / "persistent2" / "x.txt").string(),
      "relative/x.txt",
      (persistent.string() + "//x.txt"),
  };
  for (const std::string& path : refused) {
    EXPECT_EQ(QZUtils::ReadFileAllText(path), "") << path;
    EXPECT_TRUE(Logged("ReadFileAllText: refused path \"" + path + "\"")) << path;
  }
  // The relative path and the one with the doubled slash name no existing file, so a lookup would
  // have logged this line.
  EXPECT_EQ(CountLogged("File not exist at"), 0);
}

TEST_F(FileReadTest, ShippedAssetsAreReadByCheckedName) {
  Write(shipped / "catalogue" / "summary.json", "{\"games\":[]}");
  Write(base / "secret.txt", "secret");
  EXPECT_EQ(QZUtils::ReadStreamingAssetsFileAllText("catalogue/summary.json"), "{\"games\":[]}");
  // The backslash form is refused, not converted, although the same name with a slash was read
  // just above.
  const std::string names[] = {"../secret.txt", (base / "secret.txt").string(), "",
                               "catalogue\\summary.json"};
  for (const std::string& name : names) {
    EXPECT_EQ(QZUtils::ReadStreamingAssetsFileAllText(name), "") << name;
  }
  EXPECT_EQ(CountLogged("ReadStreamingAssetsFileAllText: refused path"), 4);
  // A well-formed name passes the check and fails at the lookup, so the log gives the full path
  // instead of a refusal.
  EXPECT_EQ(QZUtils::ReadStreamingAssetsFileAllText("catalogue/none.json"), "");
  EXPECT_TRUE(Logged("File not exist at: " + (shipped / "catalogue" / "none.json").string()));
}

// Puts a scripted client in place of the default one for each test, so no request reaches the
// network.
class UrlReadTest : public FileReadTest {
 public:
  void SetUp() override {
    FileReadTest::SetUp();
    http = std::make_shared<engine::FakeHttpClient>();
    engine::HttpClient::SetDefault(http);
  }
  void TearDown() override {
    // The default is global state and is taken back before the fixture's own cleanup, so that the
    // fake does not stay in use after its test.
    engine::HttpClient::SetDefault(nullptr);
    http.reset();
    FileReadTest::TearDown();
  }
  // Shared with the default client slot, so a test can script answers and read the requests made
  // through it.
  std::shared_ptr<engine::FakeHttpClient> http;
};

TEST_F(UrlReadTest, UrlBodiesAreDecodedAndErrorsGiveEmptyText) {
  // One answer of each kind: a body with a UTF-16 mark, an error status with a page, and a failed
  // connection. The 404 has a body to show that an error page is not passed on as text.
  engine::FakeHttpAnswer text, missing, down;
  text.body = "\xFF\xFEo\x00k\x00"s;
  missing.statusCode = 404;
  missing.body = "Not Found page";
  down.error = engine::HttpError::Connect;
  down.errorText = "refused";
  http->Answer("https://cdn.example/a.txt", text);
  http->Answer("https://cdn.example/missing.txt", missing);
  http->Answer("https://cdn.example/down.txt", down);
  EXPECT_EQ(QZUtils::ReadFileAllText("https://cdn.example/a.txt"), "ok");
  EXPECT_EQ(QZUtils::ReadFileAllText("https://cdn.example/missing.txt"), "");
  EXPECT_EQ(QZUtils::ReadFileAllText("https://cdn.example/down.txt"), "");
}

// file:// and other schemes would read past the folder check: refused, nothing requested.
TEST_F(UrlReadTest, OnlyHttpUrlsAreRead) {
  Write(base / "secret.txt", "secret");
  const std::string urls[] = {"file://" + (base / "secret.txt").string(),
                              "jar:file:///app.apk!/assets/x", "ftp://h/x"};
  for (const std::string& url : urls) {
    EXPECT_EQ(QZUtils::ReadFileAllText(url), "") << url;
  }
  EXPECT_EQ(CountLogged("ReadFileAllText: refused URL"), 3);
  // The refusal comes before the client is used, so not even a failed request is recorded.
  EXPECT_TRUE(http->Requests().empty());
}

}  // namespace
}  // namespace mossbay
