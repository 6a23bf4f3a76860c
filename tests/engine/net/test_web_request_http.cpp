#include "engine/core/engine.h"
#include "engine/net/fake_http_client.h"
#include "tests/engine/net/web_request_fixture.h"

namespace engine {
namespace {

constexpr const char* kUrl = "https://content.test/data/a.json";

class WebRequestHttpTest : public WebRequestFixture {
 protected:
  void SetUp() override {
    WebRequestFixture::SetUp();
    fake_ = std::make_shared<FakeHttpClient>();
    HttpClient::SetDefault(fake_);
  }
  void TearDown() override {
    HttpClient::SetDefault(nullptr);
    fake_.reset();
    WebRequestFixture::TearDown();
  }
  void AnswerWith(FakeHttpAnswer answer) { fake_->Answer(kUrl, std::move(answer)); }

  std::shared_ptr<FakeHttpClient> fake_;
};

FakeHttpAnswer Ok(std::string body) {
  FakeHttpAnswer a;
  a.body = std::move(body);
  return a;
}

FakeHttpAnswer Hang() {
  FakeHttpAnswer a;
  a.hang = true;
  return a;
}

// The request's options reach the client, and the answer's status, headers and body come back.
TEST_F(WebRequestHttpTest, PostReachesTheClientAndTheAnswerComesBack) {
  FakeHttpAnswer answer = Ok("{\"ok\":true}");
  answer.headers = {{"Content-Type", "application/json"}};
  AnswerWith(answer);

  WebRequestOptions options;
  options.url = kUrl;
  options.method = HttpMethod::Post;
  options.uploadBody = "a=1&b=2";
  options.redirectLimit = 3;
  options.timeoutSeconds = 7;
  WebRequest request(options);
  request.SetRequestHeader("X-Token", "one");
  request.SetRequestHeader("x-token", "two");  // replaces, whatever the case
  ASSERT_TRUE(request.Send());
  EXPECT_FALSE(request.Send());
  ASSERT_TRUE(DoneWithin(request));

  ASSERT_EQ(fake_->Requests().size(), 1u);
  const HttpRequest sent = fake_->Requests()[0];
  EXPECT_EQ(sent.method, HttpMethod::Post);
  EXPECT_EQ(sent.url, kUrl);
  EXPECT_EQ(sent.body, "a=1&b=2");
  EXPECT_EQ(sent.maxRedirects, 3);
  EXPECT_DOUBLE_EQ(sent.totalTimeoutSeconds, 7);
  ASSERT_EQ(sent.headers.size(), 1u);
  EXPECT_EQ(sent.headers[0].value, "two");

  EXPECT_EQ(request.StatusCode(), 200);
  EXPECT_EQ(request.Error(), "");
  EXPECT_FALSE(request.HasError());
  EXPECT_EQ(request.Text(), "{\"ok\":true}");
  ASSERT_NE(request.FindResponseHeader("content-type"), nullptr);
  EXPECT_EQ(*request.FindResponseHeader("content-type"), "application/json");
  EXPECT_EQ(request.FindResponseHeader("ETag"), nullptr);
  EXPECT_EQ(request.DownloadedBytes(), 11);
  EXPECT_FLOAT_EQ(request.Progress(), 1.0f);
}

// A body streamed in pieces arrives whole.
TEST_F(WebRequestHttpTest, ChunkedBodyArrivesWhole) {
  std::string body;
  for (int i = 0; i < 1000; ++i) body += static_cast<char>('a' + i % 26);
  FakeHttpAnswer answer = Ok(body);
  answer.chunkSize = 7;
  AnswerWith(answer);
  WebRequest request(kUrl);
  request.Send();
  ASSERT_TRUE(request.Wait(5));
  EXPECT_EQ(request.Body(), body);
  EXPECT_EQ(request.DownloadedBytes(), 1000);
}

struct StatusCase {
  int status;
  std::string error;
};

// HTTP error statuses read "<code> <reason>" and keep the answer's body; others are no error.
TEST_F(WebRequestHttpTest, HttpStatusesGiveTheirErrorText) {
  const StatusCase cases[] = {{404, "404 Not Found"},
                              {400, "400 Bad Request"},
                              {500, "500 Internal Server Error"},
                              {503, "503 Service Unavailable"},
                              {499, "499 Client Error"},
                              {304, ""},
                              {204, ""}};
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.status);
    FakeHttpAnswer answer = Ok("page");
    answer.statusCode = c.status;
    AnswerWith(answer);
    WebRequest request(kUrl);
    request.Send();
    ASSERT_TRUE(request.Wait(5));
    EXPECT_EQ(request.StatusCode(), c.status);
    EXPECT_EQ(request.Error(), c.error);
    EXPECT_EQ(request.Text(), "page");
  }
}

