/*
 * Downloads one file over HTTP, resuming a partial file when the server confirms that it is
 * unchanged. Start opens the partial file and sends a request; OnHeaders judges the status, OnBody
 * appends the data, and OnDone checks the length and lets Finish install the file. With resumable
 * data the first request is conditional: a 200 replaces the data, while a 304 leads to a second
 * request for the missing range. Fail is the common exit for errors, cancel and abort. The steps
 * run under the core's lock, and each request has its own id, so late callbacks of an ended one
 * are ignored.
 */
#include "src/content/transfer/http_asy_download.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <exception>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/net/http_client.h"
#include "engine/storage/checked_path.h"
#include "src/content/transfer/download_content.h"
#include "src/content/transfer/web_request_extensions.h"

namespace mossbay {

namespace {

using Code = HttpAsyDownload::emErrorCode;

// The first byte of a "bytes a-b/total" Content-Range; -1 when absent or unreadable.
std::int64_t RangeStart(const engine::HttpHeaders& headers) {
  const std::string* range = engine::FindHeader(headers, "Content-Range");
  if (!range) return -1;
  std::string_view text = *range;
  if (text.rfind("bytes ", 0) != 0) return -1;
  text.remove_prefix(6);
  std::int64_t start = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), start);
  if (ec != std::errc() || end == text.data() + text.size() || *end != '-') return -1;
  return start;
}

// Package files run to megabytes: read and written in large pieces.
constexpr std::size_t kReceiveBufferBytes = std::size_t{256} << 10;

std::int64_t NowLocalTicks() {
  return LocalTicksFromUnixSeconds(engine::Time::WallUnixMillis() / 1000,
                                   engine::Time::WallUtcOffsetMinutes());
}

}  // namespace

// Kept apart from HttpAsyDownload because client callbacks may arrive after that object is gone.
// They share ownership of the core, while owner is a plain pointer that the destructor clears
// under the lock.
struct HttpAsyDownload::Core {
  // Recursive: a client may refuse a request by calling onDone inside Start.
  std::recursive_mutex lock;
  HttpAsyDownload* owner = nullptr;
  std::string url;
  std::string root;
  std::string localName;
  int timeoutMs = TIMEOUT_TIME;
  bool hashing = false;
  std::unique_ptr<StreamHash> streamHash;  // made on the first hashed transfer, then reused
  StreamHash::Result contentHash;

  // These five are atomic because the getters read them without taking the lock.
  std::atomic<std::int64_t> targetLength{0};
  std::atomic<std::int64_t> length{0};
  std::atomic<std::int64_t> completedLength{0};
  std::atomic<bool> isDone{false};
  std::atomic<Code> errorCode{Code::None};

  NotifyCallback notify;
  ErrorCallback error;
  std::unique_ptr<DownloadContent> content;
  std::shared_ptr<engine::HttpTransfer> transfer;
  std::uint64_t requestId = 0;  // callbacks of any other request are stale
  // True from Start until Finish or Fail. It makes Fail act once per transfer and makes callbacks
  // stale afterwards.
  bool running = false;
  // Also decides the fate of the partial file on failure: Fail keeps it only after an answer was
  // accepted.
  bool answerAccepted = false;
  std::int64_t answerTicks = 0;     // the accepted answer's last-modified time
  std::int64_t expectedTotal = -1;  // announced total size; -1 when not announced

  // Weak because an owning pointer to itself would keep the core alive forever.
  std::weak_ptr<Core> selfRef;  // the callbacks hold the core while a request is in flight

  void Start();
  void SendRequest(bool range);
  bool OnHeaders(std::uint64_t id, bool range, const engine::HttpResponse& head);
  bool OnBody(std::uint64_t id, std::string_view chunk);
  void OnDone(std::uint64_t id, const engine::HttpResponse& response);
  bool Accept(const engine::HttpResponse& head);
  void Finish();
  void Fail(Code code);
  void LogUnexpected(const std::string& message);
  bool Stale(std::uint64_t id) const { return id != requestId || !running; }
};

void HttpAsyDownload::Core::LogUnexpected(const std::string& message) {
  engine::Log::Error("HttpAsyDownload - \"" + localName +
                     "\" download failed!\nMessage:" + message);
}

