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
  std::function<bool()> condition;
  std::shared_ptr<AsyncOperation> operation;
  RoutineId routine = 0;
};

inline Wait WaitNextFrame() { return Wait{}; }
inline Wait WaitFrames(std::int64_t n) {
  Wait w;
  w.kind = Wait::Kind::Frames;
  w.frames = n < 1 ? 1 : n;
  return w;
}
inline Wait WaitSeconds(double s) {
  Wait w;
  w.kind = Wait::Kind::Seconds;
  w.seconds = s;
  return w;
}
inline Wait WaitRealSeconds(double s) {
  Wait w;
  w.kind = Wait::Kind::RealSeconds;
  w.seconds = s;
  return w;
}
inline Wait WaitUntil(std::function<bool()> c) {
  Wait w;
  w.kind = Wait::Kind::Until;
  w.condition = std::move(c);
  return w;
}
inline Wait WaitWhile(std::function<bool()> c) {
  Wait w;
  w.kind = Wait::Kind::While;
  w.condition = std::move(c);
  return w;
}
inline Wait WaitFixedStep() {
  Wait w;
  w.kind = Wait::Kind::FixedStep;
  return w;
}
inline Wait WaitEndOfFrame() {
  Wait w;
  w.kind = Wait::Kind::EndOfFrame;
  return w;
}
inline Wait WaitFor(std::shared_ptr<AsyncOperation> op) {
  Wait w;
  w.kind = Wait::Kind::Operation;
  w.operation = std::move(op);
  return w;
}
inline Wait WaitRoutine(RoutineId id) {
  Wait w;
  w.kind = Wait::Kind::Routine;
  w.routine = id;
  return w;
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
