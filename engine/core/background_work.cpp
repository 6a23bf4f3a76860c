/*
 * Counts background jobs in progress so that a caller can wait until none are left. Begin adds one
 * and returns a token holding it; Release gives it back and wakes the waiters at 0. One mutex
 * guards the count.
 */
#include "engine/core/background_work.h"

#include <condition_variable>
#include <mutex>

namespace engine {

namespace {

struct Counter {
  std::mutex mutex;
  std::condition_variable idle;
  std::size_t pending = 0;
};

Counter& TheCounter() {
  static Counter c;
  return c;
}

}  // namespace

BackgroundWork::Token& BackgroundWork::Token::operator=(Token&& other) noexcept {
  if (this != &other) {
    Release();
    held_ = other.held_;
    // Only one token may hold a job, or it would be counted down twice.
    other.held_ = false;
  }
  return *this;
}

void BackgroundWork::Token::Release() {
  if (!held_) return;
  held_ = false;
  Counter& c = TheCounter();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (--c.pending == 0) c.idle.notify_all();
}

BackgroundWork::Token BackgroundWork::Begin() {
  Counter& c = TheCounter();
  std::lock_guard<std::mutex> lock(c.mutex);
  ++c.pending;
  Token t;
  t.held_ = true;
  return t;
}

std::size_t BackgroundWork::Pending() {
  Counter& c = TheCounter();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.pending;
}

bool BackgroundWork::WaitIdle(std::chrono::milliseconds timeout) {
  Counter& c = TheCounter();
  std::unique_lock<std::mutex> lock(c.mutex);
  // Returns true at once when nothing is pending, false if work remains at the timeout.
  return c.idle.wait_for(lock, timeout, [&] { return c.pending == 0; });
}

}  // namespace engine
