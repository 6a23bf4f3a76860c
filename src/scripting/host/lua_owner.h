// What the two Lua owners share: the environment, its updater, the per-frame housekeeping and
// the forwarding of scene loads and application quit to the GameMain table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/lua/lua_env.h"
#include "src/scripting/host/lua_updater.h"

namespace mossbay {

class LuaOwner {
 public:
  // What a script asked for from inside a call into the environment, applied at the owner's
  // next frame step, once the call has returned.
  enum class Request { None, Dispose, Restart };
  // Restarts in this many frames running make a loop: the next one is refused with an error.
  static constexpr int kMaxRestartRounds = 3;

  explicit LuaOwner(std::string envName) : envName_(std::move(envName)) {}
  ~LuaOwner() { Dispose(); }
  LuaOwner(const LuaOwner&) = delete;
  LuaOwner& operator=(const LuaOwner&) = delete;

  // The current environment, or null. Holders of the shared pointer never dangle: once the
  // owner disposes it, every call into it does nothing.
  const std::shared_ptr<engine::LuaEnv>& env() const { return env_; }
  engine::LuaEnv* get() const { return env_.get(); }

  // A new environment with `loader`; the previous one is disposed first.
  void Create(engine::LuaModuleLoader loader);
  // Requires `CommonMain` and binds the per-frame globals through the updater on `object`.
  void RequireCommonAndBind(engine::SceneObject* object);
  LuaUpdater* updater() const { return updater_.get(); }
  // Empties the updater, disposes the environment (and a retired one) and forgets it.
  void Dispose();
  // Stops forwarding to the environment and forgets it, but keeps it alive until the next single
  // scene load has unloaded the scene that holds its objects: their disable and destroy hooks
  // still reach it. Then it is disposed.
  void Retire();
  const std::shared_ptr<engine::LuaEnv>& retired() const { return retired_; }

  // A restart may run now: false when it was refused (a loop) or deferred to the frame step
  // (asked for inside a call into the environment, or a second one in the same frame).
  bool BeginRestart();
  // A dispose may run now: false when deferred (asked for inside a call into the environment).
  bool BeginDispose();
  // At the frame step: what was deferred for the current environment, once.
  Request TakeRequest();
  // At the frame step: runs the owner's DisposeNow or Restart for what was deferred, then ticks.
  template <class Owner>
  void FrameStep(Owner& owner) {
    switch (TakeRequest()) {
      case Request::Dispose:
        owner.DisposeNow();
        break;
      case Request::Restart:
        owner.Restart();
        break;
      case Request::None:
        break;
    }
    Tick();
  }

  // Per frame: housekeeping, and a full collection on every 100th frame.
  void Tick();

  // The scene-loaded notification reaches GameMain.OnLevelWasLoaded while `started` says so;
  // a single load also disposes a retired environment.
  void SubscribeSceneLoaded(std::function<bool()> started);
  // Call from the owner's destruction hook, while the world still exists.
  void UnsubscribeSceneLoaded();
  // Application quit: unsubscribes and runs "GameMain.OnApplicationQuit()" when started.
  void Quit(bool started);

 private:
  // Disposes and forgets `env`; one still inside a call is kept alive until the frame step.
  void Drop(std::shared_ptr<engine::LuaEnv>& env);

  std::string envName_;
  std::shared_ptr<engine::LuaEnv> env_;
  std::shared_ptr<engine::LuaEnv> retired_;                 // set aside until a single load
  std::vector<std::shared_ptr<engine::LuaEnv>> draining_;  // disposed inside a call
  Request request_ = Request::None;
  const engine::LuaEnv* requestFor_ = nullptr;
  std::int64_t lastRestartFrame_ = -2;
  int restartRounds_ = 0;
  engine::Ref<LuaUpdater> updater_;
  int sceneSubscription_ = 0;
  // The handler holds it weakly, so it never reaches an owner that is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace mossbay
