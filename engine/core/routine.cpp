/*
 * Drives a coroutine through the RoutineBody interface: each Resume runs the frame to its next
 * co_await and returns the wait that the awaiter left in the promise. TakeBody moves the frame out
 * of a Routine into such a body, which then destroys it.
 */
#include "engine/core/routine.h"

#include "engine/core/component.h"

namespace engine {
namespace {

// Drives a C++ coroutine as a routine body.
class CoroutineBody final : public RoutineBody {
 public:
  explicit CoroutineBody(Routine::Handle h) : handle_(h) {}
  ~CoroutineBody() override {
    if (handle_) handle_.destroy();
  }
  std::optional<Wait> Resume() override {
    auto& p = handle_.promise();
    p.body = this;
    // A moved-from optional still holds a value, so without this reset a suspension that sets no
    // wait would return the previous one again.
    p.pending.reset();
    handle_.resume();
    if (p.error) {
      auto e = p.error;
      p.error = nullptr;
      std::rethrow_exception(e);
    }
    if (handle_.done()) return std::nullopt;
    if (!p.pending) return Wait{};  // suspended without a wait: next frame
    return std::move(p.pending);
  }

 private:
  Routine::Handle handle_;
};

}  // namespace

std::unique_ptr<RoutineBody> Routine::TakeBody() {
  if (!handle_) return nullptr;
  return std::make_unique<CoroutineBody>(std::exchange(handle_, {}));
}

Routine::WaitAwaiter Routine::promise_type::await_transform(Routine child) {
  RoutineId id = 0;
  // Without a host the child is not started and the id stays 0, which counts as not running, so
  // the wait ends at a later Update pass.
  if (body && body->host) id = body->host->StartRoutine(std::move(child));
  return WaitAwaiter{this, WaitRoutine(id)};
}

}  // namespace engine
