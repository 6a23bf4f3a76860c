// Routines: work spread over frames. C++20 coroutines (or any RoutineBody) started on a host
// behaviour; the frame resumes them in the order they started.
//
//   engine::Routine Blink(Lamp* lamp) {
//     for (int i = 0; i < 3; ++i) {
//       lamp->Toggle();
//       co_await engine::WaitSeconds(0.5f);
//     }
//   }
//   lamp->StartRoutine(Blink(lamp));
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "engine/core/async_operation.h"

namespace engine {

class Behaviour;
using RoutineId = std::uint64_t;  // 0: no routine

struct Wait {
  enum class Kind {
    NextFrame,
    Frames,
    Seconds,      // scaled game time
    RealSeconds,  // real time, unaffected by the time scale
    Until,        // resumes once the condition is true
    While,        // resumes once the condition is false
    FixedStep,
    EndOfFrame,
    Operation,
    Routine,
  };
  Kind kind = Kind::NextFrame;
  std::int64_t frames = 1;
  double seconds = 0;
  std::function<bool()> condition = nullptr;
  std::shared_ptr<AsyncOperation> operation = nullptr;
  RoutineId routine = 0;
};

inline Wait WaitNextFrame() {
  return Wait{};
}
inline Wait WaitFrames(std::int64_t n) {
  return Wait{.kind = Wait::Kind::Frames, .frames = n < 1 ? 1 : n};
}
inline Wait WaitSeconds(double s) {
  return Wait{.kind = Wait::Kind::Seconds, .seconds = s};
}
inline Wait WaitRealSeconds(double s) {
  return Wait{.kind = Wait::Kind::RealSeconds, .seconds = s};
}
// GCC 12 destroys a lambda written inside a co_await expression twice, which frees whatever
// it owns twice: with a capture that owns (a shared_ptr, a string), build the wait in a named
// local and `co_await std::move(wait)`, or capture a plain pointer the frame keeps alive.
inline Wait WaitUntil(std::function<bool()> c) {
  return Wait{.kind = Wait::Kind::Until, .condition = std::move(c)};
}
inline Wait WaitWhile(std::function<bool()> c) {
  return Wait{.kind = Wait::Kind::While, .condition = std::move(c)};
}
inline Wait WaitFixedStep() {
  return Wait{.kind = Wait::Kind::FixedStep};
}
inline Wait WaitEndOfFrame() {
  return Wait{.kind = Wait::Kind::EndOfFrame};
}
inline Wait WaitFor(std::shared_ptr<AsyncOperation> op) {
  return Wait{.kind = Wait::Kind::Operation, .operation = std::move(op)};
}
inline Wait WaitRoutine(RoutineId id) {
  return Wait{.kind = Wait::Kind::Routine, .routine = id};
}

// A resumable step function; C++ coroutines and script routines both implement it.
class RoutineBody {
 public:
  virtual ~RoutineBody() = default;
  // Runs to the next wait; nullopt once finished. May throw: the routine then ends, logged.
  virtual std::optional<Wait> Resume() = 0;
  // Set by the scheduler before the first Resume.
  Behaviour* host = nullptr;
  RoutineId id = 0;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct WaitAwaiter {
    promise_type* promise;
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle) noexcept { promise->pending = std::move(wait); }
    void await_resume() const noexcept {}
  };

  struct promise_type {
    std::optional<Wait> pending;
    std::exception_ptr error;
    RoutineBody* body = nullptr;  // the body driving this frame, for nested starts

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    WaitAwaiter await_transform(Wait w) { return WaitAwaiter{this, std::move(w)}; }
    // Awaiting a routine starts it on the same host and waits until it has finished.
    WaitAwaiter await_transform(Routine child);
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  bool valid() const { return static_cast<bool>(handle_); }
  // Hands the coroutine to a body the scheduler owns.
  std::unique_ptr<RoutineBody> TakeBody();

 private:
  Handle handle_;
};

}  // namespace engine