struct TransportCase {
  HttpError error;
  std::string text;
  std::string expected;
};

// Transport failures have status 0 and the client's message, or a default one without it.
TEST_F(WebRequestHttpTest, TransportErrorsGiveStatusZero) {
  const TransportCase cases[] = {
      {HttpError::Connect, "Failed to connect to 127.0.0.1 port 9: Connection refused",
       "Failed to connect to 127.0.0.1 port 9: Connection refused"},
      {HttpError::Connect, "", "Cannot connect to destination host"},
      {HttpError::Tls, "", "Unable to complete SSL connection"},
      {HttpError::Resolve, "Could not resolve host: content.test",
       "Could not resolve host: content.test"},
  };
  for (const TransportCase& c : cases) {
    SCOPED_TRACE(c.expected);
    FakeHttpAnswer answer;
    answer.error = c.error;
    answer.errorText = c.text;
    AnswerWith(answer);
    WebRequest request(kUrl);
    request.Send();
    ASSERT_TRUE(request.Wait(5));
    EXPECT_EQ(request.StatusCode(), 0);
    EXPECT_EQ(request.Error(), c.expected);
    EXPECT_TRUE(request.Body().empty());
  }
}

// Without a current client an http(s) request ends with an error instead of hanging.
TEST_F(WebRequestHttpTest, NoClientIsAnError) {
  HttpClient::SetDefault(nullptr);
  WebRequest request("http://content.test/a");
  request.Send();
  ASSERT_TRUE(DoneWithin(request));
  EXPECT_EQ(request.StatusCode(), 0);
  EXPECT_EQ(request.Error(), "No HTTP client is set");
}

// An answer over the body limit stops the transfer, announced or not.
TEST_F(WebRequestHttpTest, BodyOverTheLimitFails) {
  for (bool announced : {true, false}) {
    SCOPED_TRACE(announced);
    FakeHttpAnswer answer = Ok(std::string(100, 'x'));
    answer.chunkSize = 4;
    if (announced) answer.headers = {{"Content-Length", "100"}};
    AnswerWith(answer);
    WebRequestOptions options;
    options.url = kUrl;
    options.maxBodyBytes = 10;
    WebRequest request(options);
    request.Send();
    ASSERT_TRUE(request.Wait(5));
    EXPECT_EQ(request.StatusCode(), 0);
    EXPECT_EQ(request.Error(), "Answer body exceeds the size limit");
    EXPECT_TRUE(request.Body().empty());
    EXPECT_LE(request.DownloadedBytes(), 10);
  }
}

// A request that keeps no answer still reports its status and errors; the body and headers are
// dropped, so no size limit applies.
TEST_F(WebRequestHttpTest, RequestKeepingNoAnswerReportsOnlyTheOutcome) {
  for (int status : {200, 500}) {
    SCOPED_TRACE(status);
    FakeHttpAnswer answer = Ok(std::string(100, 'x'));
    answer.statusCode = status;
    answer.chunkSize = 4;
    answer.headers = {{"Content-Length", "100"}, {"Content-Type", "text/plain"}};
    AnswerWith(answer);
    WebRequestOptions options;
    options.url = kUrl;
    options.method = HttpMethod::Post;
    options.maxBodyBytes = 10;
    options.keepAnswer = false;
    WebRequest request(options);
    request.Send();
    ASSERT_TRUE(request.Wait(5));
    EXPECT_EQ(request.StatusCode(), status);
    EXPECT_EQ(request.Error(), status == 200 ? "" : "500 Internal Server Error");
    EXPECT_TRUE(request.Body().empty());
    EXPECT_EQ(request.FindResponseHeader("Content-Type"), nullptr);
    EXPECT_EQ(request.DownloadedBytes(), 100);
  }
}

// The main thread sees done only from the end of the frame in which the work finished.
TEST_F(WebRequestHttpTest, DoneOnlyAfterTheEndOfFrame) {
  AnswerWith(Ok("body"));
  WebRequest request(kUrl);
  request.Send();
  ASSERT_TRUE(fake_->WaitIdle(5));  // the worker has finished
  EXPECT_FALSE(request.IsDone());
  EXPECT_TRUE(request.Body().empty());
  FrameHooks::Run(FramePhase::AfterUpdate);
  FrameHooks::Run(FramePhase::Render);
  EXPECT_FALSE(request.IsDone());
  EndFrame();
  EXPECT_TRUE(request.IsDone());
  EXPECT_EQ(request.Text(), "body");
}

