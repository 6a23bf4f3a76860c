/*
 * Forwards work to a CoroutineRunner component on a scene object of its own. Requests first pass
 * through Usable, which logs and refuses them once the runner is gone; the overload returning a
 * routine id then answers 0. List and source overloads wrap their actions in the runner's
 * one-by-one routines, while queue calls go to its named queues.
 */
#include "src/foundation/routines/coroutine_manager.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace mossbay {

CoroutineManager::CoroutineManager() {
  engine::SceneObject* o = engine::SceneObject::Create("CoroutineRunner");
  m_Hoster = o->AddComponent<CoroutineRunner>();
  // The queues and running routines belong to this object, so they have to outlast the scene that
  // was current when it was made.
  o->KeepAcrossLoads();
}

namespace {
bool Usable(const engine::Ref<CoroutineRunner>& r) {
  if (r.usable()) return true;
  engine::Log::Error("CoroutineManager has no runner (it was disposed)");
  return false;
}
}  // namespace

void CoroutineManager::DoAction(ActionList actions) {
  if (Usable(m_Hoster)) m_Hoster->StartRoutine(CoroutineRunner::ActionOneByOne(std::move(actions)));
}

void CoroutineManager::DoAction(ActionSource actions) {
  if (Usable(m_Hoster)) m_Hoster->StartRoutine(CoroutineRunner::ActionOneByOne(std::move(actions)));
}

// The delay follows each action; there is none before the first.
void CoroutineManager::DoActionWithDelay(ActionSource actions, float delay) {
  if (Usable(m_Hoster))
    m_Hoster->StartRoutine(CoroutineRunner::ActionOneByOneWithDelay(std::move(actions), delay));
}

engine::RoutineId CoroutineManager::DoAction(engine::Routine routine) {
  return Usable(m_Hoster) ? m_Hoster->StartRoutine(std::move(routine)) : 0;
}

void CoroutineManager::DoActionWithDelay(ActionList actions, float delay) {
  if (Usable(m_Hoster))
    m_Hoster->StartRoutine(CoroutineRunner::ActionOneByOneWithDelay(std::move(actions), delay));
}

void CoroutineManager::QueueAction(const std::string& taskName, Action action) {
  if (Usable(m_Hoster)) m_Hoster->AddActionToQueue(taskName, std::move(action));
}

void CoroutineManager::ImmediateAction(Action action) {
  if (Usable(m_Hoster)) m_Hoster->AddActionToImmediate(std::move(action));
}

void CoroutineManager::ClearQueue(const std::string& taskName) {
  if (Usable(m_Hoster)) m_Hoster->ClearQueue(taskName);
}

void CoroutineManager::Dispose() {
  // The manager refuses work at once, even while the runner finishes its frame pass.
  engine::Ref<CoroutineRunner> runner = m_Hoster;
  // Only the local copy still leads to the runner after this reset, which is why it is taken
  // first.
  m_Hoster.reset();
  if (runner.live()) runner->Dispose();
}

}  // namespace mossbay
