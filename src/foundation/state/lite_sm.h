// A small named-state machine with a typed parameter store, driven by its owner's Update.
// A transition is requested through SetNextState and carried out at the next Update.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/value_types.h"
#include "src/foundation/state/lite_state.h"

namespace engine {
class SceneObject;
}

namespace mossbay {

class LiteSM {
 public:
  LiteSM() = default;
  ~LiteSM();
  LiteSM(const LiteSM&) = delete;
  LiteSM& operator=(const LiteSM&) = delete;

  // Names the state, makes this machine its Performer and registers it. A name is registered
  // once: a second Add of it is logged and answers null.
  std::shared_ptr<LiteState> Add(std::string_view name, std::shared_ptr<LiteState> state);
  template <class S>
  std::shared_ptr<S> Add(std::string_view name, std::shared_ptr<S> state) {
    return Add(name, std::shared_ptr<LiteState>(state)) ? state : nullptr;
  }
  // A plain state with these callbacks (each may be empty).
  std::shared_ptr<LiteState> Add(std::string_view name, LiteState::Callback onEnter,
                                 LiteState::Callback onUpdate, LiteState::Callback onExit);

  // Forgets the current state and every registered state; the parameters stay.
  void Clear();

  LiteState* CurState() const { return mCurState.get(); }
  const std::string& NextState() const { return mNextState; }
  // Ignored while StateLocked. The current state's own name clears any request; "None" exits
  // the current state at once and leaves the machine without one.
  void SetNextState(std::string_view name);
  bool StateLocked() const { return mStateLocked; }
  void SetStateLocked(bool locked) { mStateLocked = locked; }

  // One tick: carries out a pending request (no update in that tick), or adds deltaTime to the
  // current state's TickTime and updates it. A request for an unregistered name is dropped
  // with a warning.
  void Update(float deltaTime);

  void SetIntParam(std::string_view name, std::int32_t value);
  void SetFloatParam(std::string_view name, float value);
  void SetLongParam(std::string_view name, std::int64_t value);
  void SetBoolParam(std::string_view name, bool value);
  void SetStringParam(std::string_view name, std::string value);
  void SetVec3Param(std::string_view name, engine::Vec3 value);
  void SetGameObjParam(std::string_view name, engine::Ref<engine::SceneObject> value);

  std::int32_t GetIntParam(std::string_view name, std::int32_t defaultValue) const;
  float GetFloatParam(std::string_view name, float defaultValue) const;
  std::int64_t GetLongParam(std::string_view name, std::int64_t defaultValue) const;
  bool GetBoolParam(std::string_view name, bool defaultValue) const;
  std::string GetStringParam(std::string_view name, std::string_view defaultValue) const;
  engine::Vec3 GetVec3Param(std::string_view name) const;  // zero vector when unset
  engine::Vec3 GetVec3Param(std::string_view name, engine::Vec3 defaultValue) const;
  // None when unset; a stored object that was destroyed since reads as none too.
  engine::Ref<engine::SceneObject> GetGameObjParam(std::string_view name) const;
  engine::Ref<engine::SceneObject> GetGameObjParam(
      std::string_view name, engine::Ref<engine::SceneObject> defaultValue) const;

 private:
  template <class V>
  using Params = std::map<std::string, V, std::less<>>;

  void Forget();

  std::map<std::string, std::shared_ptr<LiteState>, std::less<>> mStates;
  Params<std::int32_t> mIntParams;
  Params<float> mFloatParams;
  Params<std::int64_t> mLongParams;
  Params<bool> mBoolParams;
  Params<std::string> mStringParams;
  Params<engine::Vec3> mVec3Params;
  Params<engine::Ref<engine::SceneObject>> mGameObjParams;
  std::shared_ptr<LiteState> mCurState;
  std::string mNextState = "None";
  bool mStateLocked = false;
};

}  // namespace mossbay
