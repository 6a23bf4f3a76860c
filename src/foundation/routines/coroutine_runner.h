// The routine host with named action queues: "immediate" is drained completely every frame,
// every other queue gives up one action per frame.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "src/foundation/routines/action_queue.h"

namespace engine {
class WebRequest;
}

namespace mossbay {

// A list that the one-by-one routines read live: actions appended meanwhile run too.
using ActionList = std::shared_ptr<std::vector<Action>>;
// The same for any list: asked for its current count and an item at every step.
struct ActionSource {
  std::function<std::size_t()> count;
  std::function<Action(std::size_t)> at;
};

class CoroutineRunner : public engine::Behaviour {
 public:
  static constexpr const char* IMMEDIATE_TASK = "immediate";
  // Immediate actions run in one frame at most; an action that queues itself again and again
  // is cut there, with an error, and what it queued is dropped.
  static constexpr std::size_t kMaxImmediatePerFrame = 10000;

  void AddActionToQueue(const std::string& taskName, Action action);
  void AddActionToImmediate(Action action);
  void ClearQueue(const std::string& taskName);
  std::size_t QueuedCount(const std::string& taskName) const;
  // Destroys the runner; from inside its own frame pass, nothing more of the pass runs and the
  // runner goes when the pass returns.
  void Dispose();

  static engine::Routine ActionOneByOne(ActionList actions);
  static engine::Routine ActionOneByOne(ActionSource actions);
  static engine::Routine ActionOneByOneWithDelay(ActionList actions, float delayTime);
  static engine::Routine ActionOneByOneWithDelay(ActionSource actions, float delayTime);
  static engine::Routine ActionAfterDelay(Action action, float delayTime);
  template <class T>
  static engine::Routine ActionAfterDelay(std::function<void(T)> action, float delayTime, T para) {
    co_await engine::WaitSeconds(delayTime);
    if (action) action(para);
  }
  static engine::Routine DelayBetweenActions(Action a, float delayTime, Action b);
  static engine::Routine InfiniteDoOneAction(std::function<bool()> action, float interval);
  static engine::Routine EveryFrameDoOneAction(std::function<bool()> action);
  static engine::Routine WWWLoader(std::string path,
                                   std::function<void(std::shared_ptr<engine::WebRequest>)> onSucceed);

  void OnUpdate() override;

 private:
  ActionQueue& QueueNamed(const std::string& name);
  std::map<std::string, std::unique_ptr<ActionQueue>> mQueuedActions;
  std::vector<ActionQueue*> order_;  // queues in the order they were created
  bool inPass_ = false;
  bool disposeAfterPass_ = false;
};

}  // namespace mossbay