// In the real frame loop the request turns done during the frame after its answer arrived.
TEST_F(WebRequestHttpTest, FrameLoopMakesTheRequestDone) {
  AnswerWith(Ok("body"));
  Engine::Init();
  WebRequest request(kUrl);
  request.Send();
  ASSERT_TRUE(fake_->WaitIdle(5));
  EXPECT_FALSE(request.IsDone());
  Engine::Tick(0.02f);
  EXPECT_TRUE(request.IsDone());
  EXPECT_EQ(request.Text(), "body");
  Engine::Shutdown();
}

// Clearing the frame hooks while idle does not strand the next request.
TEST_F(WebRequestHttpTest, RequestAfterHooksWereClearedStillFinishes) {
  AnswerWith(Ok("body"));
  {
    WebRequest first(kUrl);
    first.Send();
    ASSERT_TRUE(DoneWithin(first));
  }
  FrameHooks::Clear();
  WebRequest second(kUrl);
  second.Send();
  ASSERT_TRUE(fake_->WaitIdle(5));
  EndFrame();
  EXPECT_TRUE(second.IsDone());
}

// Wait gives up after its time-out while the answer is outstanding, and succeeds once it came.
TEST_F(WebRequestHttpTest, WaitHonoursItsTimeOut) {
  AnswerWith(Hang());
  WebRequest hanging(kUrl);
  EXPECT_FALSE(hanging.Wait(0.01));  // not sent
  hanging.Send();
  EXPECT_FALSE(hanging.Wait(0.05));
  EXPECT_FALSE(hanging.IsDone());
  EXPECT_FLOAT_EQ(hanging.Progress(), 0.0f);

  FakeHttpAnswer slow = Ok("late");
  slow.delaySeconds = 0.05;
  fake_->Answer("https://content.test/slow", slow);
  WebRequest request("https://content.test/slow");
  request.Send();
  ASSERT_TRUE(request.Wait(5));
  EXPECT_TRUE(request.IsDone());
  EXPECT_EQ(request.Text(), "late");
}

// The request's own time-out reaches the client and ends the request with a time-out error.
TEST_F(WebRequestHttpTest, RequestTimeOutEndsTheRequest) {
  AnswerWith(Hang());
  WebRequestOptions options;
  options.url = kUrl;
  options.timeoutSeconds = 0.05;
  WebRequest request(options);
  request.Send();
  ASSERT_TRUE(request.Wait(5));
  EXPECT_EQ(request.StatusCode(), 0);
  EXPECT_EQ(request.Error(), "Operation timed out after 50 milliseconds");
}

// Abort ends an outstanding request with "Request aborted" and stops the transfer.
TEST_F(WebRequestHttpTest, AbortEndsTheRequest) {
  AnswerWith(Hang());
  WebRequest request(kUrl);
  request.Send();
  request.Abort();
  ASSERT_TRUE(fake_->WaitIdle(5));  // the transfer saw the abort
  EXPECT_FALSE(request.IsDone());
  EndFrame();
  EXPECT_TRUE(request.IsDone());
  EXPECT_EQ(request.StatusCode(), 0);
  EXPECT_EQ(request.Error(), "Request aborted");
}

// Abort after the work finished changes nothing.
TEST_F(WebRequestHttpTest, AbortAfterFinishKeepsTheAnswer) {
  AnswerWith(Ok("kept"));
  WebRequest request(kUrl);
  request.Send();
  ASSERT_TRUE(fake_->WaitIdle(5));
  request.Abort();  // finished on the worker, not yet seen as done
  EndFrame();
  EXPECT_EQ(request.StatusCode(), 200);
  EXPECT_EQ(request.Text(), "kept");
  request.Abort();
  EXPECT_EQ(request.Error(), "");
}

// A request dropped in flight stops its transfer; later frames and answers touch nothing of it.
TEST_F(WebRequestHttpTest, DroppingARequestInFlightIsSafe) {
  AnswerWith(Hang());
  FakeHttpAnswer slow = Ok("late");
  slow.delaySeconds = 0.02;
  fake_->Answer("https://content.test/slow", slow);
  auto hanging = std::make_shared<WebRequest>(kUrl);
  auto slowRequest = std::make_shared<WebRequest>("https://content.test/slow");
  hanging->Send();
  slowRequest->Send();
  hanging.reset();
  slowRequest.reset();
  ASSERT_TRUE(fake_->WaitIdle(5));
  EndFrame();
}

