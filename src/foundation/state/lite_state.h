// One named state of a LiteSM, with enter, update and exit callbacks. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mossbay {

class LiteSM;

class LiteState {
 public:
  using Callback = std::function<void(LiteState&)>;

  virtual ~LiteState() = default;

  std::string Name = "None";       // set when registered
  std::string LastState = "None";  // the state current before this one was entered
  float TickTime = 0;              // seconds spent in the state
  std::int32_t LoopTimes = 0;      // updates since the state was entered
  LiteSM* Performer = nullptr;     // the owning machine, null once it forgot the state

  // Several callbacks may be attached; they run in the order attached.
  std::vector<Callback> OnEnter;
  std::vector<Callback> OnUpdate;
  std::vector<Callback> OnExit;

  // LoopTimes + 1, then OnUpdate.
  virtual void OnNotifyUpdate();
  // LoopTimes = 0, then OnEnter.
  virtual void OnNotifyEnter();
  // OnExit.
  virtual void OnNotifyExit();

 protected:
  void Invoke(const std::vector<Callback>& callbacks);
};

}  // namespace mossbay
