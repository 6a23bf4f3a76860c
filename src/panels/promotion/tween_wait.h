// A routine wait for a tween: until it has finished or was killed (its target gone). Built
// outside the routine on purpose: a lambda made inside a co_await expression is a temporary
// of the coroutine frame, which the compiler has been seen to destroy twice.
#pragma once

#include <memory>

#include "engine/core/routine.h"
#include "engine/tween/tween.h"

namespace mossbay {

inline engine::Wait TweenFinished(const std::shared_ptr<engine::Tween>& tween) {
  return engine::WaitWhile([tween] { return tween && tween->IsActive(); });
}

}  // namespace mossbay
