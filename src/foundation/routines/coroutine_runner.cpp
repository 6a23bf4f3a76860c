/*
 * Runs queued actions in a per-frame pass and supplies coroutine bodies that space actions out
 * with waits. Adding an action finds or creates its named queue; OnUpdate empties the immediate
 * queue first, then takes one action from each non-empty queue in creation order. Actions may add,
 * clear or dispose from inside the pass, so its loops test the queues and the dispose flag again
 * at every step. The static routines use neither the queues nor any other member of the runner.
 */
#include "src/foundation/routines/coroutine_runner.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/net/web_request.h"

namespace mossbay {

// The map owns each queue and order_ holds a raw pointer to it. The pointers stay valid because
// queues are heap-allocated and ClearQueue empties a queue without erasing it.
ActionQueue& CoroutineRunner::QueueNamed(const std::string& name) {
  auto it = mQueuedActions.find(name);
  if (it != mQueuedActions.end()) return *it->second;
  auto q = std::make_unique<ActionQueue>();
  ActionQueue* raw = q.get();
  mQueuedActions.emplace(name, std::move(q));
  order_.push_back(raw);
  return *raw;
}

void CoroutineRunner::AddActionToQueue(const std::string& taskName, Action action) {
  QueueNamed(taskName).Push(std::move(action));
}

void CoroutineRunner::AddActionToImmediate(Action action) {
  AddActionToQueue(IMMEDIATE_TASK, std::move(action));
}

void CoroutineRunner::ClearQueue(const std::string& taskName) {
  if (taskName.empty()) return;
  auto it = mQueuedActions.find(taskName);
  if (it != mQueuedActions.end()) it->second->Clear();
}

std::size_t CoroutineRunner::QueuedCount(const std::string& taskName) const {
  auto it = mQueuedActions.find(taskName);
  return it == mQueuedActions.end() ? 0 : it->second->size();
}

// Destroying the runner during its pass would free the queues OnUpdate is still walking, so only
// the flag is set then.
void CoroutineRunner::Dispose() {
  if (!inPass_) {
    engine::DestroyNow(this);
    return;
  }
  disposeAfterPass_ = true;
}

void CoroutineRunner::OnUpdate() {
  if (disposeAfterPass_) return;
  inPass_ = true;
  // A failing action ends this frame's work; what is still queued runs in later frames.
  try {
    auto it = mQueuedActions.find(IMMEDIATE_TASK);
    if (it != mQueuedActions.end()) {
      ActionQueue& immediate = *it->second;
      std::size_t ran = 0;
      while (!immediate.empty() && !disposeAfterPass_) {
        // Tested before Pop, so exactly 10000 actions run and the cut happens only if another is
        // waiting.
        if (ran++ == kMaxImmediatePerFrame) {
          engine::Log::Error("Immediate actions cut after " +
                                 std::to_string(kMaxImmediatePerFrame) + " in one frame; " +
                                 std::to_string(immediate.size()) + " still queued are dropped",
                             sceneObject());
          immediate.Clear();
          break;
        }
        // Taken out of the ring before it runs, so the action can push to or clear its own queue,
        // and one that throws is not run again.
        Action a = immediate.Pop();
        if (a) a();
      }
    }
    // Indexing and rereading size() let an action create a queue here, even if order_ reallocates;
    // the new queue gets its turn in this pass. The immediate queue is in order_ too, so an action
    // it receives during this loop may run now if its place is still ahead.
    for (std::size_t i = 0; i < order_.size() && !disposeAfterPass_; ++i) {
      ActionQueue* q = order_[i];
      if (q->empty()) continue;
      Action a = q->Pop();
      if (a) a();
    }
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Queued action failed: ") + e.what(), sceneObject());
  } catch (...) {
    engine::Log::Error("Queued action failed", sceneObject());
  }
  // Reached after a caught exception as well, so a failed action does not leave the runner marked
  // as inside a pass.
  inPass_ = false;
  // Last thing the pass does: nothing of this runner may be touched after it.
  if (disposeAfterPass_) engine::DestroyNow(this);
}

namespace {

// Both lambdas share ownership of the list, keeping it alive as long as the source. A null list
// counts as 0, so the item lambda is not reached.
ActionSource SourceOf(ActionList actions) {
  return ActionSource{[actions] { return actions ? actions->size() : 0; },
                      [actions](std::size_t i) { return (*actions)[i]; }};
}

}  // namespace

engine::Routine CoroutineRunner::ActionOneByOne(ActionList actions) {
  return ActionOneByOne(SourceOf(std::move(actions)));
}

// The count is asked again after each wait, and a missing count function ends the routine at once.
// A null action still uses up its frame.
engine::Routine CoroutineRunner::ActionOneByOne(ActionSource actions) {
  for (std::size_t i = 0; actions.count && i < actions.count(); ++i) {
    if (Action a = actions.at(i)) a();
    co_await engine::WaitNextFrame();
  }
}

engine::Routine CoroutineRunner::ActionOneByOneWithDelay(ActionList actions, float delayTime) {
  return ActionOneByOneWithDelay(SourceOf(std::move(actions)), delayTime);
}

// With three actions and a delay of 2 they run at about 0, 2 and 4 seconds after the start; the
// routine ends at about 6, as the last action is also followed by a wait.
engine::Routine CoroutineRunner::ActionOneByOneWithDelay(ActionSource actions, float delayTime) {
  for (std::size_t i = 0; actions.count && i < actions.count(); ++i) {
    if (Action a = actions.at(i)) a();
    co_await engine::WaitSeconds(delayTime);
  }
}

engine::Routine CoroutineRunner::ActionAfterDelay(Action action, float delayTime) {
  co_await engine::WaitSeconds(delayTime);
  if (action) action();
}

engine::Routine CoroutineRunner::DelayBetweenActions(Action a, float delayTime, Action b) {
  if (a) a();
  co_await engine::WaitSeconds(delayTime);
  if (b) b();
}

// Waits one interval before the first call, then repeats until the action returns false.
engine::Routine CoroutineRunner::InfiniteDoOneAction(std::function<bool()> action, float interval) {
  co_await engine::WaitSeconds(interval);
  while (action && action()) co_await engine::WaitSeconds(interval);
}

engine::Routine CoroutineRunner::EveryFrameDoOneAction(std::function<bool()> action) {
  co_await engine::WaitNextFrame();
  while (action && action()) co_await engine::WaitNextFrame();
}

// Path and callback are held by value in the coroutine frame, so they stay valid across the wait.
// The request is shared, so the callback may keep it.
engine::Routine CoroutineRunner::WWWLoader(
    std::string path, std::function<void(std::shared_ptr<engine::WebRequest>)> onSucceed) {
  auto request = std::make_shared<engine::WebRequest>(path);
  request->Send();
  co_await engine::WaitFor(request);
  if (onSucceed) onSucceed(request);
}

}  // namespace mossbay