// Requests finish on their own: a frame end makes done exactly those whose work has finished,
// whatever the order they were sent in.
TEST_F(WebRequestHttpTest, EachRequestTurnsDoneInTheFrameItsWorkFinished) {
  AnswerWith(Hang());
  fake_->Answer("https://content.test/quick", Ok("quick"));
  WebRequest hanging(kUrl);
  WebRequest quick("https://content.test/quick");
  hanging.Send();
  quick.Send();
  ASSERT_TRUE(DoneWithin(quick));
  EXPECT_EQ(quick.Text(), "quick");
  EXPECT_FALSE(hanging.IsDone());
  EndFrame();
  EXPECT_FALSE(hanging.IsDone());
  hanging.Abort();
  EndFrame();
  EXPECT_TRUE(hanging.IsDone());
  EXPECT_EQ(hanging.Error(), "Request aborted");
}

// Between its work finishing and the frame end a request may be dropped or waited for; the
// frame end then publishes only the others.
TEST_F(WebRequestHttpTest, FinishedRequestsDroppedOrWaitedForBeforeTheFrameEnd) {
  fake_->SetFallback(Ok("fine"));
  auto dropped = std::make_shared<WebRequest>("https://content.test/1");
  auto waited = std::make_shared<WebRequest>("https://content.test/2");
  WebRequest kept("https://content.test/3");
  dropped->Send();
  waited->Send();
  kept.Send();
  ASSERT_TRUE(fake_->WaitIdle(5));
  dropped.reset();
  ASSERT_TRUE(waited->Wait(0));
  EXPECT_EQ(waited->Text(), "fine");
  waited.reset();
  EXPECT_FALSE(kept.IsDone());
  EndFrame();
  EXPECT_TRUE(kept.IsDone());
  EXPECT_EQ(kept.Text(), "fine");
  EndFrame();  // nothing left over from the dropped ones
}

// A done hook runs once, at the frame end that makes its request done (or in Wait), after all of
// that frame's requests are published: a hook may drop another finished request, whose hook
// still runs.
TEST_F(WebRequestHttpTest, DoneHookRunsOnceWhenTheRequestTurnsDone) {
  fake_->SetFallback(Ok("fine"));
  auto first = std::make_shared<WebRequest>("https://content.test/1");
  auto second = std::make_shared<WebRequest>("https://content.test/2");
  WebRequest waited("https://content.test/3");
  int firstRuns = 0, secondRuns = 0, waitedRuns = 0;
  first->SetOnDone([&] {
    ++firstRuns;
    EXPECT_TRUE(first->IsDone());
    second.reset();  // the other one, published in the same frame end
  });
  second->SetOnDone([&] { ++secondRuns; });
  waited.SetOnDone([&] { ++waitedRuns; });
  first->Send();
  second->Send();
  waited.Send();
  ASSERT_TRUE(fake_->WaitIdle(5));
  EXPECT_EQ(firstRuns + secondRuns, 0);
  ASSERT_TRUE(waited.Wait(0));
  EXPECT_EQ(waitedRuns, 1);
  EndFrame();
  EXPECT_EQ(firstRuns, 1);
  EXPECT_EQ(secondRuns, 1);
  EXPECT_EQ(second, nullptr);
  EndFrame();
  EXPECT_EQ(firstRuns, 1);
  EXPECT_EQ(waitedRuns, 1);
}

// Only file, http and https are taken; other schemes are refused, logged by scheme only, and
// never reach the client.
TEST_F(WebRequestHttpTest, RefusesOtherSchemes) {
  const std::pair<const char*, const char*> cases[] = {
      {"ftp://content.test/a?key=secret", "Unsupported protocol: ftp"},
      {"javascript:alert(1)", "Unsupported protocol: javascript"},
      {"data:text/plain,hi", "Unsupported protocol: data"},
      {"content://media/external/1", "Unsupported protocol: content"},
      {"ws://content.test/socket", "Unsupported protocol: ws"},
      {"content.test/a.json", nullptr},
      {"", nullptr},
  };
  for (const auto& [url, error] : cases) {
    SCOPED_TRACE(url);
    lines_.clear();
    WebRequest request(url);
    request.Send();
    ASSERT_TRUE(DoneWithin(request));
    EXPECT_EQ(request.StatusCode(), 0);
    if (error) {
      EXPECT_EQ(request.Error(), error);
    } else {
      EXPECT_FALSE(request.Error().empty());
    }
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0].level, LogLevel::Warning);
    EXPECT_EQ(lines_[0].text.find("secret"), std::string::npos);
  }
  EXPECT_TRUE(fake_->Requests().empty());
}

}  // namespace
}  // namespace engine
