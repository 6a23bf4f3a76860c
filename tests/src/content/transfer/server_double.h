// An in-memory file server behind the HTTP client interface: it answers If-Modified-Since with
// 304 and byte ranges with 206 as a real server does, and can cut, stall or refuse answers.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "engine/net/http_client.h"

namespace testing_support {

struct ServedFile {
  std::string body;
  std::int64_t lastModified = 1'700'000'000;  // Unix seconds
  int status = 0;                    // not 0: every request gets this status with an empty body
  int rangeStatus = 0;               // not 0: range requests get this status
  std::int64_t rangeStartShift = 0;  // a 206 that starts elsewhere
  std::size_t cutAfter = std::numeric_limits<std::size_t>::max();  // then a reset connection
  bool cutCleanly = false;  // the cut answer ends as if complete, short of its length
  std::size_t stallAfter = std::numeric_limits<std::size_t>::max();  // then nothing more
  bool announceLength = true;
  bool hang = false;                                  // no answer before the answer time-out
  engine::HttpError error = engine::HttpError::None;  // no answer at all
};

class ServerDouble : public engine::HttpClient {
 public:
  explicit ServerDouble(ServedFile file) : file_(std::move(file)) {}
  ~ServerDouble() override {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      stopping_ = true;
    }
    cv_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  std::shared_ptr<engine::HttpTransfer> Start(engine::HttpRequest request,
                                              engine::HttpCallbacks callbacks) override {
    auto transfer = std::make_shared<Transfer>(this);
    std::lock_guard<std::mutex> guard(mutex_);
    requests_.push_back(request);
    threads_.emplace_back([this, transfer, request, callbacks = std::move(callbacks)] {
      Serve(*transfer, request, callbacks);
    });
    return transfer;
  }

  std::vector<engine::HttpRequest> Requests() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return requests_;
  }

 private:
  struct Transfer : engine::HttpTransfer {
    explicit Transfer(ServerDouble* s) : server(s) {}
    void Abort() override {
      {
        std::lock_guard<std::mutex> guard(server->mutex_);
        aborted = true;
      }
      server->cv_.notify_all();
    }
    ServerDouble* server;
    bool aborted = false;  // guarded by the server's mutex
  };

  // Sleeps up to `seconds` (forever when 0); true when the transfer was aborted meanwhile.
  bool Sleep(Transfer& t, double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto stop = [&] { return t.aborted || stopping_; };
    if (seconds <= 0) {
      cv_.wait(lock, stop);
    } else {
      cv_.wait_for(lock, std::chrono::duration<double>(seconds), stop);
    }
    return t.aborted || stopping_;
  }

  static engine::HttpResponse Failure(engine::HttpError error) {
    engine::HttpResponse r;
    r.error = error;
    r.errorText = engine::HttpErrorText(error);
    return r;
  }

  void Serve(Transfer& t, const engine::HttpRequest& request,
             const engine::HttpCallbacks& callbacks) {
    const ServedFile& f = file_;
    if (f.hang) {
      bool aborted = Sleep(t, request.answerTimeoutSeconds);
      return callbacks.onDone(
          Failure(aborted ? engine::HttpError::Aborted : engine::HttpError::Timeout));
    }
    if (f.error != engine::HttpError::None) return callbacks.onDone(Failure(f.error));

    engine::HttpResponse head;
    std::string body;
    const auto* since = std::get_if<std::int64_t>(&request.ifModifiedSince);
    if (f.status != 0) {
      head.statusCode = f.status;
    } else if (request.rangeStart && f.rangeStatus != 0) {
      head.statusCode = f.rangeStatus;
    } else if (since && f.lastModified <= *since) {
      head.statusCode = 304;
    } else if (request.rangeStart) {
      const std::int64_t start = *request.rangeStart + f.rangeStartShift;
      head.statusCode = 206;
      body = f.body.substr(static_cast<std::size_t>(start));
      head.headers.push_back({"Content-Range", "bytes " + std::to_string(start) + "-" +
                                                   std::to_string(f.body.size() - 1) + "/" +
                                                   std::to_string(f.body.size())});
    } else {
      head.statusCode = 200;
      body = f.body;
    }
    if (head.statusCode == 200 || head.statusCode == 206) {
      head.lastModified = f.lastModified;
      std::time_t at = static_cast<std::time_t>(f.lastModified);
      char date[64];
      std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", std::gmtime(&at));
      head.headers.push_back({"Last-Modified", date});
    }
    head.contentLength = f.announceLength ? static_cast<std::int64_t>(body.size()) : -1;
    if (!callbacks.onHeaders(head)) return callbacks.onDone(Failure(engine::HttpError::Aborted));

    constexpr std::size_t kPiece = 1500;  // not a multiple of the writer's block
    for (std::size_t at = 0; at < body.size();) {
      if (at >= f.cutAfter) {
        return callbacks.onDone(f.cutCleanly ? head : Failure(engine::HttpError::Transport));
      }
      if (at >= f.stallAfter) {
        bool aborted = Sleep(t, request.stallSeconds);
        return callbacks.onDone(
            Failure(aborted ? engine::HttpError::Aborted : engine::HttpError::Timeout));
      }
      std::size_t n = std::min({kPiece, body.size() - at, f.cutAfter - at, f.stallAfter - at});
      if (!callbacks.onBody(std::string_view(body).substr(at, n))) {
        return callbacks.onDone(Failure(engine::HttpError::Aborted));
      }
      at += n;
    }
    callbacks.onDone(head);
  }

  ServedFile file_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool stopping_ = false;
  std::vector<engine::HttpRequest> requests_;
  std::vector<std::thread> threads_;
};

}  // namespace testing_support
