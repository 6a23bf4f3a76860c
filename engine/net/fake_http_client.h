// An HTTP client for tests: scripted answers by address, given from worker threads, with
// delays, hangs, chunked bodies and transport failures. It records every request.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/http_client.h"

namespace engine {

struct FakeHttpAnswer {
  int statusCode = 200;
  HttpHeaders headers;
  std::string body;
  // Not None: no answer arrives and the transfer fails with this (and errorText).
  HttpError error = HttpError::None;
  std::string errorText;
  double delaySeconds = 0;    // before the headers
  bool hang = false;          // never answers; ends only by Abort or the request's time-out
  std::size_t chunkSize = 0;  // size of the body pieces; 0: one piece
};

class FakeHttpClient : public HttpClient {
 public:
  FakeHttpClient();
  // Aborts the transfers still running and waits for their workers.
  ~FakeHttpClient() override;

  // Requests for exactly `url` get `answer` (replacing an earlier one).
  void Answer(std::string url, FakeHttpAnswer answer);
  // Answer for every other address; by default an empty 404.
  void SetFallback(FakeHttpAnswer answer);

  // Every request started so far, in order.
  std::vector<HttpRequest> Requests() const;
  // Waits until every started transfer has called its onDone; false on time-out.
  bool WaitIdle(double seconds);

  std::shared_ptr<HttpTransfer> Start(HttpRequest request, HttpCallbacks callbacks) override;

 private:
  void TransferEnded();

  mutable std::mutex mutex_;
  std::condition_variable idle_;
  std::map<std::string, FakeHttpAnswer> answers_;
  FakeHttpAnswer fallback_;
  std::vector<HttpRequest> requests_;
  std::vector<std::thread> workers_;
  std::vector<std::shared_ptr<HttpTransfer>> transfers_;
  int running_ = 0;
};

}  // namespace engine