// Needs the lock held and running already set, as Fail does nothing otherwise.
void HttpAsyDownload::Core::Start() {
  const engine::CheckedPath full = engine::CheckedJoin(root, localName);
  if (!full) {
    engine::Log::Error("HttpAsyDownload - refused the file name \"" + localName +
                       "\": " + full.reason());
    Fail(Code::DownloadError);
    return;
  }
  // A partial file that could not be opened is not noticed here; OnBody ends the transfer at the
  // first data.
  content = std::make_unique<DownloadContent>(full.path);
  length = 0;
  completedLength = 0;
  SendRequest(false);
}

// Called without range first, and with range after a 304. Both callers hold the lock, so a
// callback on another thread waits until the new transfer handle is stored.
void HttpAsyDownload::Core::SendRequest(bool range) {
  std::shared_ptr<Core> self = selfRef.lock();
  std::shared_ptr<engine::HttpClient> client = engine::HttpClient::Default();
  if (!client) {
    LogUnexpected("no HTTP client is set");
    Fail(Code::NoResponse);
    return;
  }
  engine::HttpRequest request;
  request.url = url + localName;
  request.answerTimeoutSeconds = timeoutMs / 1000.0;
  // The client stops a body that stops moving for as long as an answer may take.
  request.stallSeconds = timeoutMs / 1000.0;
  // The connection stays for the next file from the same server.
  request.freshConnection = false;
  request.receiveBufferBytes = kReceiveBufferBytes;
  if (range) {
    // Data of 1000 bytes asks for everything from offset 1000 on, the first byte still missing.
    request.rangeStart = content->LastTimeCompletedLength();
  } else if (content->LastModified() > 0) {
    request.ifModifiedSince =
        UnixSecondsFromLocalTicks(content->LastModified(), engine::Time::WallUtcOffsetMinutes());
  }
  // From here on, callbacks of the previous request are stale.
  const std::uint64_t id = ++requestId;
  engine::HttpCallbacks callbacks;
  callbacks.onHeaders = [self, id, range](const engine::HttpResponse& head) {
    return self->OnHeaders(id, range, head);
  };
  callbacks.onBody = [self, id](std::string_view chunk) { return self->OnBody(id, chunk); };
  callbacks.onDone = [self, id](engine::HttpResponse response) { self->OnDone(id, response); };
  std::shared_ptr<engine::HttpTransfer> started =
      client->Start(std::move(request), std::move(callbacks));
  // The client may have called back inside Start. If that ended the transfer or sent the range
  // request, this handle is outdated and must not replace the current one.
  if (!Stale(id)) transfer = std::move(started);
}

// Returns true only when the body is wanted. On the other paths the transfer has failed, the
// request is stale, or a range request has taken over.
bool HttpAsyDownload::Core::OnHeaders(std::uint64_t id, bool range,
                                      const engine::HttpResponse& head) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  if (Stale(id)) return false;
  try {
    const int status = head.statusCode;
    // A 200 carries the whole file, so resumed bytes are dropped before the first write. A 200 to
    // a range request does not match here and ends as NoResponse, since its body would be appended
    // to the old data.
    if (!range && status == 200) {
      std::string why;
      if (!content->Restart(&why)) {
        LogUnexpected(why);
        Fail(Code::DownloadError);
        return false;
      }
      if (head.contentLength > MAX_FILE_LENGTH) {
        LogUnexpected("announced length " + std::to_string(head.contentLength) +
                      " is over the limit");
        Fail(Code::DownloadError);
        return false;
      }
      // Without an announced length, length shows 0 and expectedTotal stays negative, which turns
      // off the length comparisons in OnBody and OnDone.
      length = std::max<std::int64_t>(head.contentLength, 0);
      expectedTotal = head.contentLength;
      return Accept(head);
    }
    if (range && status == 206) {
      const std::int64_t offset = content->LastTimeCompletedLength();
      const std::int64_t start = RangeStart(head.headers);
      // Bytes from anywhere else would be written after the wrong data.
      if (start >= 0 && start != offset) {
        LogUnexpected("range answer starts at " + std::to_string(start) + ", not " +
                      std::to_string(offset));
        Fail(Code::DownloadError);
        return false;
      }
      // Compares with the room left after the resumed bytes; adding the offset to a huge announced
      // length could overflow.
      if (head.contentLength > MAX_FILE_LENGTH - offset) {
        LogUnexpected("announced length " + std::to_string(head.contentLength) +
                      " is over the limit");
        Fail(Code::DownloadError);
        return false;
      }
      // The announced length covers only the range: offset 1000 and 500 announced bytes give a
      // total of 1500.
      length = offset + std::max<std::int64_t>(head.contentLength, 0);
      expectedTotal = head.contentLength >= 0 ? offset + head.contentLength : -1;
      return Accept(head);
    }
    if (status == 304) {
      // The range request carries no condition, so a 304 has no meaning here, and sending it again
      // could loop.
      if (range) {
        Fail(Code::Abort);
        return false;
      }
      // Unchanged since the partial file's time: fetch only the missing bytes.
      if (transfer) transfer->Abort();
      transfer.reset();
      // Raises the request id, so whatever the ended conditional request still reports is ignored.
      SendRequest(true);
      return false;
    }
    // Statuses not handled above end here, for example 500, or 416 for a range. No answer has been
    // accepted yet, so Fail deletes the partial file.
    Fail(!range && status == 404 ? Code::NotFound : Code::NoResponse);
  } catch (const std::exception& e) {
    LogUnexpected(e.what());
    Fail(Code::DownloadError);
  }
  return false;
}

