/*
 * Runs the curl client against the loopback server through whole requests: downloads, posts,
 * ranges, conditional requests, error statuses, redirects and refused addresses. Most tests build
 * a request with Get, adjust its fields, finish it with Run and compare the returned Fetched with
 * the served bytes or the server's request log. Two results are kept apart throughout: error tells
 * whether the transfer itself worked, statusCode what the server answered.
 */
#include <sys/stat.h>

#include "engine/net/http_date.h"
#include "tests/engine/net/curl_client_fixture.h"

namespace engine {
namespace {

using testing_support::FaultScript;
using testing_support::ServedFault;

// Whole Unix seconds, the unit of lastModified and the finest step an HTTP date can carry.
std::int64_t ModifiedTime(const std::filesystem::path& file) {
  struct stat st {};
  stat(file.c_str(), &st);
  return static_cast<std::int64_t>(st.st_mtime);
}

// A GET answers the file with its length and Last-Modified, whole or through onBody.
TEST_F(CurlClientTest, GetAnswersTheFileWithItsHead) {
  for (bool stream : {false, true}) {
    Fetched f = Run(Get(Url("/big.bin")), stream);
    ASSERT_TRUE(f.finished);
    EXPECT_EQ(f.response.error, HttpError::None) << f.response.errorText;
    EXPECT_EQ(f.response.statusCode, 200);
    EXPECT_EQ(f.response.contentLength, static_cast<std::int64_t>(kBigSize));
    EXPECT_EQ(f.response.lastModified, ModifiedTime(folder_.path() / "big.bin"));
    EXPECT_EQ(f.head.statusCode, 200);
    EXPECT_EQ(f.heads, 1);
    EXPECT_EQ(f.dones, 1);
    // The body takes one path only: through onBody when streamed, otherwise into response.body,
    // with the other left empty. Comparing inside EXPECT_TRUE keeps a mismatch from printing the
    // whole 256 KiB.
    EXPECT_TRUE((stream ? f.streamed : f.response.body) == big_) << "stream " << stream;
    EXPECT_TRUE(stream ? f.response.body.empty() : f.streamed.empty());
  }
}

// Method, body and request headers reach the server; answer headers come back.
TEST_F(CurlClientTest, PostAndGetCarryBodyAndHeaders) {
  struct Case {
    HttpMethod method;
    std::string body;
    const char* expectedMethod;
  };
  const Case cases[] = {{HttpMethod::Get, "", "GET"},
                        {HttpMethod::Post, "a=1&b=2", "POST"},
                        {HttpMethod::Post, std::string(200000, 'p'), "POST"}};
  for (const Case& c : cases) {
    HttpRequest request = Get(Url("/echo"));
    request.method = c.method;
    request.body = c.body;
    // Not a form: the server bounds form bodies.
    request.headers = {{"X-Test", "value 1"}, {"Content-Type", "application/octet-stream"}};
    Fetched f = Run(request);
    ASSERT_TRUE(f.finished);
    EXPECT_EQ(f.response.statusCode, 200) << c.expectedMethod << " " << c.body.size();
    EXPECT_TRUE(f.response.body == c.body) << f.response.body.size();
    // The assertion guards the dereference after it. The server sends "X-Echo-Method", so the
    // lower-case name also checks that the lookup ignores case.
    ASSERT_TRUE(FindHeader(f.response.headers, "x-echo-method"));
    EXPECT_EQ(*FindHeader(f.response.headers, "x-echo-method"), c.expectedMethod);
    EXPECT_EQ(*FindHeader(f.response.headers, "X-Echo-Header"), "value 1");
  }
}

// A download cut by the server is an error; resuming with a range fetches only the rest.
TEST_F(CurlClientTest, CutDownloadResumesWithARange) {
  // The server closes after 100000 of the 262144 bytes, though the head announced them all.
  server_->Script("/big.bin", {ServedFault::CloseAfter, 100000, 0});
  Fetched cut = Run(Get(Url("/big.bin")), true);
  ASSERT_TRUE(cut.finished);
  EXPECT_EQ(cut.response.error, HttpError::Transport);
  EXPECT_FALSE(cut.response.errorText.empty());
  // How much arrives before the cut is not fixed, so the rest of the test works from the size
  // received rather than from 100000.
  ASSERT_GT(cut.streamed.size(), 0u);
  ASSERT_LT(cut.streamed.size(), kBigSize);
  EXPECT_TRUE(big_.compare(0, cut.streamed.size(), cut.streamed) == 0);

  // A script stays in force for later requests to its path, so without this the resumed download
  // would be cut as well.
  server_->ClearScripts();
  HttpRequest resume = Get(Url("/big.bin"));
  // The offset of the first missing byte equals the count already received. If 100000 bytes came,
  // the range starts at 100000 and 162144 remain, which is also the contentLength expected of the
  // 206 answer.
  resume.rangeStart = static_cast<std::int64_t>(cut.streamed.size());
  Fetched rest = Run(resume, true);
  ASSERT_TRUE(rest.finished);
  EXPECT_EQ(rest.response.statusCode, 206);
  EXPECT_EQ(rest.response.contentLength, static_cast<std::int64_t>(kBigSize - cut.streamed.size()));
  EXPECT_TRUE(cut.streamed + rest.streamed == big_);
  std::vector<testing_support::LoggedRequest> log = server_->RequestsFor("/big.bin");
  ASSERT_EQ(log.size(), 2u);
  // The first request carried no Range header; the second leaves the end open, as no rangeEnd was
  // set.
  EXPECT_EQ(log[0].range, "");
  EXPECT_EQ(log[1].range, "bytes=" + std::to_string(cut.streamed.size()) + "-");
}

// A closed range gets exactly its bytes.
TEST_F(CurlClientTest, ClosedRangeGetsItsBytes) {
  HttpRequest request = Get(Url("/big.bin"));
  request.rangeStart = 1000;
  // The end is inclusive: 1000 to 1999 is 1000 bytes, hence substr(1000, 1000).
  request.rangeEnd = 1999;
  Fetched f = Run(request);
  EXPECT_EQ(f.response.statusCode, 206);
  EXPECT_TRUE(f.response.body == big_.substr(1000, 1000));
  EXPECT_EQ(server_->RequestsFor("/big.bin").at(0).range, "bytes=1000-1999");
}

// If-Modified-Since, as Unix seconds or as a date text, gives 304 for an unchanged file.
TEST_F(CurlClientTest, IfModifiedSinceGivesNotModified) {
  std::int64_t modified = ModifiedTime(folder_.path() / "a.txt");
  struct Case {
    ModifiedSince since;
    int status;
  };
  // A file whose time equals the given one counts as unchanged, while a time 3600 seconds earlier
  // makes it newer and brings the whole body. The two 304 rows must stay first, because the log
  // checks below read entries 0 and 1.
  const Case cases[] = {{modified, 304},
                        {FormatHttpDate(modified), 304},
                        {modified - 3600, 200},
                        {FormatHttpDate(modified - 3600), 200}};
  for (const Case& c : cases) {
    HttpRequest request = Get(Url("/a.txt"));
    request.ifModifiedSince = c.since;
    Fetched f = Run(request);
    EXPECT_EQ(f.response.error, HttpError::None);
    EXPECT_EQ(f.response.statusCode, c.status);
    EXPECT_EQ(f.response.body, c.status == 200 ? "hello over http" : "");
  }
  std::vector<testing_support::LoggedRequest> log = server_->RequestsFor("/a.txt");
  ASSERT_EQ(log.size(), 4u);
  // Seconds and date text must reach the server as the same header value.
  EXPECT_EQ(log[0].ifModifiedSince, FormatHttpDate(modified));
  EXPECT_EQ(log[1].ifModifiedSince, FormatHttpDate(modified));
}

// HTTP error statuses are answers, not transport failures.
TEST_F(CurlClientTest, ErrorStatusesAreAnswers) {
  // The script overrides a file that exists, and /forced.txt is never written to the folder, so
  // both statuses come from the scripts alone.
  server_->Script("/a.txt", {ServedFault::ServerError, 0, 0});
  server_->Script("/forced.txt", {ServedFault::NotModified, 0, 0});
  const std::pair<const char*, int> cases[] = {
      {"/missing.txt", 404}, {"/a.txt", 500}, {"/forced.txt", 304}};
  for (const auto& [path, status] : cases) {
    Fetched f = Run(Get(Url(path)));
    ASSERT_TRUE(f.finished) << path;
    EXPECT_EQ(f.response.error, HttpError::None) << path;
    EXPECT_EQ(f.response.statusCode, status) << path;
    EXPECT_EQ(f.heads, 1) << path;
  }
}

// Redirects are followed within the limit and only to http and https.
TEST_F(CurlClientTest, RedirectsStayOnHttpWithinTheLimit) {
  struct Case {
    const char* path;
    int maxRedirects;
    HttpError error;
    int status;
  };
  // A limit of 0 hands back the 302 itself as a normal answer, whereas running past a limit above
  // 0 is an error. Status 0 marks the rows whose status code is not compared.
  const Case cases[] = {{"/to-a", 10, HttpError::None, 200},
                        {"/to-a", 0, HttpError::None, 302},
                        {"/loop", 3, HttpError::TooManyRedirects, 0},
                        {"/to-ftp", 10, HttpError::UnsupportedProtocol, 0},
                        {"/to-file", 10, HttpError::UnsupportedProtocol, 0}};
  for (const Case& c : cases) {
    HttpRequest request = Get(Url(c.path));
    request.maxRedirects = c.maxRedirects;
    Fetched f = Run(request);
    ASSERT_TRUE(f.finished) << c.path;
    EXPECT_EQ(f.response.error, c.error) << c.path << ": " << f.response.errorText;
    if (c.status) {
      EXPECT_EQ(f.response.statusCode, c.status) << c.path;
    }
    if (c.status == 200) {
      EXPECT_EQ(f.response.body, "hello over http");
    }
    EXPECT_EQ(f.dones, 1);
  }
  // The first request plus the three redirects allowed make four; the fourth answer's redirect is
  // not followed.
  EXPECT_EQ(server_->RequestsFor("/loop").size(), 4u);
}

// Addresses that are not http(s) are refused before any connection, on the caller's thread.
TEST_F(CurlClientTest, OtherSchemesAreRefusedAtOnce) {
  // The last text has no scheme at all and gives Transport, not UnsupportedProtocol.
  const std::pair<const char*, HttpError> cases[] = {
      {"ftp://127.0.0.1/x", HttpError::UnsupportedProtocol},
      {"file:///etc/passwd", HttpError::UnsupportedProtocol},
      {"not an address", HttpError::Transport}};
  for (const auto& [url, error] : cases) {
    // Uses Fetch and Now instead of Run, because Wait would hide an onDone that came late from
    // another thread.
    Fetch fetch(Client(), Get(url));
    Fetched f = fetch.Now();  // already done when Start returned
    EXPECT_EQ(f.dones, 1) << url;
    EXPECT_EQ(f.response.error, error) << url;
    EXPECT_EQ(f.response.statusCode, 0);
  }
}

// No server on the port: a connection failure.
TEST_F(CurlClientTest, ClosedPortIsAConnectError) {
  // Taken while the server exists, since Url goes through server_, which is empty after the reset.
  std::string url = Url("/a.txt");
  server_.reset();
  Fetched f = Run(Get(url));
  ASSERT_TRUE(f.finished);
  EXPECT_EQ(f.response.error, HttpError::Connect) << f.response.errorText;
}

}  // namespace
}  // namespace engine
