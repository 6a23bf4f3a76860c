/*
 * Fetches the bytes of one picture without blocking the caller, then turns them into a texture.
 * The constructor starts either a web request or a detached reader thread, so exactly one of
 * request_ and file_ is set. Poll watches that one and decodes on the calling thread. The picture
 * is handed out once: after the load has ended, further polls return true with null.
 */
#include "src/bridge/launch/splash_picture_load.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "engine/assets/texture.h"
#include "engine/core/background_work.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/net/web_request.h"
#include "engine/storage/file_io.h"

namespace mossbay {

// Owned jointly by the loader and its thread, so a loader destroyed early still leaves the thread
// a valid place to write.
struct SplashPictureLoad::FileState {
  std::mutex mutex;
  bool done = false;
  engine::ReadFileResult result;
};

SplashPictureLoad::SplashPictureLoad(std::string location)
    : location_(std::move(location)), startedAt_(engine::Time::RealtimeSinceStartup()) {
  if (location_.find("://") != std::string::npos) {
    engine::WebRequestOptions options;
    options.url = location_;
    options.timeoutSeconds = kTimeoutSeconds;
    options.maxBodyBytes = kMaxBytes;
    request_ = std::make_shared<engine::WebRequest>(std::move(options));
    request_->Send();
    return;
  }
  file_ = std::make_shared<FileState>();
  // The lambda captures copies and never `this`, because the detached thread may outlive the
  // loader.
  std::thread([state = file_, path = std::filesystem::path(location_),
               work = engine::BackgroundWork::Begin()] {
    engine::ReadFileResult read = engine::ReadFileBounded(path, kMaxBytes);
    std::lock_guard<std::mutex> lock(state->mutex);
    state->result = std::move(read);
    state->done = true;
  }).detach();
}

SplashPictureLoad::~SplashPictureLoad() {
  // Only a request can be aborted; a file read runs to its end and its result is dropped.
  if (request_ && !request_->IsDone()) request_->Abort();
}

std::shared_ptr<engine::Texture> SplashPictureLoad::Decode(const std::string& bytes) {
  std::string error;
  std::shared_ptr<engine::Texture> texture = engine::Texture::Decode(bytes, &error);
  if (!texture)
    engine::Log::Warning("StaticSplash: splash picture unreadable: " + location_ + ": " + error);
  return texture;
}

bool SplashPictureLoad::Poll(std::shared_ptr<engine::Texture>* picture) {
  *picture = nullptr;
  if (finished_) return true;
  if (request_) {
    if (!request_->IsDone()) {
      // Measured from construction: a poll at exactly 3 seconds still waits, a later one aborts.
      if (engine::Time::RealtimeSinceStartup() - startedAt_ <= kTimeoutSeconds) return false;
      request_->Abort();
      engine::Log::Warning("StaticSplash: splash picture timed out: " + location_);
      return finished_ = true;
    }
    finished_ = true;
    if (request_->HasError()) {
      engine::Log::Warning("StaticSplash: no splash picture at " + location_ + ": " +
                           request_->Error());
      return true;
    }
    *picture = Decode(request_->Body());
    return true;
  }
  std::optional<engine::ReadFileResult> read;
  {
    // The result is moved out under the lock, so logging and decoding run without holding it.
    std::lock_guard<std::mutex> lock(file_->mutex);
    if (!file_->done) return false;
    read = std::move(file_->result);
  }
  finished_ = true;
  if (!read->ok()) {
    engine::Log::Warning("StaticSplash: no splash picture at " + location_ +
                         (read->detail.empty() ? "" : ": " + read->detail));
    return true;
  }
  *picture = Decode(read->bytes);
  return true;
}

}  // namespace mossbay
