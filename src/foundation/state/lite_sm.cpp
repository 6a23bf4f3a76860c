/*
 * Keeps named states, switches between them on request and stores named parameters. SetNextState
 * records the wanted name, except that "None" leaves the current state at once; the next Update
 * makes the switch, calling exit on the old state before enter on the new, and otherwise ticks the
 * current state. Registered states point back to the machine through Performer until Forget drops
 * them. Parameters live in one map per type, so the same name can hold an integer and a string
 * side by side.
 */
#include "src/foundation/state/lite_sm.h"

#include "engine/core/log.h"

namespace mossbay {
namespace {

// Means no pending request in mNextState and no previous state in LastState, so it cannot serve as
// the name of a state to enter.
constexpr std::string_view kNone = "None";

template <class Map, class V>
V Lookup(const Map& map, std::string_view name, V defaultValue) {
  auto it = map.find(name);
  return it == map.end() ? defaultValue : it->second;
}

template <class Map, class V>
void Store(Map& map, std::string_view name, V value) {
  auto it = map.find(name);
  // The lookup works on the view; a string is built only when a new entry is needed.
  if (it == map.end()) {
    map.emplace(std::string(name), std::move(value));
  } else {
    it->second = std::move(value);
  }
}

}  // namespace

LiteSM::~LiteSM() {
  Forget();
}

std::shared_ptr<LiteState> LiteSM::Add(std::string_view name, std::shared_ptr<LiteState> state) {
  if (!state) return nullptr;
  // Checked before the state is touched, so a refused one keeps its Name and Performer.
  if (mStates.find(name) != mStates.end()) {
    engine::Log::Error("LiteSM: a state named " + std::string(name) + " is already registered");
    return nullptr;
  }
  state->Name = std::string(name);
  state->Performer = this;
  mStates.emplace(std::string(name), state);
  return state;
}

std::shared_ptr<LiteState> LiteSM::Add(std::string_view name, LiteState::Callback onEnter,
                                       LiteState::Callback onUpdate, LiteState::Callback onExit) {
  auto state = std::make_shared<LiteState>();
  // Empty callbacks are left out, so a state built here lists only callable ones.
  if (onEnter) state->OnEnter.push_back(std::move(onEnter));
  if (onUpdate) state->OnUpdate.push_back(std::move(onUpdate));
  if (onExit) state->OnExit.push_back(std::move(onExit));
  return Add(name, std::move(state));
}

void LiteSM::Clear() {
  Forget();
}

// Runs no exit callbacks, and leaves the pending request and the parameters as they are.
void LiteSM::Forget() {
  for (auto& [name, state] : mStates) {
    // A state since added to another machine has that one as its Performer and must keep it.
    if (state->Performer == this) state->Performer = nullptr;
  }
  mStates.clear();
  mCurState.reset();
}

void LiteSM::SetNextState(std::string_view name) {
  if (mStateLocked) return;
  // Asking for the current state cancels a pending request: in "Idle" with "Run" pending, asking
  // for "Idle" stays there without exit or enter.
  if (mCurState && mCurState->Name == name) {
    mNextState = std::string(kNone);
    return;
  }
  mNextState = std::string(name);
  if (name == kNone && mCurState) {
    // Held across the callbacks: an exit callback may clear the machine.
    std::shared_ptr<LiteState> leaving = std::move(mCurState);
    mCurState.reset();
    // mCurState is already empty here, so a state requested by an exit callback is recorded and
    // entered by the next Update.
    leaving->OnNotifyExit();
  }
}

void LiteSM::Update(float deltaTime) {
  if (mNextState != kNone) {
    auto it = mStates.find(mNextState);
    if (it == mStates.end()) {
      engine::Log::Warning("LiteSM: no state named " + mNextState + ", request dropped");
      // The call then goes on and ticks the current state, if there is one.
      mNextState = std::string(kNone);
    } else {
      // These local owners keep both states alive if a callback clears the machine.
      std::shared_ptr<LiteState> next = it->second;
      std::shared_ptr<LiteState> leaving = mCurState;
      next->LastState = leaving ? leaving->Name : std::string(kNone);
      next->TickTime = 0;
      if (leaving) leaving->OnNotifyExit();
      // Reset after the exit callbacks, so a request made by one of them is dropped, but before
      // the enter callbacks, so a request made there stands for the next Update.
      mNextState = std::string(kNone);
      mCurState = next;
      next->OnNotifyEnter();
      // The call that switches gives no update; the new state's TickTime starts growing from 0 on
      // the next one.
      return;
    }
  }
  if (!mCurState) return;
  std::shared_ptr<LiteState> current = mCurState;
  current->TickTime += deltaTime;
  current->OnNotifyUpdate();
}

void LiteSM::SetIntParam(std::string_view name, std::int32_t value) {
  Store(mIntParams, name, value);
}
void LiteSM::SetFloatParam(std::string_view name, float value) {
  Store(mFloatParams, name, value);
}
void LiteSM::SetLongParam(std::string_view name, std::int64_t value) {
  Store(mLongParams, name, value);
}
void LiteSM::SetBoolParam(std::string_view name, bool value) {
  Store(mBoolParams, name, value);
}
void LiteSM::SetStringParam(std::string_view name, std::string value) {
  Store(mStringParams, name, std::move(value));
}
void LiteSM::SetVec3Param(std::string_view name, engine::Vec3 value) {
  Store(mVec3Params, name, value);
}
void LiteSM::SetGameObjParam(std::string_view name, engine::Ref<engine::SceneObject> value) {
  Store(mGameObjParams, name, std::move(value));
}

std::int32_t LiteSM::GetIntParam(std::string_view name, std::int32_t defaultValue) const {
  return Lookup(mIntParams, name, defaultValue);
}
float LiteSM::GetFloatParam(std::string_view name, float defaultValue) const {
  return Lookup(mFloatParams, name, defaultValue);
}
std::int64_t LiteSM::GetLongParam(std::string_view name, std::int64_t defaultValue) const {
  return Lookup(mLongParams, name, defaultValue);
}
bool LiteSM::GetBoolParam(std::string_view name, bool defaultValue) const {
  return Lookup(mBoolParams, name, defaultValue);
}
std::string LiteSM::GetStringParam(std::string_view name, std::string_view defaultValue) const {
  // Lookup needs the default and the stored value to share one type; here the default is a view
  // and the value a string.
  auto it = mStringParams.find(name);
  return it == mStringParams.end() ? std::string(defaultValue) : it->second;
}
engine::Vec3 LiteSM::GetVec3Param(std::string_view name) const {
  return Lookup(mVec3Params, name, engine::Vec3(0));
}
engine::Vec3 LiteSM::GetVec3Param(std::string_view name, engine::Vec3 defaultValue) const {
  return Lookup(mVec3Params, name, defaultValue);
}
engine::Ref<engine::SceneObject> LiteSM::GetGameObjParam(std::string_view name) const {
  return Lookup(mGameObjParams, name, engine::Ref<engine::SceneObject>());
}
engine::Ref<engine::SceneObject> LiteSM::GetGameObjParam(
    std::string_view name, engine::Ref<engine::SceneObject> defaultValue) const {
  return Lookup(mGameObjParams, name, std::move(defaultValue));
}

}  // namespace mossbay
