#include "src/content/transfer/stream_hash.h"

#include <algorithm>

namespace mossbay {

StreamHash::StreamHash() : thread_([this] { Run(); }) {
  Reset();
}

StreamHash::~StreamHash() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

void StreamHash::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    idle_ = true;
    // The back piece may still be filling: it is taken once another follows, once it is its
    // job's last, or when quitting (so that every result asked for is answered).
    cv_.wait(lock, [this] {
      return quit_ || queue_.size() > 1 || (!queue_.empty() && queue_.front().last);
    });
    idle_ = false;
    if (queue_.empty()) return;
    Piece piece = std::move(queue_.front());
    queue_.pop_front();
    queuedBytes_ -= piece.bytes.size();
    const bool dropped = piece.job->dropped;
    cv_.notify_all();  // room for a waiting Update
    lock.unlock();
    if (!dropped) {
      piece.job->hasher.Update(piece.bytes);
      if (piece.last) piece.job->promise.set_value(piece.job->hasher.Finish());
    }
    piece.bytes.clear();  // keeps its capacity
    lock.lock();
    spare_.push_back(std::move(piece.bytes));
  }
}

std::string StreamHash::SpareBuffer() {
  if (!spare_.empty()) {
    std::string buffer = std::move(spare_.back());
    spare_.pop_back();
    return buffer;
  }
  std::string buffer;
  buffer.reserve(kPieceBytes);
  return buffer;
}

void StreamHash::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (job_ && !result_.valid()) job_->dropped = true;  // nobody waits for its result
  job_ = std::make_shared<Job>();
  result_ = {};
}

void StreamHash::Update(std::string_view bytes) {
  std::unique_lock<std::mutex> lock(mutex_);
  // A thread far behind holds the sender back rather than queueing without bound.
  if (queuedBytes_ >= kMaxQueued) cv_.wait(lock, [this] { return queuedBytes_ < kMaxQueued; });
  while (!bytes.empty()) {
    if (queue_.empty() || queue_.back().job != job_ || queue_.back().last ||
        queue_.back().bytes.size() >= kPieceBytes) {
      queue_.push_back({job_, SpareBuffer(), false});
    }
    std::string& back = queue_.back().bytes;
    const std::size_t n = std::min(bytes.size(), kPieceBytes - back.size());
    back.append(bytes.data(), n);
    queuedBytes_ += n;
    bytes.remove_prefix(n);
  }
  if (idle_ && queue_.size() > 1) cv_.notify_all();
}

StreamHash::Result StreamHash::Finish() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (result_.valid()) return result_;
  result_ = job_->promise.get_future().share();
  if (queue_.empty() || queue_.back().job != job_) queue_.push_back({job_, SpareBuffer(), false});
  queue_.back().last = true;
  cv_.notify_all();
  return result_;
}

}  // namespace mossbay
