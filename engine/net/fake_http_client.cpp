/*
 * Plays scripted answers on threads of its own, calling back in the order the client interface
 * promises. Start picks the answer for the address, records the request and launches one thread,
 * which runs Serve: wait, headers, body, onDone. One mutex guards the client's state and each
 * transfer has another for its abort flag; callbacks run with neither held. The destructor aborts
 * the transfers and joins their threads.
 */
#include "engine/net/fake_http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <chrono>

namespace engine {
namespace {

// Once set, aborted_ stays set, so an abort that comes before the sleep ends that sleep at once.
class FakeTransfer : public HttpTransfer {
 public:
  void Abort() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      aborted_ = true;
    }
    cv_.notify_all();
  }
  bool Aborted() {
    std::lock_guard<std::mutex> lock(mutex_);
    return aborted_;
  }
  // Sleeps up to `seconds` (forever when negative); true when aborted meanwhile.
  bool SleepUnlessAborted(double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (seconds < 0) {
      cv_.wait(lock, [&] { return aborted_; });
    } else {
      cv_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return aborted_; });
    }
    return aborted_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool aborted_ = false;
};

// statusCode stays 0, which marks that no answer arrived.
HttpResponse Failure(HttpError error, std::string text = {}) {
  HttpResponse r;
  r.error = error;
  r.errorText = text.empty() ? HttpErrorText(error) : std::move(text);
  return r;
}

// The smaller of the request's answer and total time-outs; negative when neither is set.
double AnswerLimit(const HttpRequest& request) {
  double limit = -1;
  for (double t : {request.answerTimeoutSeconds, request.totalTimeoutSeconds}) {
    // Zero or less counts as not set: 5 and 30 give 5, 0 and 30 give 30, 0 and 0 leave -1.
    if (t > 0 && (limit < 0 || t < limit)) limit = t;
  }
  return limit;
}

void Serve(FakeTransfer& transfer, const HttpRequest& request, const FakeHttpAnswer& answer,
           HttpCallbacks& callbacks) {
  auto done = [&](HttpResponse r) {
    if (callbacks.onDone) callbacks.onDone(std::move(r));
  };
  double limit = AnswerLimit(request);
  double wait = answer.hang ? -1 : answer.delaySeconds;
  // A delay of 2 s with a limit of 0.5 s sleeps 0.5 s and times out; a delay equal to the limit is
  // still answered. A hang has a negative wait, so any limit cuts it short.
  bool timesOut = limit >= 0 && (wait < 0 || wait > limit);
  if (timesOut) wait = limit;
  if (wait != 0 && transfer.SleepUnlessAborted(wait)) return done(Failure(HttpError::Aborted));
  if (timesOut) {
    return done(
        Failure(HttpError::Timeout, "Operation timed out after " +
                                        std::to_string(static_cast<long long>(limit * 1000)) +
                                        " milliseconds"));
  }
  // Catches an abort when there was no delay and so no sleep to notice it.
  if (transfer.Aborted()) return done(Failure(HttpError::Aborted));
  if (answer.error != HttpError::None) return done(Failure(answer.error, answer.errorText));

  HttpResponse r;
  r.statusCode = answer.statusCode;
  r.headers = answer.headers;
  // The body's size is the announced length unless a Content-Length header overrides it, so a
  // script can announce a length that differs from the body. "12x" or an empty value gives -1.
  r.contentLength = static_cast<std::int64_t>(answer.body.size());
  if (const std::string* length = FindHeader(r.headers, "Content-Length")) {
    std::int64_t n = -1;
    auto [end, ec] = std::from_chars(length->data(), length->data() + length->size(), n);
    r.contentLength = (ec == std::errc() && end == length->data() + length->size()) ? n : -1;
  }
  if (const std::string* modified = FindHeader(r.headers, "Last-Modified")) {
    time_t t = curl_getdate(modified->c_str(), nullptr);
    r.lastModified = t < 0 ? -1 : static_cast<std::int64_t>(t);
  }
  if (callbacks.onHeaders && !callbacks.onHeaders(r)) return done(Failure(HttpError::Aborted));

  if (callbacks.onBody) {
    // Ten bytes with chunkSize 4 go out as 4, 4 and 2. An empty body never enters the loop, so its
    // step of 0 is not used.
    std::size_t step = answer.chunkSize == 0 ? answer.body.size() : answer.chunkSize;
    for (std::size_t at = 0; at < answer.body.size(); at += step) {
      if (transfer.Aborted()) return done(Failure(HttpError::Aborted));
      std::string_view chunk(answer.body.data() + at, std::min(step, answer.body.size() - at));
      if (!callbacks.onBody(chunk)) return done(Failure(HttpError::Aborted));
    }
  } else {
    r.body = answer.body;
  }
  done(std::move(r));
}

}  // namespace

FakeHttpClient::FakeHttpClient() {
  fallback_.statusCode = 404;
}

FakeHttpClient::~FakeHttpClient() {
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& t : transfers_) t->Abort();
    workers.swap(workers_);
  }
  // Joined after the lock is released: a worker still needs mutex_ in TransferEnded, and the two
  // would otherwise wait for each other forever.
  for (std::thread& w : workers) w.join();
}

void FakeHttpClient::Answer(std::string url, FakeHttpAnswer answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_[std::move(url)] = std::move(answer);
}

void FakeHttpClient::SetFallback(FakeHttpAnswer answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  fallback_ = std::move(answer);
}

std::vector<HttpRequest> FakeHttpClient::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

bool FakeHttpClient::WaitIdle(double seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  return idle_.wait_for(lock, std::chrono::duration<double>(seconds),
                        [&] { return running_ == 0; });
}

void FakeHttpClient::TransferEnded() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    --running_;
  }
  idle_.notify_all();
}

std::shared_ptr<HttpTransfer> FakeHttpClient::Start(HttpRequest request, HttpCallbacks callbacks) {
  auto transfer = std::make_shared<FakeTransfer>();
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = answers_.find(request.url);
  // A copy, so a later Answer or SetFallback does not change a transfer under way.
  FakeHttpAnswer answer = it != answers_.end() ? it->second : fallback_;
  requests_.push_back(request);
  transfers_.push_back(transfer);
  ++running_;
  // The destructor joins the workers before any member goes, so `this` outlives them.
  workers_.emplace_back([this, transfer, request = std::move(request), answer = std::move(answer),
                         callbacks = std::move(callbacks)]() mutable {
    Serve(*transfer, request, answer, callbacks);
    callbacks = {};  // drop what the callbacks hold before the client counts us out
    TransferEnded();
  });
  return transfer;
}

}  // namespace engine
