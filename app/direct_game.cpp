/*
 * Starts one mini-game without loading the start-up scene. StartDirectGame creates an object that
 * survives scene loads and puts DirectGameLaunch on it; the component's routine waits for the
 * content launch, has the game manager start the game, waits for its event and then loads a scene
 * from the game's manifest. A failed launch reaches RunHost through the shared Launched() flag,
 * which RunHost reads after its frame loop.
 */
#include "app/direct_game.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "src/bridge/qz_application.h"
#include "src/content/bundles/asset_bundle_sub_game_manager.h"
#include "src/content/bundles/scene_resources_manager.h"
#include "src/content/launch/game_launch.h"
#include "src/content/launch/game_manager.h"
#include "src/scripting/host/lua_manager.h"

namespace mossbay::host {

bool& DirectGameLaunch::Launched() {
  return engine::StaticReset::Hold([] { return true; });
}

void DirectGameLaunch::OnStart() {
  StartRoutine(Run());
}

engine::Routine DirectGameLaunch::Run() {
  co_await GameLaunch::LaunchContent();
  GameManager* manager = GameManager::Instance();
  if (!manager) co_return;
  started_ = false;
  // Subscribed before StartGame is called, so an event raised during that call is not missed. The
  // handler holds a Ref and tests it, because the component may be gone when the event comes.
  const EventHandle subscription =
      manager->onStartGameCallback.Subscribe([self = engine::Ref<DirectGameLaunch>(this)] {
        if (DirectGameLaunch* launch = self.get()) launch->started_ = true;
      });
  engine::Log::Info("mossbay: starting the mini-game " + game);
  manager->StartGame(game);
  // The condition captures nothing that needs destroying: the routine ends with its host.
  co_await engine::WaitUntil([this] { return started_; });
  manager->onStartGameCallback.Unsubscribe(subscription);

  AssetBundleSubGameManager* sub = AssetBundleSubGameManager::Instance();
  if (!sub || !sub->IsReady() || !sub->ResourcesManifest()) {
    engine::Log::Error(
        "mossbay: the mini-game \"" + game +
        "\" is neither installed nor shipped, or its packages could not be launched");
    // The flag is cleared before the quit request, so RunHost finds it false once its loop ends
    // and answers kExitStartupFailed.
    Launched() = false;
    engine::Engine::RequestQuit();
    co_return;
  }
  // The owner's creation builds the game's environment and runs GameMain.Start().
  LuaManager::Instance();
  const auto& scenes = sub->ResourcesManifest()->Data.Scenes;
  if (scenes.empty()) {
    engine::Log::Warning("mossbay: the mini-game \"" + game + "\" has no scene");
    co_return;
  }
  // The list was checked for being empty above, so begin() is valid here; the scene loaded is the
  // first in the container's own order.
  SceneResourcesManager::LoadSceneAsync(scenes.begin()->first, engine::LoadSceneMode::Single);
}

void RegisterDirectGameTypes() {
  engine::Types::Register<DirectGameLaunch>("DirectGameLaunch").Base<engine::Behaviour>();
}

void StartDirectGame(const std::string& game) {
  engine::SceneObject* object = engine::SceneObject::Create("Startup");
  object->KeepAcrossLoads();
  object->AddComponent<QZApplication>();
  object->AddComponent<DirectGameLaunch>()->game = game;
}

}  // namespace mossbay::host
