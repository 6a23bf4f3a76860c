#include "engine/core/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/object.h"

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;  // guards pending only; subscribers are main-thread data
  std::vector<LogLine> pending;
  std::vector<std::pair<Log::SubscriberId, Log::Subscriber>> subscribers;
  Log::SubscriberId nextId = 1;
  std::atomic<bool> enabled{true};
  std::atomic<bool> stderrSink{true};
  std::atomic<int> stderrLevel{0};
  std::thread::id mainThread = std::this_thread::get_id();
  int delivering = 0;
};

LogState& State() {
  static LogState* state = new LogState();  // never destroyed: worker threads may log late
  return *state;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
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
  // A subscriber may subscribe or unsubscribe while we call it: iterate over a copy.
  auto subs = s.subscribers;
  ++s.delivering;
  for (auto& [id, fn] : subs) {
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
  if (!s.enabled) return;
  LogLine line{level, std::string(text), std::string(context)};
  if (std::this_thread::get_id() != s.mainThread) {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.pending.push_back(std::move(line));
    return;
  }
  Publish(line);
}

void Log::SetEnabled(bool enabled) { State().enabled = enabled; }
bool Log::Enabled() { return State().enabled; }

Log::SubscriberId Log::Subscribe(Subscriber fn) {
  LogState& s = State();
  SubscriberId id = s.nextId++;
  s.subscribers.emplace_back(id, std::move(fn));
  return id;
}

void Log::Unsubscribe(SubscriberId id) {
  auto& subs = State().subscribers;
  for (auto it = subs.begin(); it != subs.end(); ++it) {
    if (it->first == id) {
      subs.erase(it);
      return;
    }
  }
}

void Log::SetStderrSink(bool on) { State().stderrSink = on; }
void Log::SetStderrLevel(LogLevel level) { State().stderrLevel = static_cast<int>(level); }
void Log::BindMainThread() { State().mainThread = std::this_thread::get_id(); }

void Log::DeliverPending() {
  LogState& s = State();
  std::vector<LogLine> lines;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    lines.swap(s.pending);
  }
  for (const auto& line : lines) Publish(line);
}

void Log::ResetForTests() {
  LogState& s = State();
  s.subscribers.clear();
  s.enabled = true;
  std::lock_guard<std::mutex> lock(s.mutex);
  s.pending.clear();
}

}  // namespace engine
