// A throw-away component that waits for an engine operation or a routine on its own persistent
// scene object, then runs a callback and destroys the object. The scene facade uses it so that
// a load's callback still runs after the new scene replaced the one that asked for it.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/async_operation.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace mossbay {

class CoroutineExecutor : public engine::Behaviour {
 public:
  using Callback = std::function<void()>;

  // A new unnamed scene object with an executor waiting for `ao` (none: finishes at once) or
  // running `routine`; `callback` may be empty.
  static CoroutineExecutor* Create(std::shared_ptr<engine::AsyncOperation> ao, Callback callback);
  static CoroutineExecutor* Create(engine::Routine routine, Callback callback);

  void Do(std::shared_ptr<engine::AsyncOperation> ao, Callback callback);
  void Do(engine::Routine routine, Callback callback);

  Callback DoneCallback;

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  engine::Routine WaitOperation(std::shared_ptr<engine::AsyncOperation> ao);
  engine::Routine WaitRoutine(engine::Routine routine);
  void Finish();
};

}  // namespace mossbay
