// Private: what a web request shares with the worker that does its work.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/net/http_client.h"

namespace engine {
class WebRequest;
}

namespace engine::net_detail {

struct WebRequestState;
void HandOverFinished(WebRequestState& state);  // web_request_pump.cpp

struct WebRequestResult {
  int statusCode = 0;
  std::string error;
  std::string body;
  HttpHeaders headers;
};

struct WebRequestState {
  std::int64_t maxBodyBytes = 0;
  bool keepAnswer = true;
  std::atomic<std::int64_t> downloaded{0};
  std::atomic<std::int64_t> expected{-1};

  // Worker side only: the body so far, and why our own callback stopped the transfer.
  std::string received;
  std::string stopReason;

  std::mutex mutex;
  std::condition_variable finishedCv;
  bool finished = false;    // guarded by mutex
  WebRequestResult result;  // guarded by mutex; written once, with finished

  // Guarded by the pump's mutex: the request to publish, while it is listed, and whether the
  // worker already queued it.
  WebRequest* owner = nullptr;
  bool handedOver = false;

  // Records the outcome once; later outcomes lose (an abort may race the worker's end).
  void Finish(WebRequestResult outcome) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (finished) return;
      finished = true;
      result = std::move(outcome);
    }
    finishedCv.notify_all();
    HandOverFinished(*this);
  }
  void Fail(std::string error) {
    WebRequestResult r;
    r.error = std::move(error);
    Finish(std::move(r));
  }
};

}  // namespace engine::net_detail
