// The resumable download over the real HTTP client against a loopback server.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/net/curl_http_client.h"
#include "src/content/transfer/http_asy_download.h"
#include "tests/src/content/transfer/transfer_fixture.h"
#include "tests/support/test_http_server.h"

namespace mossbay {
namespace {

namespace fs = std::filesystem;
using Code = HttpAsyDownload::emErrorCode;
using testing_support::ServedFault;

constexpr std::size_t kSize = 200000;

class LoopbackDownloadTest : public testing_support::TransferTest {
 public:
  // The file is on disk before the server starts, and Use then puts the real client in place of
  // the fixture's, so the downloads in these tests go over a socket.
  void SetUp() override {
    TransferTest::SetUp();
    body_.resize(kSize);
    // The i / 251 term shifts the pattern along the file, so a block written at the wrong offset
    // is unlikely to match.
    for (std::size_t i = 0; i < kSize; ++i) body_[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    WriteFile(temp.path() / "site" / "pkg.bin", body_);
    server_ = std::make_unique<testing_support::TestHttpServer>(temp.path() / "site");
    ASSERT_TRUE(server_->Start());
    client_ = std::make_shared<engine::CurlHttpClient>();
    Use(client_);
  }
  void TearDown() override {
    // Use(nullptr) takes the client out of use before it is released; the server is destroyed
    // after the client, and the base fixture is torn down last.
    Use(nullptr);
    client_.reset();
    server_.reset();
    TransferTest::TearDown();
  }

  bool Attempt(HttpAsyDownload& d) {
    d.Start((persistent / "dl").string(), "pkg.bin", kSize, nullptr, nullptr);
    return RunUntil([&] { return d.IsDone(); }, 30);
  }
  fs::path Dest() const { return persistent / "dl" / "pkg.bin"; }
  fs::path Partial() const { return persistent / "dl" / "pkg.bin.download"; }

  std::string body_;
  std::unique_ptr<testing_support::TestHttpServer> server_;
  std::shared_ptr<engine::CurlHttpClient> client_;
};

// A closed connection keeps what arrived; the next attempt asks for the rest only.
TEST_F(LoopbackDownloadTest, ResumesAfterAClosedConnection) {
  server_->Script("/pkg.bin", {ServedFault::CloseAfter, 30000, 0});
  HttpAsyDownload d(server_->Url("/"));
  ASSERT_TRUE(Attempt(d));
  EXPECT_EQ(d.ErrorCode(), Code::DownloadError);
  EXPECT_FALSE(fs::exists(Dest()));
  const std::string partial = ReadFile(Partial());
  // The 30000 bytes that arrived plus the 32-byte trailer that makes the rest resumable.
  ASSERT_EQ(partial.size(), 30000u + 32);
  EXPECT_EQ(partial.compare(0, 30000, body_, 0, 30000), 0);

  server_->ClearScripts();
  // Hashing is switched on for the second attempt alone, yet the hash must cover the 30000 bytes
  // kept from the first.
  d.SetContentHashing(true);
  ASSERT_TRUE(Attempt(d));
  EXPECT_EQ(d.ErrorCode(), Code::None);
  ASSERT_TRUE(d.ContentHash().valid());
  EXPECT_EQ(d.ContentHash().get(), engine::PackageHash::OfBytes(body_));
  EXPECT_EQ(d.Length(), static_cast<std::int64_t>(kSize));
  // This attempt's share: 200000 - 30000 = 170000.
  EXPECT_EQ(d.CompletedLength(), static_cast<std::int64_t>(kSize - 30000));
  EXPECT_TRUE(ReadFile(Dest()) == body_);
  EXPECT_FALSE(fs::exists(Partial()));
  const auto requests = server_->RequestsFor("/pkg.bin");
  // One request for the cut attempt, then two for the resume: the If-Modified-Since check and the
  // range.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_FALSE(requests[1].ifModifiedSince.empty());
  EXPECT_EQ(requests[2].range, "bytes=30000-");
}

// Files fetched one after another from one server share one connection.
TEST_F(LoopbackDownloadTest, KeepsTheConnectionForTheNextFile) {
  WriteFile(temp.path() / "site" / "second.bin", "second");
  HttpAsyDownload d(server_->Url("/"));
  ASSERT_TRUE(Attempt(d));
  ASSERT_EQ(d.ErrorCode(), Code::None);
  d.Start((persistent / "dl").string(), "second.bin", 0, nullptr, nullptr);
  ASSERT_TRUE(RunUntil([&] { return d.IsDone(); }, 30));
  ASSERT_EQ(d.ErrorCode(), Code::None);
  const auto requests = server_->Requests();
  ASSERT_EQ(requests.size(), 2u);
  // A new TCP connection would normally come from another client port, so equal ports mean the
  // first one was reused.
  EXPECT_EQ(requests[0].remotePort, requests[1].remotePort);
}

// Failures on the wire are never reported as success, and nothing reaches the destination.
TEST_F(LoopbackDownloadTest, WireFailuresNeverInstall) {
  struct Case {
    const char* name;
    testing_support::FaultScript script;
    Code code;
  };
  const Case cases[] = {
      {"stall", {ServedFault::Stall, 20000, 30}, Code::TimeOut},
      {"wrong length", {ServedFault::WrongLength, 100, 0}, Code::DownloadError},
      {"not found", {ServedFault::NotFound, 0, 0}, Code::NotFound},
      {"server error", {ServedFault::ServerError, 0, 0}, Code::NoResponse},
  };
  for (const Case& c : cases) {
    // A stall can leave a partial file behind, and with it the next case would begin with a resume
    // instead of a plain request. Removing a file that does not exist is not an error.
    fs::remove(Partial());
    server_->Script("/pkg.bin", c.script);
    HttpAsyDownload d(server_->Url("/"));
    // Lets the stall case time out well before Attempt gives up waiting.
    d.SetTimeoutForTests(1000);
    ASSERT_TRUE(Attempt(d)) << c.name;
    EXPECT_EQ(d.ErrorCode(), c.code) << c.name;
    EXPECT_FALSE(fs::exists(Dest())) << c.name;
  }
}

}  // namespace
}  // namespace mossbay
