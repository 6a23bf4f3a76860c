/*
 * Takes log lines from any thread and hands them to stderr and the subscribers on the main thread.
 * A line written on the main thread is published at once; one from another thread goes into a
 * bounded queue under a lock until DeliverPending publishes it. The subscriber list is replaced as
 * a whole on each change, so a delivery in progress is not disturbed.
 */
#include "engine/core/log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/object.h"

namespace engine {
namespace {

using Subscribers = std::vector<std::pair<Log::SubscriberId, Log::Subscriber>>;

struct LogState {
  std::mutex mutex;  // guards pending and dropped only; subscribers are main-thread data
  std::vector<LogLine> pending;
  std::size_t dropped = 0;  // worker lines past the bound since the last delivery
  // Set with each worker line, so a delivery with nothing to deliver takes no lock.
  std::atomic<bool> anyPending{false};
  // Replaced, never changed in place, so a line in delivery keeps the list it started with.
  std::shared_ptr<const Subscribers> subscribers = std::make_shared<const Subscribers>();
  Log::SubscriberId nextId = 1;
  std::atomic<bool> enabled{true};
  std::atomic<bool> stderrSink{true};
  std::atomic<int> stderrLevel{0};
  // Starts as the thread that first touches the log; BindMainThread replaces it. Writes from other
  // threads are queued.
  std::thread::id mainThread = std::this_thread::get_id();
  int delivering = 0;
};

LogState& State() {
  static LogState* state = new LogState();  // never destroyed: worker threads may log late
  return *state;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Publish(const LogLine& line) {
  LogState& s = State();
  if (s.stderrSink && static_cast<int>(line.level) >= s.stderrLevel) {
    if (line.context.empty()) {
      std::fprintf(stderr, "[%s] %s\n", LevelName(line.level), line.text.c_str());
    } else {
      std::fprintf(stderr, "[%s] %s (%s)\n", LevelName(line.level), line.text.c_str(),
                   line.context.c_str());
    }
  }
  // A subscriber may subscribe or unsubscribe while we call it: hold the list it started with.
  const std::shared_ptr<const Subscribers> subs = s.subscribers;
  ++s.delivering;
  for (auto& [id, fn] : *subs) {
    if (fn) fn(line);
  }
  --s.delivering;
}

}  // namespace

void Log::Info(std::string_view text, const Object* context) {
  Write(LogLevel::Info, text, context ? std::string_view(context->name()) : std::string_view());
}
void Log::Warning(std::string_view text, const Object* context) {
  Write(LogLevel::Warning, text, context ? std::string_view(context->name()) : std::string_view());
}
void Log::Error(std::string_view text, const Object* context) {
  Write(LogLevel::Error, text, context ? std::string_view(context->name()) : std::string_view());
}

void Log::Write(LogLevel level, std::string_view text, std::string_view context) {
  LogState& s = State();
  // The switch is tested when a line is written, so lines queued before logging was disabled are
  // still delivered.
  if (!s.enabled) return;
  LogLine line{level, std::string(text), std::string(context)};
  if (std::this_thread::get_id() != s.mainThread) {
    std::lock_guard<std::mutex> lock(s.mutex);
    // A full queue keeps the oldest lines: of 10005 waiting lines the first 10000 are delivered
    // and the warning reports 5 dropped.
    if (s.pending.size() < kMaxPendingLines) {
      s.pending.push_back(std::move(line));
    } else {
      ++s.dropped;
    }
    s.anyPending.store(true, std::memory_order_release);
    return;
  }
  Publish(line);
}

void Log::SetEnabled(bool enabled) {
  State().enabled = enabled;
}
bool Log::Enabled() {
  return State().enabled;
}

Log::SubscriberId Log::Subscribe(Subscriber fn) {
  LogState& s = State();
  SubscriberId id = s.nextId++;
  // Copies the list and swaps in the copy, because Publish may be iterating over the current one.
  auto next = std::make_shared<Subscribers>(*s.subscribers);
  next->emplace_back(id, std::move(fn));
  s.subscribers = std::move(next);
  return id;
}

void Log::Unsubscribe(SubscriberId id) {
  LogState& s = State();
  auto next = std::make_shared<Subscribers>(*s.subscribers);
  std::erase_if(*next, [id](const auto& sub) { return sub.first == id; });
  s.subscribers = std::move(next);
}

std::size_t Log::SubscriberCount() {
  return State().subscribers->size();
}

void Log::SetStderrSink(bool on) {
  State().stderrSink = on;
}
void Log::SetStderrLevel(LogLevel level) {
  State().stderrLevel = static_cast<int>(level);
}
void Log::BindMainThread() {
  State().mainThread = std::this_thread::get_id();
}

void Log::DeliverPending() {
  LogState& s = State();
  if (!s.anyPending.load(std::memory_order_acquire)) return;
  std::vector<LogLine> lines;
  std::size_t dropped = 0;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // Cleared under the same lock that guards the queue. A worker that writes after the swap sets
    // it again, so its line is picked up by the next delivery.
    s.anyPending.store(false, std::memory_order_relaxed);
    lines.swap(s.pending);
    std::swap(dropped, s.dropped);
  }
  // The lock is released by now, so workers can go on logging while subscribers run.
  for (const auto& line : lines) Publish(line);
  if (dropped > 0) {
    Publish({LogLevel::Warning,
             std::to_string(dropped) + " log lines from worker threads were dropped",
             {}});
  }
}

// Ids keep counting up, so an id from before the reset cannot match a later subscriber. The stderr
// settings are left as they are.
void Log::ResetForTests() {
  LogState& s = State();
  s.subscribers = std::make_shared<const Subscribers>();
  s.enabled = true;
  std::lock_guard<std::mutex> lock(s.mutex);
  s.pending.clear();
  s.dropped = 0;
}

}  // namespace engine
