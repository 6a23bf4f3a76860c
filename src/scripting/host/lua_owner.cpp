/*
 * Holds one current environment and puts off what running Lua code asks for but cannot have done
 * beneath itself. BeginRestart and BeginDispose either give leave to act at once or store a
 * request, which TakeRequest hands out at the next frame step. An environment that is let go
 * passes through Drop, directly or after a spell as the retired one.
 */
#include "src/scripting/host/lua_owner.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "src/scripting/host/lua_script_runner.h"

namespace mossbay {

void LuaOwner::Drop(std::shared_ptr<engine::LuaEnv>& env) {
  if (!env) return;
  env->Dispose();
  // The call still running needs the environment's memory, so this reference holds it until
  // TakeRequest finds the call has returned.
  if (env->InCall()) draining_.push_back(env);
  env.reset();
}

void LuaOwner::Create(engine::LuaModuleLoader loader) {
  Drop(env_);
  env_ = std::make_shared<engine::LuaEnv>(envName_);
  env_->AddLoader(std::move(loader));
}

void LuaOwner::RequireCommonAndBind(engine::SceneObject* object) {
  if (!env_) return;
  // A failing start-up is logged with its chunk and line: a silent one leaves nothing to go on.
  SafeDoString(env_.get(), "require 'CommonMain'", true);
  // The updater component outlives a restart and is reused; a new one is looked up or added only
  // when the old reference is no longer usable.
  if (!updater_.usable()) updater_ = object->GetOrAddComponent<LuaUpdater>();
  if (updater_) updater_->OnInit(*env_);
}

void LuaOwner::Dispose() {
  // The updater gives up its Lua functions first, while the environment they refer to is still
  // alive.
  if (LuaUpdater* u = updater_.get()) u->OnDispose();
  Drop(retired_);
  Drop(env_);
}

void LuaOwner::Retire() {
  if (LuaUpdater* u = updater_.get()) u->OnDispose();
  if (!env_) return;
  // Only one environment can be set aside, so an earlier one still waiting for a single load is
  // disposed now.
  Drop(retired_);
  retired_ = std::move(env_);
}

bool LuaOwner::BeginRestart() {
  const std::int64_t frame = engine::Time::FrameCount();
  // Restarts in frames 10, 11 and 12 bring restartRounds_ to 3, so another one asked for in frame
  // 12 or 13 is refused. In frame 14 the run is broken: the restart goes ahead and the count
  // begins again at 1.
  if (restartRounds_ >= kMaxRestartRounds && frame <= lastRestartFrame_ + 1) {
    engine::Log::Error(envName_ + ": restart refused, the environment restarted in " +
                       std::to_string(restartRounds_) + " frames running");
    return false;
  }
  if ((env_ && env_->InCall()) || frame == lastRestartFrame_) {
    request_ = Request::Restart;
    requestFor_ = env_.get();
    return false;
  }
  restartRounds_ = frame == lastRestartFrame_ + 1 ? restartRounds_ + 1 : 1;
  lastRestartFrame_ = frame;
  return true;
}

bool LuaOwner::BeginDispose() {
  if (!env_ || !env_->InCall()) return true;
  request_ = Request::Dispose;
  requestFor_ = env_.get();
  return false;
}

LuaOwner::Request LuaOwner::TakeRequest() {
  std::erase_if(draining_, [](const auto& env) { return !env->InCall(); });
  const Request request = request_;
  // A request counts only for the environment it was made in; if that has been replaced since, the
  // request is dropped. The stored pointer is compared and never followed, so it may outlive its
  // environment.
  const bool current = requestFor_ == env_.get();
  request_ = Request::None;
  requestFor_ = nullptr;
  return current ? request : Request::None;
}

void LuaOwner::Tick() {
  if (!env_) return;
  env_->Tick();
  if (engine::Time::FrameCount() % 100 == 0) env_->Collect();
}

void LuaOwner::SubscribeSceneLoaded(std::function<bool()> started) {
  // A second subscription would deliver each scene load twice and leave the first one's id lost.
  UnsubscribeSceneLoaded();
  sceneSubscription_ = engine::Scenes::SubscribeLoaded(
      [this, alive = std::weak_ptr<int>(alive_), started = std::move(started)](
          engine::Scene* scene, engine::LoadSceneMode mode) {
        if (alive.expired()) return;
        // The single load destroyed the retired environment's objects, with their hooks.
        if (retired_ && mode == engine::LoadSceneMode::Single) Drop(retired_);
        if (!env_ || !started() || !scene) return;
        // The name is an argument of a fixed snippet: a quote in it cannot end the string.
        SafeDoWithArg(env_.get(), "GameMain.OnLevelWasLoaded((...))", scene->name(), false);
      });
}

void LuaOwner::UnsubscribeSceneLoaded() {
  if (sceneSubscription_ == 0) return;
  engine::Scenes::UnsubscribeLoaded(sceneSubscription_);
  sceneSubscription_ = 0;
}

void LuaOwner::Quit(bool started) {
  if (!env_ || !started) return;
  UnsubscribeSceneLoaded();
  SafeDoString(env_.get(), "GameMain.OnApplicationQuit()", false);
}

}  // namespace mossbay
