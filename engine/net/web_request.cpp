/*
 * Runs one request for a local file or an http(s) address and brings its outcome back to the
 * owner. Send creates a shared WebRequestState, registers with WebRequestPump and starts a file
 * thread or a client transfer. Those workers touch only the state, so they can outlive the
 * request. Publish then moves the finished result into the request's own members, which have no
 * lock; Wait blocks for that moment and also calls onDone_. A request can be sent once.
 */
#include "engine/net/web_request.h"

#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/background_work.h"
#include "engine/core/log.h"
#include "engine/net/http_status.h"
#include "engine/net/web_address.h"
#include "engine/net/web_request_pump.h"
#include "engine/net/web_request_state.h"

namespace engine {
namespace {

using net_detail::WebAddress;
using net_detail::WebRequestResult;
using net_detail::WebRequestState;

constexpr const char* kAborted = "Request aborted";
constexpr const char* kTooLarge = "Answer body exceeds the size limit";

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Worker thread: the whole file, bounded by the state's size limit.
void ReadFile(WebRequestState& state, const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::file_status st = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(st)) {
    // Failures go into the state as text, since the thread that runs this has no caller to return
    // to.
    state.Fail("File not found: " + path.string());
    return;
  }
  if (!std::filesystem::is_regular_file(st)) {
    state.Fail("Not a file: " + path.string());
    return;
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    // errno is read before the message is put together, because building strings may change it.
    std::string reason = std::error_code(errno, std::generic_category()).message();
    state.Fail("Cannot read file: " + path.string() + " (" + reason + ")");
    return;
  }
  std::uintmax_t size = std::filesystem::file_size(path, ec);
  // Serves Progress only; without a size the file is still read.
  if (!ec) state.expected = static_cast<std::int64_t>(size);
  WebRequestResult result;
  char buffer[64 * 1024];
  // Read to the end rather than trusting the size: the file may change meanwhile.
  while (true) {
    std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    if (n == 0) break;
    // A dropped body is counted but not stored, so the size limit does not apply to it.
    if (!state.keepAnswer) {
      state.downloaded += static_cast<std::int64_t>(n);
      continue;
    }
    // Checked before appending, so the body never passes the limit. With a limit of 100000, pieces
    // of 65536 and 34464 just fit; one byte more fails.
    if (static_cast<std::int64_t>(result.body.size() + n) > state.maxBodyBytes) {
      state.Fail(std::string("File too large: ") + path.string());
      return;
    }
    result.body.append(buffer, n);
    state.downloaded += static_cast<std::int64_t>(n);
  }
  // fread gives 0 at the end and on an error alike; only ferror tells them apart.
  if (std::ferror(file.get())) {
    state.Fail("Cannot read file: " + path.string());
    return;
  }
  // A file has no status of its own; 200 lets it read like a successful HTTP answer.
  result.statusCode = 200;
  state.Finish(std::move(result));
}

// Worker thread: the client's last word on a transfer.
void FinishHttp(WebRequestState& state, HttpResponse response) {
  // Comes first: after a callback returned false the client reports an abort, which would hide the
  // real reason. stopReason needs no lock here because a transfer calls its callbacks one at a
  // time.
  if (!state.stopReason.empty()) {
    state.Fail(state.stopReason);
    return;
  }
  if (response.error != HttpError::None || response.statusCode <= 0) {
    // An answer without a status or an error still has to fail with some text, so it counts as a
    // transport failure.
    HttpError error = response.error == HttpError::None ? HttpError::Transport : response.error;
    state.Fail(response.errorText.empty() ? HttpErrorText(error) : response.errorText);
    return;
  }
  WebRequestResult result;
  result.statusCode = response.statusCode;
  // A dropped answer dies here with `response`, on the worker that made it.
  if (state.keepAnswer) {
    result.headers = std::move(response.headers);
    // Chunks gathered by onBody win; the response's own body is used when none were kept.
    result.body = state.received.empty() ? std::move(response.body) : std::move(state.received);
  }
  // A 404 finishes with the error "404 Not Found" and, unless the answer is dropped, keeps its
  // headers and body.
  if (response.statusCode >= 400) result.error = HttpStatusLine(response.statusCode);
  state.Finish(std::move(result));
}

}  // namespace

WebRequest::WebRequest(WebRequestOptions options) : options_(std::move(options)) {}

WebRequest::WebRequest(std::string url) {
  options_.url = std::move(url);
}

WebRequest::~WebRequest() {
  // Ends unfinished work first, then takes `this` off the pump, which would otherwise keep a
  // dangling pointer.
  Abort();
  WebRequestPump::Remove(this);
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
  for (HttpHeader& h : options_.headers) {
    // Setting "accept" after "Accept" replaces the value but keeps the first spelling and place.
    // StartHttp copies the headers, so changes after Send have no effect on the transfer.
    if (h.name.size() == name.size() && strncasecmp(h.name.data(), name.data(), name.size()) == 0) {
      h.value = std::move(value);
      return;
    }
  }
  options_.headers.push_back({std::move(name), std::move(value)});
}

