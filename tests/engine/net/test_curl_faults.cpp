#include "tests/engine/net/curl_client_fixture.h"

namespace engine {
namespace {

using testing_support::FaultScript;
using testing_support::ServedFault;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A body that ends short of its announced length is an error, never a success.
TEST_F(CurlClientTest, ShortBodiesAreErrors) {
  const FaultScript cases[] = {{ServedFault::CloseAfter, 0, 0},
                               {ServedFault::CloseAfter, 5000, 0},
                               {ServedFault::WrongLength, 10, 0}};
  for (const FaultScript& script : cases) {
    server_->Script("/big.bin", script);
    for (bool stream : {false, true}) {
      Fetched f = Run(Get(Url("/big.bin")), stream);
      ASSERT_TRUE(f.finished);
      EXPECT_EQ(f.response.error, HttpError::Transport)
          << static_cast<int>(script.fault) << " " << script.bytes;
      EXPECT_EQ(f.dones, 1);
    }
  }
}

// Corrupted bytes arrive as sent: checking them is the caller's job.
TEST_F(CurlClientTest, CorruptedBytesArriveAsSent) {
  server_->Script("/big.bin", {ServedFault::Corrupt, 77, 0});
  Fetched f = Run(Get(Url("/big.bin")));
  EXPECT_EQ(f.response.error, HttpError::None);
  ASSERT_EQ(f.response.body.size(), kBigSize);
  EXPECT_NE(f.response.body[77], big_[77]);
  EXPECT_TRUE(f.response.body.compare(78, std::string::npos, big_, 78) == 0);
}

// A body that stops arriving ends with a time-out after the stall time, not the server's pause.
TEST_F(CurlClientTest, StalledBodyTimesOut) {
  server_->Script("/big.bin", {ServedFault::Stall, 20000, 60});
  HttpRequest request = Get(Url("/big.bin"));
  request.stallSeconds = 1;
  Clock::time_point start = Clock::now();
  Fetched f = Run(request, true);
  ASSERT_TRUE(f.finished);
  EXPECT_EQ(f.response.error, HttpError::Timeout) << f.response.errorText;
  EXPECT_EQ(f.streamed.size(), 20000u);
  EXPECT_GE(SecondsSince(start), 1.0);
  EXPECT_LT(SecondsSince(start), 30.0);
}

// A slow but steady body is no stall; with a total time-out shorter than it, it times out.
TEST_F(CurlClientTest, SlowBodyIsNoStallButMeetsTheTotalTimeOut) {
  // About 4 s of 200-byte pieces, well past the stall window, each well within it.
  const std::string bytes = PatternBytes(8000);
  folder_.Write("slow.bin", bytes);
  server_->Script("/slow.bin", {ServedFault::Trickle, 200, 0.1});
  HttpRequest steady = Get(Url("/slow.bin"));
  steady.stallSeconds = 1.5;
  steady.stallBytesPerSecond = 50;
  Fetched f = Run(steady);
  EXPECT_EQ(f.response.error, HttpError::None) << f.response.errorText;
  EXPECT_TRUE(f.response.body == bytes);

  HttpRequest bounded = Get(Url("/slow.bin"));
  bounded.totalTimeoutSeconds = 0.5;
  Fetched late = Run(bounded);
  EXPECT_EQ(late.response.error, HttpError::Timeout) << late.response.errorText;
}

// The answer time-out covers the wait for the answer's headers.
TEST_F(CurlClientTest, AnswerTimeOutEndsAWaitForTheHeaders) {
  HttpRequest request = Get(Url("/slow-answer"));
  request.answerTimeoutSeconds = 0.5;
  Fetched f = Run(request);
  EXPECT_EQ(f.response.error, HttpError::Timeout) << f.response.errorText;
  EXPECT_EQ(f.heads, 0);
  EXPECT_EQ(f.response.statusCode, 0);
}

// No more transfers per server than the limit; the queue wait does not count against the
// answer time-out of a waiting request.
TEST_F(CurlClientTest, ConnectionLimitQueuesWithoutRunningTheAnswerTimeOut) {
  CurlHttpClientSettings settings;
  settings.maxConnectionsPerServer = 2;
  settings.workerCount = 2;
  Client(settings);
  std::vector<std::unique_ptr<Fetch>> fetches;
  for (int i = 0; i < 2; ++i) {
    fetches.push_back(std::make_unique<Fetch>(Client(), Get(Url("/hold?s=3"))));
  }
  // These wait about 3 s for a slot, longer than their answer time-out.
  for (int i = 0; i < 4; ++i) {
    HttpRequest request = Get(Url("/hold"));
    request.answerTimeoutSeconds = 2;
    fetches.push_back(std::make_unique<Fetch>(Client(), request));
  }
  for (auto& fetch : fetches) {
    Fetched f = fetch->Wait();
    ASSERT_TRUE(f.finished);
    EXPECT_EQ(f.response.error, HttpError::None) << f.response.errorText;
    EXPECT_EQ(f.response.body, "held");
  }
  EXPECT_EQ(maxInHold_.load(), 2);
}

// Abort ends a running or a waiting transfer with one onDone; a waiting one never reaches the
// server. A callback that answers false aborts too.
TEST_F(CurlClientTest, AbortEndsRunningAndWaitingTransfers) {
  CurlHttpClientSettings settings;
  settings.maxConnectionsPerServer = 1;
  Client(settings);
  server_->Script("/big.bin", {ServedFault::Stall, 1000, 60});
  Fetch running(Client(), Get(Url("/big.bin")), true);
  Fetch waiting(Client(), Get(Url("/a.txt")));
  Clock::time_point start = Clock::now();
  while (running.Now().streamed.size() < 1000 && SecondsSince(start) < 30) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  waiting.transfer().Abort();
  running.transfer().Abort();
  running.transfer().Abort();
  for (Fetch* fetch : {&running, &waiting}) {
    Fetched f = fetch->Wait();
    ASSERT_TRUE(f.finished);
    EXPECT_EQ(f.response.error, HttpError::Aborted);
    EXPECT_EQ(f.dones, 1);
  }
  EXPECT_TRUE(server_->RequestsFor("/a.txt").empty());

  Fetch stopped(Client(), Get(Url("/big.bin")), true, 1);
  EXPECT_EQ(stopped.Wait().response.error, HttpError::Aborted);
}

// Destroying the client ends every transfer, running or waiting, with Aborted, and returns.
TEST_F(CurlClientTest, DestructorAbortsEverything) {
  CurlHttpClientSettings settings;
  settings.maxConnectionsPerServer = 1;
  Client(settings);
  server_->Script("/big.bin", {ServedFault::Stall, 1000, 60});
  Fetch running(Client(), Get(Url("/big.bin")), true);
  Fetch waiting(Client(), Get(Url("/a.txt")));
  Clock::time_point start = Clock::now();
  while (running.Now().streamed.empty() && SecondsSince(start) < 30) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  client_.reset();
  EXPECT_LT(SecondsSince(start), 30.0);
  for (Fetch* fetch : {&running, &waiting}) {
    Fetched f = fetch->Now();
    EXPECT_EQ(f.dones, 1);
    EXPECT_EQ(f.response.error, HttpError::Aborted);
  }
  running.transfer().Abort();  // after the client is gone: nothing happens
  EXPECT_EQ(running.Now().dones, 1);
}

}  // namespace
}  // namespace engine
