#include "src/foundation/state/lite_state.h"

namespace mossbay {

void LiteState::OnNotifyUpdate() {
  ++LoopTimes;
  Invoke(OnUpdate);
}

void LiteState::OnNotifyEnter() {
  LoopTimes = 0;
  Invoke(OnEnter);
}

void LiteState::OnNotifyExit() {
  Invoke(OnExit);
}

void LiteState::Invoke(const std::vector<Callback>& callbacks) {
  // A callback may attach or detach callbacks: run the ones attached when the call began.
  const std::vector<Callback> snapshot = callbacks;
  for (const Callback& fn : snapshot) {
    if (fn) fn(*this);
  }
}

}  // namespace mossbay
