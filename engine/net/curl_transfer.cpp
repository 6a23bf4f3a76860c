/*
 * Carries one request through curl and reports how it ended. The worker calls Open for a
 * configured easy handle, then curl feeds header lines and body bytes to the thunks, which gather
 * the answer and pass it to the caller's callbacks. Between rounds the worker calls Check for
 * aborts and time-outs; at the end it calls Complete with curl's result or Finish with its own
 * error. Both lead to Deliver, where an atomic flag lets one ending through. Abort may come from
 * another thread and only sets a flag and notifies the core; the answer's state belongs to the
 * worker.
 */
#include "engine/net/curl_transfer.h"

#include <charconv>
#include <cmath>
#include <variant>

#include "engine/net/curl_core.h"
#include "engine/net/http_date.h"

namespace engine::net_detail {
namespace {

HttpError MapCurlError(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return HttpError::Timeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return HttpError::Resolve;
    case CURLE_COULDNT_CONNECT:
      return HttpError::Connect;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED:
      return HttpError::Tls;
    case CURLE_TOO_MANY_REDIRECTS:
      return HttpError::TooManyRedirects;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return HttpError::UnsupportedProtocol;
    case CURLE_ABORTED_BY_CALLBACK:
      return HttpError::Aborted;
    // This includes the write error curl reports when a thunk returns too few bytes; Complete
    // turns a deliberate stop into Aborted before it gets here.
    default:
      return HttpError::Transport;
  }
}

// Rounds up because 0 means something else to curl (no total limit, or its own connect default):
// 0.0004 s becomes 1 ms, not 0. The cap keeps the value within a 32-bit long.
long Milliseconds(double seconds) {
  if (seconds <= 0) return 0;
  return static_cast<long>(std::min(std::ceil(seconds * 1000.0), 2.0e9));
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

std::string IfModifiedSinceValue(const ModifiedSince& since) {
  if (const std::string* text = std::get_if<std::string>(&since)) return *text;
  if (const std::int64_t* seconds = std::get_if<std::int64_t>(&since)) {
    return FormatHttpDate(*seconds);
  }
  return {};
}

}  // namespace

CurlTransfer::CurlTransfer(HttpRequest request, HttpCallbacks callbacks, std::string server,
                           int worker, std::weak_ptr<CurlCore> core)
    : request_(std::move(request)),
      callbacks_(std::move(callbacks)),
      server_(std::move(server)),
      worker_(worker),
      core_(std::move(core)) {}

CurlTransfer::~CurlTransfer() {
  if (easy_) curl_easy_cleanup(easy_);
  if (headerList_) curl_slist_free_all(headerList_);
}

void CurlTransfer::Abort() {
  // Only the first abort goes on to the core. If the core is gone, setting the flag is all that
  // happens.
  if (abortRequested_.exchange(true) || finished_.load()) return;
  if (std::shared_ptr<CurlCore> core = core_.lock()) core->AbortRequested(*this);
}

// On failure the handle and header list made so far stay in the members; the Finish that follows
// frees them in Deliver.
CURL* CurlTransfer::Open(const CurlHttpClientSettings& settings, std::string* error) {
  easy_ = curl_easy_init();
  if (!easy_) {
    *error = "Cannot create a transfer";
    return nullptr;
  }
  for (const HttpHeader& h : request_.headers) {
    // curl sends "Name;" as a header with an empty value.
    std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
    headerList_ = curl_slist_append(headerList_, line.c_str());
  }
  std::string since = IfModifiedSinceValue(request_.ifModifiedSince);
  if (!since.empty() && !FindHeader(request_.headers, "If-Modified-Since")) {
    headerList_ = curl_slist_append(headerList_, ("If-Modified-Since: " + since).c_str());
  }
  if (request_.method == HttpMethod::Post && !FindHeader(request_.headers, "Expect")) {
    headerList_ = curl_slist_append(headerList_, "Expect:");  // no 100-continue round trip
  }

  CURLcode rc = CURLE_OK;
  // The first refused option sticks in rc and the later ones are skipped, so one check at the end
  // covers them all.
  auto set = [&](CURLoption option, auto value) {
    if (rc == CURLE_OK) rc = curl_easy_setopt(easy_, option, value);
  };
  set(CURLOPT_URL, request_.url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_ERRORBUFFER, errorBuffer_);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.caFile.empty()) set(CURLOPT_CAINFO, settings.caFile.c_str());
  set(CURLOPT_FOLLOWLOCATION, request_.maxRedirects > 0 ? 1L : 0L);
  set(CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, request_.maxRedirects)));
  // Zero or less picks the client's default here, whereas a total time-out of zero means no limit.
  double connect = request_.connectTimeoutSeconds > 0 ? request_.connectTimeoutSeconds
                                                      : settings.defaultConnectTimeoutSeconds;
  set(CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(connect));
  set(CURLOPT_TIMEOUT_MS, Milliseconds(request_.totalTimeoutSeconds));
  if (request_.receiveBufferBytes > 0) {
    // curl keeps the size within its own bounds.
    set(CURLOPT_BUFFERSIZE,
        static_cast<long>(std::min<std::size_t>(request_.receiveBufferBytes, CURL_MAX_READ_SIZE)));
  }
  // Neither takes a connection from the cache nor leaves its own there.
  if (request_.freshConnection) {
    set(CURLOPT_FRESH_CONNECT, 1L);
    set(CURLOPT_FORBID_REUSE, 1L);
  }
  // curl does not copy the body: it reads from request_.body, which must stay unchanged while the
  // transfer runs. The explicit size lets the body hold zero bytes.
  if (request_.method == HttpMethod::Post) {
    set(CURLOPT_POST, 1L);
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
    set(CURLOPT_POSTFIELDS, request_.body.data());
  } else {
    set(CURLOPT_HTTPGET, 1L);
  }
  // Start 100 with end 199 gives "100-199". Without an end, or with one below the start, it gives
  // "100-", which asks for the rest.
  if (request_.rangeStart && *request_.rangeStart >= 0) {
    std::string range = std::to_string(*request_.rangeStart) + "-";
    if (request_.rangeEnd && *request_.rangeEnd >= *request_.rangeStart) {
      range += std::to_string(*request_.rangeEnd);
    }
    rc = rc == CURLE_OK ? curl_easy_setopt(easy_, CURLOPT_RANGE, range.c_str()) : rc;
  }
  set(CURLOPT_HTTPHEADER, headerList_);
  set(CURLOPT_HEADERFUNCTION, &CurlTransfer::HeaderThunk);
  set(CURLOPT_HEADERDATA, this);
  set(CURLOPT_WRITEFUNCTION, &CurlTransfer::BodyThunk);
  set(CURLOPT_WRITEDATA, this);
  if (rc != CURLE_OK) {
    *error = curl_easy_strerror(rc);
    return nullptr;
  }
  // The answer time-out counts from here, so time spent waiting for a slot is left out.
  entered_ = Clock::now();
  return easy_;
}

