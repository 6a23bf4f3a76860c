/*
 * Covers three small pieces around downloading: a single file download with its code and sizes,
 * the choice of a download address, and the blocking request helper. The first two are started and
 * then watched through IsDone, with RunUntil driving them where the end does not come at once; the
 * helper returns its result directly. The fixture's fake client answers by address, and an address
 * with no scripted answer gets a 404.
 */
#include "src/content/transfer/file_download.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "src/content/transfer/url_verifier.h"
#include "src/content/transfer/web_request_extensions.h"
#include "tests/src/content/transfer/transfer_fixture.h"

namespace mossbay {
namespace {

namespace fs = std::filesystem;
using Code = HttpAsyDownload::emErrorCode;

class FileDownloadTest : public testing_support::TransferTest {};

struct FileCase {
  const char* name;
  engine::FakeHttpAnswer answer;
  Code code;
  // Expected for both TotalSize and CompletedSize; 0 on failure, even when the error answer has a
  // body.
  std::int64_t total;
};

engine::FakeHttpAnswer Answer(int status, std::string body, engine::HttpHeaders headers = {}) {
  engine::FakeHttpAnswer a;
  a.statusCode = status;
  a.body = std::move(body);
  a.headers = std::move(headers);
  // Splits a body into pieces: 2500 bytes come as 700 + 700 + 700 + 400.
  a.chunkSize = 700;
  return a;
}

// A file download is done exactly once, with the transfer's code and sizes.
TEST_F(FileDownloadTest, TracksTheTransfer) {
  const std::vector<FileCase> cases = {
      {"ok", Answer(200, std::string(2500, 'a')), Code::None, 2500},
      {"missing", Answer(404, ""), Code::NotFound, 0},
      {"server error", Answer(503, "busy"), Code::NoResponse, 0},
  };
  for (const FileCase& c : cases) {
    // The pointer difference is the case's index, valid because c refers to the vector's own
    // element. The names f_0.bin, f_1.bin and f_2.bin keep one case's file from being found by
    // another.
    const std::string file = std::string("f_") + std::to_string(&c - cases.data()) + ".bin";
    fake->Answer("http://cdn.test/" + file, c.answer);
    FileDownload d("http://cdn.test/", (persistent / "files").string(), file);
    EXPECT_FALSE(d.IsDone());
    d.Start();
    ASSERT_TRUE(RunUntil([&] { return d.IsDone(); })) << c.name;
    EXPECT_EQ(d.ErrorCode(), c.code) << c.name;
    EXPECT_EQ(d.IsFailed(), c.code != Code::None) << c.name;
    EXPECT_EQ(d.TotalSize(), c.total) << c.name;
    EXPECT_EQ(d.CompletedSize(), c.total) << c.name;
    EXPECT_EQ(fs::exists(persistent / "files" / file), c.code == Code::None) << c.name;
  }
  EXPECT_TRUE(Logged("<color=blue>FILE</color>:\nhttp://cdn.test/f_0.bin \n=>\n" +
                     (persistent / "files").string() + "f_0.bin"));
}

// Reset clears the flags and sizes for a new file.
TEST_F(FileDownloadTest, ResetClearsTheOutcome) {
  // gone.bin is not scripted, so the 404 gives Reset a failed, finished state to clear.
  FileDownload d("http://cdn.test/", (persistent / "files").string(), "gone.bin");
  d.Start();
  ASSERT_TRUE(RunUntil([&] { return d.IsDone(); }));
  ASSERT_TRUE(d.IsFailed());
  d.Reset("http://other.test/", (persistent / "b").string(), "x.bin");
  EXPECT_FALSE(d.IsDone());
  EXPECT_FALSE(d.IsFailed());
  EXPECT_EQ(d.URL(), "http://other.test/");
  EXPECT_EQ(d.FileName(), "x.bin");
}

// The verifier takes the first address without probing; an empty group has none at once.
TEST_F(FileDownloadTest, URLVerifierChoosesTheFirstAddress) {
  URLVerifier two({"http://a.test/", "http://b.test/"});
  two.Start();
  ASSERT_TRUE(RunUntil([&] { return two.IsDone(); }));
  EXPECT_EQ(two.URL(), "http://a.test/");
  // Abort keeps the finished state but drops the address already chosen.
  two.Abort();
  EXPECT_TRUE(two.IsDone());
  EXPECT_FALSE(two.URL());

  URLVerifier none({});
  // No frames are run here: with nothing to choose from, Start itself finishes.
  none.Start();
  EXPECT_TRUE(none.IsDone());
  EXPECT_FALSE(none.URL());
  EXPECT_TRUE(fake->Requests().empty());
}

// Error statuses come back as answers; only a transfer without an answer is an error.
TEST_F(FileDownloadTest, WebRequestExtensionsKeepErrorAnswers) {
  fake->Answer("http://x.test/missing", Answer(404, "no such file"));
  fake->Answer("http://x.test/same", Answer(304, ""));
  engine::FakeHttpAnswer down;
  down.error = engine::HttpError::Resolve;
  fake->Answer("http://x.test/down", down);

  struct Case {
    const char* url;
    bool hasResponse;
    int status;
  };
  for (const Case& c :
       {Case{"http://x.test/missing", true, 404}, Case{"http://x.test/same", true, 304},
        Case{"http://x.test/down", false, 0}}) {
    engine::HttpRequest request;
    request.url = c.url;
    WebResponseResult r = WebRequestExtensions::BetterGetResponse(request, 5);
    EXPECT_EQ(r.hasResponse, c.hasResponse) << c.url;
    EXPECT_EQ(r.response.statusCode, c.status) << c.url;
    // Both sides are booleans, so Resolve must be reported exactly when there is no response.
    EXPECT_EQ(r.error == engine::HttpError::Resolve, !c.hasResponse) << c.url;
  }
  // A response left at its defaults counts as no answer.
  engine::HttpResponse none;
  EXPECT_FALSE(WebRequestExtensions::BetterEndGetResponse(none).hasResponse);

  engine::FakeHttpAnswer hang;
  hang.hang = true;
  fake->Answer("http://x.test/hang", hang);
  engine::HttpRequest request;
  request.url = "http://x.test/hang";
  // The 0.1 passed here ends the wait, since the scripted answer never comes.
  WebResponseResult r = WebRequestExtensions::BetterGetResponse(request, 0.1);
  EXPECT_FALSE(r.hasResponse);
  EXPECT_EQ(r.error, engine::HttpError::Timeout);
}

}  // namespace
}  // namespace mossbay
