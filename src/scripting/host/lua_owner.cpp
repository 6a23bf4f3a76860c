#include "src/scripting/host/lua_owner.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "src/scripting/host/lua_script_runner.h"

namespace mossbay {

void LuaOwner::Retire() {
  if (!env_) return;
  env_->Dispose();
  if (env_->InCall()) retired_.push_back(env_);
  env_.reset();
}

void LuaOwner::Create(engine::LuaModuleLoader loader) {
  Retire();
  env_ = std::make_shared<engine::LuaEnv>(envName_);
  env_->AddLoader(std::move(loader));
}

void LuaOwner::RequireCommonAndBind(engine::SceneObject* object) {
  if (!env_) return;
  SafeDoString(env_.get(), "require 'CommonMain'", false);
  if (!updater_.usable()) updater_ = object->GetOrAddComponent<LuaUpdater>();
  if (updater_) updater_->OnInit(*env_);
}

void LuaOwner::Dispose() {
  if (LuaUpdater* u = updater_.get()) u->OnDispose();
  Retire();
}

bool LuaOwner::BeginRestart() {
  const std::int64_t frame = engine::Time::FrameCount();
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
  std::erase_if(retired_, [](const auto& env) { return !env->InCall(); });
  const Request request = request_;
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
  UnsubscribeSceneLoaded();
  sceneSubscription_ = engine::Scenes::SubscribeLoaded(
      [this, alive = std::weak_ptr<int>(alive_), started = std::move(started)](
          engine::Scene* scene, engine::LoadSceneMode) {
        if (alive.expired() || !env_ || !started() || !scene) return;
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
