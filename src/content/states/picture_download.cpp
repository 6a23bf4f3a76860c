/*
 * Runs one HTTP fetch on a worker and lets the main thread poll its outcome. The transfer's
 * callbacks and the object share one State through a shared pointer, so a callback never needs the
 * object itself. The header and body callbacks refuse early by leaving a reason and returning
 * false. The done callback makes the final decision, writes the file and publishes the result
 * under the mutex. Start must run before polling, since nothing else sets the done flag.
 */
#include "src/content/states/picture_download.h"

#include <mutex>
#include <system_error>
#include <utility>

#include "engine/core/background_work.h"
#include "engine/net/http_client.h"
#include "engine/net/http_status.h"
#include "engine/storage/file_io.h"
#include "src/content/states/picture_file.h"

namespace mossbay {

struct PictureDownload::State {
  std::filesystem::path file;
  // Worker side, touched only by the transfer's callbacks (one at a time).
  std::string body;
  std::string stopReason;
  // Shared with the main thread.
  mutable std::mutex mutex;
  bool done = false;
  bool ok = false;
  std::string error;

  void Fail(std::string why) {
    // The flag and the reason change under one lock, so a poller that sees the end also finds the
    // text.
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
    error = why.empty() ? "download failed" : std::move(why);
  }
  void Succeed() {
    std::lock_guard<std::mutex> lock(mutex);
    done = ok = true;
  }
};

PictureDownload::PictureDownload(std::string baseUrl, std::string fileName,
                                 std::filesystem::path file)
    : baseUrl_(std::move(baseUrl)),
      fileName_(std::move(fileName)),
      file_(std::move(file)),
      state_(std::make_shared<State>()) {
  state_->file = file_;
}

PictureDownload::~PictureDownload() {
  if (transfer_) transfer_->Abort();
}

void PictureDownload::Start() {
  if (transfer_) return;
  std::shared_ptr<engine::HttpClient> client = engine::HttpClient::Default();
  if (!client) {
    // Failing through the state also marks it done, so a caller looping on IsDone ends instead of
    // waiting forever.
    state_->Fail("no HTTP client is set");
    return;
  }
  if (file_.empty()) {
    state_->Fail("no file to write");
    return;
  }
  engine::HttpRequest request;
  request.url = baseUrl_ + fileName_;
  request.totalTimeoutSeconds = kTimeoutSeconds;

  std::shared_ptr<State> state = state_;
  engine::HttpCallbacks callbacks;
  callbacks.onHeaders = [state](const engine::HttpResponse& head) {
    // The reason is stored before returning false, because onDone looks at it first.
    if (head.statusCode != 200) {
      state->stopReason = engine::HttpStatusLine(head.statusCode);
      return false;
    }
    if (head.contentLength > PictureFile::kMaxBytes) {
      state->stopReason =
          "picture larger than " + std::to_string(PictureFile::kMaxBytes) + " bytes";
      return false;
    }
    return true;
  };
  callbacks.onBody = [state](std::string_view chunk) {
    // Tested before appending, so the buffer never passes 16777216 bytes. This also covers answers
    // with a negative content length, which pass the header test.
    if (static_cast<std::int64_t>(state->body.size() + chunk.size()) > PictureFile::kMaxBytes) {
      state->stopReason =
          "picture larger than " + std::to_string(PictureFile::kMaxBytes) + " bytes";
      return false;
    }
    state->body.append(chunk);
    return true;
  };
  // Worker thread: keep the picture only when it is whole and readable.
  callbacks.onDone = [state](engine::HttpResponse response) {
    engine::BackgroundWork::Token work = engine::BackgroundWork::Begin();
    if (!state->stopReason.empty()) return state->Fail(state->stopReason);
    if (response.error != engine::HttpError::None || response.statusCode <= 0) {
      return state->Fail(response.errorText.empty() ? engine::HttpErrorText(response.error)
                                                    : response.errorText);
    }
    // Tested again so that the result does not depend on onHeaders having run.
    if (response.statusCode != 200) return state->Fail(engine::HttpStatusLine(response.statusCode));
    std::string body = state->body.empty() ? std::move(response.body) : std::move(state->body);
    // With 5000 bytes announced and 4200 received, this fails; a negative length is not compared.
    if (response.contentLength >= 0 &&
        static_cast<std::int64_t>(body.size()) != response.contentLength) {
      return state->Fail("received " + std::to_string(body.size()) + " of " +
                         std::to_string(response.contentLength) + " bytes");
    }
    std::string error;
    if (!PictureFile::Check(body, &error)) return state->Fail(error);
    std::error_code ec;
    // The call also returns false when the directory already exists, so only the error code tells
    // a failure.
    std::filesystem::create_directories(state->file.parent_path(), ec);
    if (ec)
      return state->Fail("cannot create " + state->file.parent_path().string() + ": " +
                         ec.message());
    if (!engine::WriteFileAtomic(state->file, body, &error)) return state->Fail(error);
    // Comes after the write, so whoever sees success can open the file.
    state->Succeed();
  };
  transfer_ = client->Start(std::move(request), std::move(callbacks));
}

bool PictureDownload::IsDone() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->done;
}

bool PictureDownload::Succeeded() const {
  // False while running as well as after a failure, so ask IsDone first.
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->ok;
}

std::string PictureDownload::Error() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->error;
}

}  // namespace mossbay
