// One transfer of the curl client: its easy handle, the answer being read, its own time-outs
// (answer and stall, which curl has no exact form of) and the one onDone. Private to engine/net.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/net/curl_http_client.h"
#include "engine/net/http_client.h"

namespace engine::net_detail {

class CurlCore;

class CurlTransfer : public HttpTransfer {
 public:
  using Clock = std::chrono::steady_clock;

  CurlTransfer(HttpRequest request, HttpCallbacks callbacks, std::string server, int worker,
               std::weak_ptr<CurlCore> core);
  ~CurlTransfer() override;

  void Abort() override;

  const std::string& Server() const { return server_; }
  int Worker() const { return worker_; }
  bool AbortRequested() const { return abortRequested_.load(); }

  // Worker side. Creates the easy handle; null (with `error` set) when curl refuses an option.
  CURL* Open(const CurlHttpClientSettings& settings, std::string* error);
  // A reason to end the transfer now (answer or stall time-out, abort), else None.
  HttpError Check(Clock::time_point now, std::string* text);
  // curl finished the transfer with `code`: onHeaders if still due, then onDone.
  void Complete(CURLcode code);
  // Ends without curl's result (abort, our time-outs, refusals). The first call wins.
  void Finish(HttpError error, std::string text);

  // Set while the transfer holds a connection slot of its server; guarded by the slots.
  bool holdsSlot = false;

 private:
  static size_t HeaderThunk(char* data, size_t size, size_t count, void* self);
  static size_t BodyThunk(char* data, size_t size, size_t count, void* self);
  size_t OnHeaderLine(const char* data, size_t n);
  size_t OnBody(const char* data, size_t n);
  // Builds the head of the final answer and hands it to onHeaders; false stops the transfer.
  bool DeliverHead();
  bool IsRedirectToFollow() const;
  void Deliver(HttpResponse response);

  HttpRequest request_;
  HttpCallbacks callbacks_;
  std::string server_;
  int worker_;
  std::weak_ptr<CurlCore> core_;
  std::atomic<bool> abortRequested_{false};
  std::atomic<bool> finished_{false};

  CURL* easy_ = nullptr;
  curl_slist* headerList_ = nullptr;
  char errorBuffer_[CURL_ERROR_SIZE] = {};

  // The answer so far (worker thread only).
  int status_ = 0;
  HttpHeaders headers_;
  HttpResponse head_;
  bool headDelivered_ = false;
  bool stoppedByCallback_ = false;
  std::string body_;
  std::int64_t bodyBytes_ = 0;

  // Time-outs curl cannot express: from entering curl to the final answer's headers, and the
  // bytes arriving over the last stallSeconds once the body has begun.
  Clock::time_point entered_;
  bool answered_ = false;
  struct Sample {
    Clock::time_point at;
    std::int64_t bytes;
  };
  std::deque<Sample> samples_;
};

}  // namespace engine::net_detail
