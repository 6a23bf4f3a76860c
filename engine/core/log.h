// The engine log: levels, a global switch, subscribers and a stderr sink.
// Lines logged on worker threads are queued and reach subscribers on the main thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Object;

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;
  std::string context;  // name of the object the line is about, may be empty
};

class Log {
 public:
  using Subscriber = std::function<void(const LogLine&)>;
  using SubscriberId = int;

  static void Info(std::string_view text, const Object* context = nullptr);
  static void Warning(std::string_view text, const Object* context = nullptr);
  static void Error(std::string_view text, const Object* context = nullptr);
  static void Write(LogLevel level, std::string_view text, std::string_view context = {});

  // Disabled: nothing is written and no subscriber sees the line.
  static void SetEnabled(bool enabled);
  static bool Enabled();

  static SubscriberId Subscribe(Subscriber fn);
  static void Unsubscribe(SubscriberId id);
  static std::size_t SubscriberCount();

  // Lines from worker threads wait for the main thread; past this many the newer ones are
  // dropped, and the next delivery says how many.
  static constexpr std::size_t kMaxPendingLines = 10000;

  // The stderr sink is on by default; tests may silence it.
  static void SetStderrSink(bool on);
  // Minimum level the stderr sink prints.
  static void SetStderrLevel(LogLevel level);

  // Marks the calling thread as the main thread (the engine does this on start-up).
  static void BindMainThread();
  // Delivers lines queued by worker threads; the frame calls it.
  static void DeliverPending();

  // Test support: drops subscribers and pending lines, re-enables logging.
  static void ResetForTests();
};

}  // namespace engine
