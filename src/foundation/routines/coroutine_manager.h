// Plain singleton that owns the persistent runner object; the scripts' way to run work later,
// over frames or in named queues.
#pragma once

#include "engine/core/object.h"
#include "src/foundation/core/singleton.h"
#include "src/foundation/routines/coroutine_runner.h"

namespace mossbay {

class CoroutineManager : public Singleton<CoroutineManager> {
 public:
  static constexpr int MaxRunningCoroutinesCount = 5;

  // Makes its own persistent object "CoroutineRunner" with the runner on it.
  CoroutineManager();

  void DoAction(ActionList actions);
  void DoAction(ActionSource actions);
  engine::RoutineId DoAction(engine::Routine routine);
  void DoActionWithDelay(ActionList actions, float delay);
  void DoActionWithDelay(ActionSource actions, float delay);
  void QueueAction(const std::string& taskName, Action action);
  void ImmediateAction(Action action);
  void ClearQueue(const std::string& taskName);
  // Destroys the runner (after its frame pass when called from a queued action): its routines
  // stop and its queues go. The manager is not usable after.
  void Dispose() override;

  CoroutineRunner* runner() const { return m_Hoster.get(); }

 private:
  engine::Ref<CoroutineRunner> m_Hoster;
};

}  // namespace mossbay
