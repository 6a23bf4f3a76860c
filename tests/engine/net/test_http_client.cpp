/*
 * Checks header lookup, the process-wide client slot and the scripted fake client. The fake's
 * tests share one recorder: Start gets callbacks that write into an Outcome, the test blocks in
 * its Wait until the end callback sets done, and only then reads the fields. The callbacks hold a
 * reference, so the Outcome must outlive the transfer.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "engine/net/fake_http_client.h"
#include "engine/net/http_client.h"

namespace engine {
namespace {

// Header lookups ignore case and give the first match.
TEST(HttpHeadersTest, FindIgnoresCase) {
  HttpHeaders headers = {{"Content-Type", "a"}, {"content-type", "b"}, {"ETag", "\"x\""}};
  ASSERT_NE(FindHeader(headers, "CONTENT-TYPE"), nullptr);
  EXPECT_EQ(*FindHeader(headers, "CONTENT-TYPE"), "a");
  EXPECT_EQ(*FindHeader(headers, "etag"), "\"x\"");
  // "Content" is only a prefix of a stored name, and a prefix is no match.
  EXPECT_EQ(FindHeader(headers, "Content"), nullptr);
}

// The current client is process-wide and can be replaced or cleared.
TEST(HttpClientTest, DefaultIsSettable) {
  auto fake = std::make_shared<FakeHttpClient>();
  HttpClient::SetDefault(fake);
  EXPECT_EQ(HttpClient::Default(), fake);
  // Without clearing the slot, later tests in the same process would still find this fake.
  HttpClient::SetDefault(nullptr);
  EXPECT_EQ(HttpClient::Default(), nullptr);
}

struct Outcome {
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
  HttpResponse head;
  HttpResponse last;
  std::string streamed;
  // The flag is tested under the lock before sleeping, so an end that came before this call is not
  // missed. False means five seconds passed; head and streamed are written without the lock, so
  // read them only after true.
  bool Wait() {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(5), [&] { return done; });
  }
};

HttpCallbacks Record(Outcome& o) {
  HttpCallbacks cb;
  cb.onHeaders = [&o](const HttpResponse& head) {
    o.head = head;
    return true;
  };
  cb.onBody = [&o](std::string_view chunk) {
    o.streamed.append(chunk);
    return true;
  };
  cb.onDone = [&o](HttpResponse r) {
    std::lock_guard<std::mutex> lock(o.mutex);
    o.last = std::move(r);
    o.done = true;
    // Notified with the lock still held: the waiter cannot return and destroy the Outcome while
    // the condition variable is in use here.
    o.cv.notify_all();
  };
  return cb;
}

// The fake reports the announced length and Last-Modified as Unix seconds, as a client must.
TEST(FakeHttpClientTest, HeadersCarryLengthAndLastModified) {
  FakeHttpClient fake;
  FakeHttpAnswer answer;
  answer.statusCode = 206;
  answer.body = "0123456789";
  // Ten bytes in pieces of three arrive as 3, 3, 3 and 1, which onBody joins again.
  answer.chunkSize = 3;
  answer.headers = {{"Content-Length", "10"}, {"Last-Modified", "Sun, 06 Nov 1994 08:49:37 GMT"}};
  fake.Answer("http://a.test/x", answer);
  Outcome o;
  HttpRequest request;
  request.url = "http://a.test/x";
  // The fake records the range but does not apply it: the 206 and all ten bytes come from the
  // script.
  request.rangeStart = 5;
  fake.Start(request, Record(o));
  ASSERT_TRUE(o.Wait());
  EXPECT_EQ(o.head.statusCode, 206);
  EXPECT_EQ(o.head.contentLength, 10);
  EXPECT_EQ(o.head.lastModified, 784111777);
  EXPECT_EQ(o.streamed, "0123456789");
  EXPECT_TRUE(o.last.body.empty());  // streamed, not kept
  EXPECT_EQ(o.last.error, HttpError::None);
  EXPECT_EQ(fake.Requests().at(0).rangeStart, 5);
}

// An unscripted address gets an empty 404; an abort ends a hanging transfer with Aborted.
TEST(FakeHttpClientTest, FallbackAndAbort) {
  FakeHttpClient fake;
  Outcome missing;
  HttpRequest request;
  request.url = "http://a.test/none";
  fake.Start(request, Record(missing));
  ASSERT_TRUE(missing.Wait());
  EXPECT_EQ(missing.last.statusCode, 404);

  FakeHttpAnswer hang;
  hang.hang = true;
  fake.Answer("http://a.test/hang", hang);
  Outcome aborted;
  request.url = "http://a.test/hang";
  auto transfer = fake.Start(request, Record(aborted));
  // The scripted answer hangs, so the end callback has to come from this abort.
  transfer->Abort();
  ASSERT_TRUE(aborted.Wait());
  EXPECT_EQ(aborted.last.error, HttpError::Aborted);
  EXPECT_EQ(aborted.last.errorText, "Request aborted");
}

}  // namespace
}  // namespace engine