// Last step before the body. For a 200 it must follow Restart, so that StartHash finds no old
// data; for a 206 the hash first takes in the resumed bytes.
bool HttpAsyDownload::Core::Accept(const engine::HttpResponse& head) {
  std::string why;
  if (hashing && !streamHash) streamHash = std::make_unique<StreamHash>();
  if (hashing && !content->StartHash(*streamHash, &why)) {
    LogUnexpected(why);
    Fail(Code::DownloadError);
    return false;
  }
  // From here on a failure keeps the partial file, stamped with answerTicks. Setting the flag
  // earlier would keep the file even when hashing could not start.
  answerAccepted = true;
  // The server's time is what the next attempt sends as its condition; without one, the current
  // time takes its place.
  answerTicks =
      head.lastModified >= 0
          ? LocalTicksFromUnixSeconds(head.lastModified, engine::Time::WallUtcOffsetMinutes())
          : NowLocalTicks();
  // The first read is due now: a cancel asked for meanwhile ends the transfer here.
  if (content->State() == DownloadContent::emState::Canceling) {
    Fail(Code::Cancel);
    return false;
  }
  return true;
}

// Runs for each piece of the body. A cancel is noticed here, before the piece is written, so the
// data received up to then stays resumable.
bool HttpAsyDownload::Core::OnBody(std::uint64_t id, std::string_view chunk) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  if (Stale(id)) return false;
  try {
    if (content->State() == DownloadContent::emState::Canceling) {
      Fail(Code::Cancel);
      return false;
    }
    if (!content->IsOpen()) {
      engine::Log::Error("HttpAsyDownload - rs.FS==null  " + localName);
      Fail(Code::DownloadError);
      return false;
    }
    // Checked before writing, so excess bytes never reach the file: with 1400 of 1500 bytes
    // stored, a piece of 200 would make 1600 and fails the transfer.
    const std::int64_t after = content->DataLength() + static_cast<std::int64_t>(chunk.size());
    if ((expectedTotal >= 0 && after > expectedTotal) || after > MAX_FILE_LENGTH) {
      LogUnexpected("the body is longer than announced");
      Fail(Code::DownloadError);
      return false;
    }
    // One write per piece the client hands over; the progress callback still sees blocks of
    // at most BUFFER_SIZE bytes, as a reader of that size would report them.
    std::string why;
    if (!content->Write(chunk, &why)) {
      LogUnexpected(why);
      Fail(Code::DownloadError);
      return false;
    }
    // Counts what this transfer received; resumed bytes are part of DataLength but not of this
    // number.
    completedLength += static_cast<std::int64_t>(chunk.size());
    if (notify && owner) {
      // A piece of 2500 bytes is reported as 1024, 1024 and 452. completedLength already includes
      // the whole piece at the first of these calls.
      while (!chunk.empty()) {
        const std::size_t block =
            std::min(chunk.size(), static_cast<std::size_t>(DownloadContent::BUFFER_SIZE));
        chunk.remove_prefix(block);
        notify(*owner, static_cast<std::int64_t>(block));
      }
    }
    return true;
  } catch (const std::exception& e) {
    LogUnexpected(e.what());
    Fail(Code::DownloadError);
    return false;
  }
}

