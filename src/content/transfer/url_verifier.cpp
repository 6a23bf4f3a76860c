/*
 * Picks the first address of the group on a worker thread and hands it over through url_, guarded
 * by mutex_. Choose stores the address before it raises isDone_, the flag the owner polls.
 */
#include "src/content/transfer/url_verifier.h"

#include "engine/core/background_work.h"

namespace mossbay {

URLVerifier::URLVerifier(std::vector<std::string> urlGroup) : url_group_(std::move(urlGroup)) {}

URLVerifier::~URLVerifier() {
  if (thread_.joinable()) thread_.join();
}

void URLVerifier::Start() {
  if (url_group_.empty()) {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      url_.reset();
    }
    isDone_ = true;
    return;
  }
  if (thread_.joinable()) return;
  aborted_ = false;
  thread_ = std::thread([this, work = engine::BackgroundWork::Begin()] { Choose(); });
}

void URLVerifier::Choose() {
  isDone_ = false;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    url_.reset();
    // Leaves isDone_ false; Abort raises it once the worker is joined.
    if (aborted_) return;
    url_ = url_group_.front();
  }
  isDone_ = true;
}

void URLVerifier::Abort() {
  aborted_ = true;
  // The join comes before url_ is cleared, otherwise the worker could still store an address
  // afterwards.
  if (thread_.joinable()) thread_.join();
  {
    std::lock_guard<std::mutex> guard(mutex_);
    url_.reset();
  }
  isDone_ = true;
}

std::optional<std::string> URLVerifier::URL() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return url_;
}

}  // namespace mossbay
