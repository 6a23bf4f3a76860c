/*
 * Starts scene loads from the packages or the built-in scenes, as its own load pattern allows. The
 * overloads all end in the one that fills `ao`: it picks the main app's or the mini-game's manager
 * by scene name, then tries the built-in scenes. Once a load has started, a separate executor
 * object waits for it and runs the caller's callback. True means started, not finished.
 */
#include "src/content/bundles/scene_resources_manager.h"

#include <utility>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "src/content/bundles/asset_bundle_manager.h"
#include "src/content/bundles/asset_bundle_sub_game_manager.h"
#include "src/content/bundles/coroutine_executor.h"

namespace mossbay {

namespace {

// This pattern is separate from the one ResourcesManager holds, so setting one leaves the other
// unchanged. The second static registers the reset once, on first use, and the reset brings back
// the default pattern.
std::shared_ptr<ILoadPattern>& Pattern() {
  static std::shared_ptr<ILoadPattern> pattern = std::make_shared<DefaultLoadPattern>();
  static const bool registered = [] {
    engine::StaticReset::Register(&pattern,
                                  [] { pattern = std::make_shared<DefaultLoadPattern>(); });
    return true;
  }();
  (void)registered;
  return pattern;
}

// Name and callback are held by value because they are used frames later, when the caller's
// arguments may be gone. An empty callback is allowed.
CoroutineExecutor::Callback DoneCallback(SceneResourcesManager::Callback callback,
                                         std::string scene_name) {
  return [callback = std::move(callback), scene_name = std::move(scene_name)] {
    if (callback) callback(scene_name);
  };
}

// The manager's scene load; after it the manager's release hook runs.
template <class Manager>
std::shared_ptr<engine::SceneLoadOperation> FromManager(Manager* manager,
                                                        const std::string& scene_name,
                                                        engine::LoadSceneMode mode) {
  if (!manager) return nullptr;
  return manager->LoadSceneAsync(scene_name, mode, false, false);
}

}  // namespace

std::shared_ptr<ILoadPattern>& SceneResourcesManager::LoadPattern() {
  return Pattern();
}

bool SceneResourcesManager::LoadSceneAsync(std::shared_ptr<engine::SceneLoadOperation>& ao,
                                           const std::string& scene_name, Callback callback,
                                           engine::LoadSceneMode mode) {
  // Cleared first, so each failing return leaves the caller with null and not with an earlier
  // operation.
  ao = nullptr;
  const emLoadPattern pattern = Pattern() ? Pattern()->SceneLoadPattern() : emLoadPattern::All;
  if (UsesPackages(pattern)) {
    // The prefix counts wherever it occurs in the name, not just at the start.
    const bool mainApp = scene_name.find(MAIN_APP_SCENE_PREFIX) != std::string::npos;
    std::shared_ptr<engine::SceneLoadOperation> operation;
    if (mainApp) {
      AssetBundleManager* manager = AssetBundleManager::Instance();
      operation = FromManager(manager, scene_name, mode);
      // A non-null operation implies a non-null manager, so no further test is needed. The call
      // follows the request directly and does not wait for the load to end.
      if (operation) manager->DisposeAssetBundleTemporary(true, false);
    } else {
      AssetBundleSubGameManager* manager = AssetBundleSubGameManager::Instance();
      operation = FromManager(manager, scene_name, mode);
      if (operation) manager->DisposeAssetBundleTemporary(true, false);
    }
    if (operation) {
      ao = operation;
      CoroutineExecutor::Create(operation, DoneCallback(std::move(callback), scene_name));
      return true;
    }
  }
  // With packages only, a miss ends here without a log. Unlike assets, a mini-game scene is not
  // retried in the main app's packages.
  if (!UsesBuiltin(pattern)) return false;
  if (engine::Resources::FindScene(scene_name)) {
    std::shared_ptr<engine::SceneLoadOperation> operation =
        engine::Scenes::LoadAsync(scene_name, mode);
    if (!operation) return false;
    ao = operation;
    CoroutineExecutor::Create(operation, DoneCallback(std::move(callback), scene_name));
    return true;
  }
  engine::Log::Error("Editor Mode.Loading Scene Fail:" + scene_name +
                     ".Please Add the scene in building setting");
  return false;
}

bool SceneResourcesManager::LoadSceneAsync(const std::string& scene_name, Callback callback,
                                           engine::LoadSceneMode mode) {
  std::shared_ptr<engine::SceneLoadOperation> ao;
  // Dropping the local operation is fine: the executor's routine holds its own share until the
  // load is done.
  return LoadSceneAsync(ao, scene_name, std::move(callback), mode);
}

std::shared_ptr<engine::SceneLoadOperation> SceneResourcesManager::LoadSceneAsync(
    const std::string& scene_name, engine::LoadSceneMode mode) {
  std::shared_ptr<engine::SceneLoadOperation> ao;
  // The result can be ignored because a failed start leaves `ao` null, which is what the caller
  // receives.
  LoadSceneAsync(ao, scene_name, nullptr, mode);
  return ao;
}

void SceneResourcesManager::GenerateSceneObject(const std::string&) {}

}  // namespace mossbay