size_t CurlTransfer::HeaderThunk(char* data, size_t size, size_t count, void* self) {
  return static_cast<CurlTransfer*>(self)->OnHeaderLine(data, size * count);
}

size_t CurlTransfer::BodyThunk(char* data, size_t size, size_t count, void* self) {
  return static_cast<CurlTransfer*>(self)->OnBody(data, size * count);
}

// curl passes one line per call, the status line and the closing blank line included. Returning
// anything but n makes it break off the transfer.
size_t CurlTransfer::OnHeaderLine(const char* data, size_t n) {
  if (abortRequested_) return 0;
  std::string_view line = Trim(std::string_view(data, n));
  if (line.substr(0, 5) == "HTTP/") {
    // A new answer begins (after a redirect or an interim answer).
    headers_.clear();
    status_ = 0;
    std::size_t space = line.find(' ');
    if (space != std::string_view::npos) {
      // In "HTTP/1.1 204 No Content" the space is at 8 and the code is "204". Without digits
      // there, status_ stays 0.
      std::string_view code = line.substr(space + 1, 3);
      std::from_chars(code.data(), code.data() + code.size(), status_);
    }
  } else if (line.empty()) {
    // The blank line ends a head. Interim answers and redirects to be followed do not count as the
    // answer, so the answer time-out runs on through them. The first sample is the starting point
    // of the stall check.
    if (!answered_ && status_ >= 200 && !IsRedirectToFollow()) {
      answered_ = true;
      samples_.push_back({Clock::now(), bodyBytes_});
    }
  } else if (std::size_t colon = line.find(':'); colon != std::string_view::npos) {
    headers_.push_back(
        {std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))});
  }
  return n;
}

// Matches the options set in Open: with maxRedirects 0, or without a Location, a redirect status
// is itself the final answer.
bool CurlTransfer::IsRedirectToFollow() const {
  bool redirect =
      status_ == 301 || status_ == 302 || status_ == 303 || status_ == 307 || status_ == 308;
  return redirect && request_.maxRedirects > 0 && FindHeader(headers_, "Location");
}

size_t CurlTransfer::OnBody(const char* data, size_t n) {
  if (abortRequested_ || stoppedByCallback_) return 0;
  // The head waits for the first body bytes, so onHeaders runs before onBody. An answer without a
  // body gets its head from Complete.
  if (!headDelivered_ && !DeliverHead()) return 0;
  bodyBytes_ += static_cast<std::int64_t>(n);
  if (callbacks_.onBody) {
    if (!callbacks_.onBody(std::string_view(data, n))) {
      stoppedByCallback_ = true;
      return 0;
    }
  } else {
    // Bytes are kept only when there is no onBody; otherwise the response's body stays empty.
    body_.append(data, n);
  }
  return n;
}

