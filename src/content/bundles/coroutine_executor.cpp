#include "src/content/bundles/coroutine_executor.h"

#include <utility>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace mossbay {

CoroutineExecutor* CoroutineExecutor::Create(std::shared_ptr<engine::AsyncOperation> ao,
                                             Callback callback) {
  engine::SceneObject* object = engine::SceneObject::Create("");
  CoroutineExecutor* executor = object->AddComponent<CoroutineExecutor>();
  executor->Do(std::move(ao), std::move(callback));
  return executor;
}

CoroutineExecutor* CoroutineExecutor::Create(engine::Routine routine, Callback callback) {
  engine::SceneObject* object = engine::SceneObject::Create("");
  CoroutineExecutor* executor = object->AddComponent<CoroutineExecutor>();
  executor->Do(std::move(routine), std::move(callback));
  return executor;
}

void CoroutineExecutor::Do(std::shared_ptr<engine::AsyncOperation> ao, Callback callback) {
  DoneCallback = std::move(callback);
  StartRoutine(WaitOperation(std::move(ao)));
}

void CoroutineExecutor::Do(engine::Routine routine, Callback callback) {
  DoneCallback = std::move(callback);
  StartRoutine(WaitRoutine(std::move(routine)));
}

// A single scene load runs at the start of the frame after the request, before any OnStart, so
// the object is kept from its creation; waiting for OnStart would lose it to that very load.
void CoroutineExecutor::OnCreate() {
  sceneObject()->KeepAcrossLoads();
}

void CoroutineExecutor::OnStart() {
  sceneObject()->KeepAcrossLoads();
}

engine::Routine CoroutineExecutor::WaitOperation(std::shared_ptr<engine::AsyncOperation> ao) {
  while (ao && !ao->IsDone()) co_await engine::WaitNextFrame();
  Finish();
}

engine::Routine CoroutineExecutor::WaitRoutine(engine::Routine routine) {
  if (routine.valid()) co_await std::move(routine);
  Finish();
}

void CoroutineExecutor::Finish() {
  // The callback may start a new load or destroy things; run it from a copy.
  Callback callback = DoneCallback;
  if (callback) callback();
  engine::Destroy(sceneObject());
}

}  // namespace mossbay
