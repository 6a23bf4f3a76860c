// The scene facade: starts asynchronous scene loads from the packages ("MainApp_" scenes from
// the main app's, others from the mini-game's) or the built-in scene list, as the load pattern
// allows, and reports completion through a callback that survives the scene change. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "src/content/bundles/load_pattern.h"

namespace mossbay {

class SceneResourcesManager {
 public:
  static constexpr const char* MAIN_APP_SCENE_PREFIX = "MainApp_";
  // Receives the scene name once the load is done.
  using Callback = std::function<void(const std::string&)>;

  static std::shared_ptr<ILoadPattern>& LoadPattern();  // a DefaultLoadPattern at first

  // True when a load started; `ao` receives its operation (none otherwise). `callback` may be
  // empty; it is not called when nothing started.
  static bool LoadSceneAsync(std::shared_ptr<engine::SceneLoadOperation>& ao,
                             const std::string& scene_name, Callback callback,
                             engine::LoadSceneMode mode = engine::LoadSceneMode::Single);
  static bool LoadSceneAsync(const std::string& scene_name, Callback callback,
                             engine::LoadSceneMode mode = engine::LoadSceneMode::Single);
  static std::shared_ptr<engine::SceneLoadOperation> LoadSceneAsync(const std::string& scene_name,
                                                                    engine::LoadSceneMode mode);

  // Does nothing.
  static void GenerateSceneObject(const std::string& scene_name);

 private:
  SceneResourcesManager() = delete;
};

}  // namespace mossbay