bool CurlTransfer::DeliverHead() {
  // Set before onHeaders runs, so that Finish still reports this head if the callback refuses it.
  headDelivered_ = true;
  head_.statusCode = status_;
  // The head is final here; lines after it (trailers) have no use.
  head_.headers = std::move(headers_);
  headers_.clear();
  curl_off_t length = -1;
  if (curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) {
    length = -1;
  }
  // -1 stands for a length the server did not give.
  head_.contentLength = length >= 0 ? static_cast<std::int64_t>(length) : -1;
  if (const std::string* modified = FindHeader(head_.headers, "Last-Modified")) {
    head_.lastModified = ParseHttpDate(*modified);
  }
  if (callbacks_.onHeaders && !callbacks_.onHeaders(head_)) {
    stoppedByCallback_ = true;
    return false;
  }
  return true;
}

// The worker calls this after each round and polls for at most 50 ms while transfers run, so a
// time-out can fire slightly late.
HttpError CurlTransfer::Check(Clock::time_point now, std::string* text) {
  if (abortRequested_) {
    *text = HttpErrorText(HttpError::Aborted);
    return HttpError::Aborted;
  }
  using Seconds = std::chrono::duration<double>;
  if (!answered_ && request_.answerTimeoutSeconds > 0 &&
      Seconds(now - entered_).count() >= request_.answerTimeoutSeconds) {
    *text = "No answer within " + std::to_string(request_.answerTimeoutSeconds) + " s";
    return HttpError::Timeout;
  }
  if (answered_ && request_.stallSeconds > 0) {
    samples_.push_back({now, bodyBytes_});
    // Drops samples until the front is the newest one at or before the window's start. With
    // stallSeconds 10 and 100 bytes per second, needed is 1000; at 12 s the window starts at 2 s,
    // and 900 bytes since the front sample is a stall.
    auto from = now - std::chrono::duration_cast<Clock::duration>(Seconds(request_.stallSeconds));
    while (samples_.size() >= 2 && samples_[1].at <= from) samples_.pop_front();
    const Sample& base = samples_.front();
    double needed = static_cast<double>(request_.stallBytesPerSecond) * request_.stallSeconds;
    // While the front is newer than the window's start, a full window has not passed yet and there
    // is no verdict.
    if (base.at <= from && static_cast<double>(bodyBytes_ - base.bytes) < needed) {
      *text = "Transfer stalled for " + std::to_string(request_.stallSeconds) + " s";
      return HttpError::Timeout;
    }
  }
  return HttpError::None;
}

void CurlTransfer::Complete(CURLcode code) {
  // An abort counts even when curl finished cleanly, so the caller then gets Aborted rather than
  // the answer.
  bool stopped = stoppedByCallback_ || abortRequested_;
  if (code == CURLE_OK && !headDelivered_ && !stopped && !DeliverHead()) stopped = true;
  if (code == CURLE_OK && !stopped) {
    HttpResponse response = std::move(head_);
    response.body = std::move(body_);
    Deliver(std::move(response));
    return;
  }
  if (stopped) {
    Finish(HttpError::Aborted, HttpErrorText(HttpError::Aborted));
    return;
  }
  // The buffer holds curl's detailed message when it wrote one; the general text for the code
  // stands in otherwise.
  Finish(MapCurlError(code), errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(code));
}

void CurlTransfer::Finish(HttpError error, std::string text) {
  // The head stays when the answer had begun, so the caller sees which answer broke off.
  HttpResponse response = headDelivered_ ? std::move(head_) : HttpResponse{};
  response.error = error;
  response.errorText = text.empty() ? HttpErrorText(error) : std::move(text);
  Deliver(std::move(response));
}

void CurlTransfer::Deliver(HttpResponse response) {
  // Later endings stop here, so onDone runs at most once. The handle must be off the multi handle
  // by now, as End sees to, because it is cleaned up below.
  if (finished_.exchange(true)) return;
  // The worker made these; freed here, they go back to its own heap rather than being freed
  // from the thread that drops the last hold on the transfer: a free into another thread's heap
  // takes that heap's lock, and the worker, busiest of all, would wait on it.
  headers_ = {};
  head_ = {};
  body_ = {};
  if (easy_) {
    curl_easy_cleanup(easy_);
    easy_ = nullptr;
  }
  // Freed after the easy handle, which refers to this list without copying it. The null pointers
  // keep the destructor from freeing either twice.
  if (headerList_) {
    curl_slist_free_all(headerList_);
    headerList_ = nullptr;
  }
  // Moved to a local so that whatever the callbacks captured is let go when this returns, even if
  // the caller keeps the transfer.
  HttpCallbacks callbacks = std::move(callbacks_);
  callbacks_ = {};
  if (callbacks.onDone) callbacks.onDone(std::move(response));
}

}  // namespace engine::net_detail
