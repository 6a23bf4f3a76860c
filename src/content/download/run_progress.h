// The state, progress and events a game download run and the main-app updater share. `Owner`
// derives from it and its events carry the owner. Main thread.
#pragma once

#include "src/content/core/error_code.h"
#include "src/foundation/core/event.h"

namespace mossbay {

template <class Owner, class State>
class RunProgress {
 public:
  // Raised on every state or progress change.
  Event<Owner*> OnUpdate;
  // Raised when a run ends: finished, failed, cancelled or aborted.
  Event<Owner*> OnDone;

  void UpdateState(State state) {
    state_ = state;
    OnUpdate.Raise(owner());
  }
  void Done() {
    isDone_ = true;
    OnDone.Raise(owner());
  }
  void UpdateCompleteValue(float current) {
    completeValue_ = current;
    OnUpdate.Raise(owner());
  }
  void UpdateCompleteValue(float current, float total) {
    completeValue_ = current;
    totalValue_ = total;
    OnUpdate.Raise(owner());
  }

  bool IsDone() const { return isDone_; }
  bool IsFailed() const { return errorCode_ != emErrorCode::None; }
  emErrorCode ErrorCode() const { return errorCode_; }
  State CurrentState() const { return state_; }
  float CurrentStateCompleteValue() const { return completeValue_; }
  float CurrentStateTotalValue() const { return totalValue_; }

 protected:
  void ResetProgress() {
    errorCode_ = emErrorCode::None;
    state_ = State::None;
    isDone_ = false;
    completeValue_ = 0;
    totalValue_ = 0;
  }
  // The current step's completed share, 0 while its total is unknown.
  float Ratio() const { return totalValue_ == 0 ? 0.f : completeValue_ / totalValue_; }

  bool isDone_ = false;
  emErrorCode errorCode_ = emErrorCode::None;
  State state_ = State::None;
  float completeValue_ = 0;
  float totalValue_ = 0;

 private:
  Owner* owner() { return static_cast<Owner*>(this); }
};

}  // namespace mossbay