bool WebRequest::Send() {
  if (sent_) return false;
  sent_ = true;
  // Made before Add, so the request has its state by the time the pump knows it.
  state_ = std::make_shared<WebRequestState>();
  state_->maxBodyBytes = options_.maxBodyBytes;
  state_->keepAnswer = options_.keepAnswer;
  WebRequestPump::Add(this);

  WebAddress address = net_detail::ParseWebAddress(options_.url);
  switch (address.kind) {
    case WebAddress::Kind::File:
      StartFile(address.file);
      break;
    case WebAddress::Kind::Http:
      StartHttp();
      break;
    case WebAddress::Kind::Refused:
      // Only the scheme is logged: addresses may carry keys in their query.
      if (address.scheme.empty()) {
        Log::Warning("WebRequest refused a malformed address");
      } else {
        Log::Warning("WebRequest refused an address with the scheme \"" + address.scheme + "\"");
      }
      // Send still returns true: the refusal shows up through Publish or Wait, like other
      // failures.
      state_->Fail(address.error);
      break;
  }
  return true;
}

std::optional<std::filesystem::path> WebRequest::LocalFile(std::string_view url) {
  net_detail::WebAddress address = net_detail::ParseWebAddress(url);
  if (address.kind != net_detail::WebAddress::Kind::File) return std::nullopt;
  return address.file;
}

void WebRequest::StartFile(const std::filesystem::path& path) {
  // The lambda owns copies of the state and the path and holds `work` for as long as it lives.
  // transfer_ stays null for files, so Abort acts on the state alone.
  std::thread([state = state_, path, work = BackgroundWork::Begin()] {
    ReadFile(*state, path);
  }).detach();
}

void WebRequest::StartHttp() {
  std::shared_ptr<HttpClient> client = HttpClient::Default();
  if (!client) {
    state_->Fail("No HTTP client is set");
    return;
  }
  HttpRequest request;
  request.method = options_.method;
  request.url = options_.url;
  request.headers = options_.headers;
  if (options_.method == HttpMethod::Post) request.body = options_.uploadBody;
  // A negative limit becomes 0, which means redirects are not followed; a negative time-out
  // likewise becomes 0, none.
  request.maxRedirects = std::max(0, options_.redirectLimit);
  request.totalTimeoutSeconds = std::max(0.0, options_.timeoutSeconds);

  // The callbacks hold the state, never the request: a request may go away mid-transfer.
  std::shared_ptr<WebRequestState> state = state_;
  HttpCallbacks callbacks;
  callbacks.onHeaders = [state](const HttpResponse& head) {
    state->expected = head.contentLength;
    // Stops on the announced length before any body arrives. An unannounced length is -1, so
    // onBody has to check the limit again.
    if (state->keepAnswer && head.contentLength > state->maxBodyBytes) {
      state->stopReason = kTooLarge;
      return false;
    }
    return true;
  };
  callbacks.onBody = [state](std::string_view chunk) {
    if (!state->keepAnswer) {
      state->downloaded += static_cast<std::int64_t>(chunk.size());
      return true;
    }
    if (static_cast<std::int64_t>(state->received.size() + chunk.size()) > state->maxBodyBytes) {
      state->stopReason = kTooLarge;
      return false;
    }
    state->received.append(chunk);
    state->downloaded += static_cast<std::int64_t>(chunk.size());
    return true;
  };
  callbacks.onDone = [state](HttpResponse response) { FinishHttp(*state, std::move(response)); };
  // onDone may run before Start returns and transfer_ is set; that works because the outcome
  // travels through the state.
  transfer_ = client->Start(std::move(request), std::move(callbacks));
}

bool WebRequest::Publish() {
  // The result is moved out below, so it must happen only once; later calls stop here.
  if (done_) return true;
  if (!state_) return false;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (!state_->finished) return false;
    WebRequestResult& r = state_->result;
    statusCode_ = r.statusCode;
    error_ = std::move(r.error);
    body_ = std::move(r.body);
    responseHeaders_ = std::move(r.headers);
  }
  done_ = true;
  transfer_.reset();
  return true;
}

float WebRequest::Progress() const {
  if (done_) return 1.0f;
  if (!state_) return 0.0f;
  std::int64_t expected = state_->expected;
  // An unknown or zero length shows as 0 until the request is done.
  if (expected <= 0) return 0.0f;
  double ratio = static_cast<double>(state_->downloaded) / static_cast<double>(expected);
  // 512 of 2048 bytes give 0.25; more bytes than announced stay at 1.
  return static_cast<float>(std::clamp(ratio, 0.0, 1.0));
}

bool WebRequest::Wait(double seconds) {
  if (done_) return true;
  if (!sent_) return false;
  {
    // Held only for the wait, since Publish locks the same mutex. Negative seconds count as 0 and
    // just check.
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->finishedCv.wait_for(lock, std::chrono::duration<double>(std::max(0.0, seconds)),
                                [&] { return state_->finished; });
  }
  if (!Publish()) return false;
  WebRequestPump::Remove(this);
  // The callback is taken out before it is called, so it runs at most once, and no member is
  // touched after it.
  if (onDone_) std::exchange(onDone_, nullptr)();
  return true;
}

void WebRequest::Abort() {
  if (!sent_ || done_) return;
  // The state fails before the transfer is told, so the owner need not wait for the client's
  // onDone. done_ stays false until Publish or Wait picks the outcome up.
  state_->Fail(kAborted);
  if (transfer_) transfer_->Abort();
}

const std::string* WebRequest::FindResponseHeader(std::string_view name) const {
  return FindHeader(responseHeaders_, name);
}

std::int64_t WebRequest::DownloadedBytes() const {
  return state_ ? state_->downloaded.load() : 0;
}

}  // namespace engine