// Ends the transfer after the last piece or a broken connection. Requests already failed or
// replaced are turned away by the stale check, so only the current one is judged.
void HttpAsyDownload::Core::OnDone(std::uint64_t id, const engine::HttpResponse& response) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  if (Stale(id)) return;
  try {
    // Error statuses were handled with the headers; what is left is a transfer without answer.
    const WebResponseResult answer = WebRequestExtensions::BetterEndGetResponse(response);
    if (!answer.hasResponse) {
      if (answer.error == engine::HttpError::Timeout) {
        Fail(Code::TimeOut);
      } else if (answer.error == engine::HttpError::Aborted) {
        Fail(Code::Abort);
      } else {
        LogUnexpected(answer.errorText);
        Fail(Code::DownloadError);
      }
      return;
    }
    if (!answerAccepted) {
      LogUnexpected("the answer ended before its headers were handled");
      Fail(Code::DownloadError);
      return;
    }
    // A body that ended short of its announced length was cut: keep it for a resume.
    if (expectedTotal >= 0 && content->DataLength() != expectedTotal) {
      LogUnexpected("received " + std::to_string(content->DataLength()) + " of " +
                    std::to_string(expectedTotal) + " bytes");
      Fail(Code::DownloadError);
      return;
    }
    Finish();
  } catch (const std::exception& e) {
    LogUnexpected(e.what());
    Fail(Code::DownloadError);
  }
}

void HttpAsyDownload::Core::Finish() {
  const std::int64_t target = targetLength;
  // A target of 0 accepts any length, and a longer file passes too. With a target of 2000, a
  // complete answer of 1500 bytes ends as UnmatchedLength.
  const bool shortFile = target > 0 && content->DataLength() < target;
  if (shortFile) {
    // A whole answer shorter than expected is not the file we want: it is neither installed
    // nor kept for a resume that could only repeat it.
    engine::Log::Error(url + localName + "\n==>ERROR_CODE:" + ErrorCodeName(Code::UnmatchedLength));
    content->Fail(false, 0);
  } else {
    std::string why;
    if (!content->Complete(&why)) {
      LogUnexpected(why);
      content->SetState(DownloadContent::emState::Downloading);
      // Complete has already closed the file, so this Fail deletes it although the answer was
      // accepted.
      Fail(Code::DownloadError);
      return;
    }
  }
  // Taken before content is destroyed, as the result is stored there, and before isDone, so
  // whoever sees the flag finds the hash in place.
  if (!shortFile) contentHash = content->Hash();
  content.reset();
  running = false;
  ++requestId;
  transfer.reset();
  // The code before the flag: the main thread reads IsDone first.
  if (shortFile) errorCode = Code::UnmatchedLength;
  isDone = true;
  // A short file runs the error callback and then the notification; a success runs only the
  // notification, where 0 bytes mark the end. Both come after the state is final, so they see
  // IsDone true.
  if (shortFile && error && owner) error(*owner);
  if (notify && owner) notify(*owner, 0);
}

// The first call decides the error code; later ones return at once. The error callback runs on the
// calling thread with the lock held.
void HttpAsyDownload::Core::Fail(Code code) {
  if (!running) return;
  engine::Log::Error(url + localName + "\n==>ERROR_CODE:" + ErrorCodeName(code));
  // Ended before the client is told to abort: if it calls back from inside Abort, the recursive
  // lock lets the call in and the stale check turns it away.
  running = false;
  ++requestId;
  // Before an accepted answer this deletes the file, including data resumed from an earlier
  // attempt.
  if (content) content->Fail(answerAccepted, answerTicks);
  content.reset();
  if (transfer) transfer->Abort();
  transfer.reset();
  errorCode = code;
  isDone = true;
  if (error && owner) error(*owner);
}

HttpAsyDownload::HttpAsyDownload(std::string url) : url_(std::move(url)) {
  core_ = std::make_shared<Core>();
  core_->owner = this;
  core_->url = url_;
  // Set here because the weak reference needs the shared_ptr that make_shared returns.
  core_->selfRef = core_;
}

// Taking the lock waits for a callback in progress. The callbacks are cleared before Fail, so the
// abort does not call into an object being destroyed.
HttpAsyDownload::~HttpAsyDownload() {
  std::lock_guard<std::recursive_mutex> guard(core_->lock);
  core_->owner = nullptr;
  core_->notify = nullptr;
  core_->error = nullptr;
  core_->Fail(Code::Abort);
}

void HttpAsyDownload::Start(const std::string& root, const std::string& localName,
                            std::int64_t targetLength, NotifyCallback notify, ErrorCallback error) {
  std::lock_guard<std::recursive_mutex> guard(core_->lock);
  // Ends a running transfer through its own error callback, before the new callbacks and names
  // replace the old ones.
  core_->Fail(Code::Abort);
  core_->root = root;
  core_->localName = localName;
  core_->targetLength = targetLength;
  core_->notify = std::move(notify);
  core_->error = std::move(error);
  core_->errorCode = Code::None;
  core_->isDone = false;
  core_->length = 0;
  core_->completedLength = 0;
  core_->answerAccepted = false;
  core_->answerTicks = 0;
  core_->expectedTotal = -1;
  core_->contentHash = {};
  core_->running = true;
  // May fail before returning, for example on a refused name, so the error callback can run inside
  // Start.
  core_->Start();
}

// Only marks the transfer; it ends with code Cancel at the next headers or body piece, and until
// then IsDone stays false. Without an open transfer the flag is set at once, with no callback and
// no change to the error code.
void HttpAsyDownload::Cancel() {
  std::lock_guard<std::recursive_mutex> guard(core_->lock);
  if (!core_->content || core_->content->State() != DownloadContent::emState::Downloading) {
    core_->isDone = true;
    return;
  }
  core_->content->SetState(DownloadContent::emState::Canceling);
}

// Unlike Cancel, ends the transfer before returning, with the error callback run on the calling
// thread.
void HttpAsyDownload::Abort() {
  std::lock_guard<std::recursive_mutex> guard(core_->lock);
  core_->Fail(Code::Abort);
}

// A reference into the core, read without the lock; the next Start overwrites the string.
const std::string& HttpAsyDownload::Root() const {
  return core_->root;
}

const std::string& HttpAsyDownload::LocalName() const {
  return core_->localName;
}

// Joins the path again with the same check as Start, so a refused name gives an empty string. A
// path returned here does not mean that the file exists.
std::string HttpAsyDownload::FullName() const {
  if (core_->root.empty() || core_->localName.empty()) return {};
  const engine::CheckedPath full = engine::CheckedJoin(core_->root, core_->localName);
  return full ? full.path.string() : std::string();
}

bool HttpAsyDownload::IsDone() const {
  return core_->isDone;
}

HttpAsyDownload::emErrorCode HttpAsyDownload::ErrorCode() const {
  return core_->errorCode;
}

std::int64_t HttpAsyDownload::Length() const {
  return core_->length;
}

std::int64_t HttpAsyDownload::CompletedLength() const {
  return core_->completedLength;
}

std::int64_t HttpAsyDownload::TargetLength() const {
  return core_->targetLength;
}

// Read when an answer is accepted, so a change after that point counts for the next transfer.
void HttpAsyDownload::SetContentHashing(bool on) {
  std::lock_guard<std::recursive_mutex> guard(core_->lock);
  core_->hashing = on;
}

// Holds a result only after a hashed transfer succeeded; Start clears the previous one.
std::shared_future<engine::PackageHash> HttpAsyDownload::ContentHash() const {
  std::lock_guard<std::recursive_mutex> guard(core_->lock);
  return core_->contentHash;
}

// Applies from the next request on, both to the wait for an answer and to a stalled body.
void HttpAsyDownload::SetTimeoutForTests(int milliseconds) {
  std::lock_guard<std::recursive_mutex> guard(core_->lock);
  core_->timeoutMs = milliseconds;
}

const char* HttpAsyDownload::ErrorCodeName(emErrorCode code) {
  // Without a default case, compilers can warn when a new code has no name here.
  switch (code) {
    case Code::None:
      return "None";
    case Code::Cancel:
      return "Cancel";
    case Code::NoResponse:
      return "NoResponse";
    case Code::DownloadError:
      return "DownloadError";
    case Code::TimeOut:
      return "TimeOut";
    case Code::Abort:
      return "Abort";
    case Code::NotFound:
      return "NotFound";
    case Code::UnmatchedLength:
      return "UnmatchedLength";
  }
  return "Unknown";
}

}  // namespace mossbay
