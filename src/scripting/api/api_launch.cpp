// The start-up splash and the launch scene's panel switch, for the main app only: a mini-game
// never covers the app or changes its launch panels.
#include <optional>
#include <string>

#include "engine/core/scene_object.h"
#include "src/bridge/launch/launch_scene_script.h"
#include "src/bridge/launch/static_splash.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"
#include "src/scripting/api/script_api.h"

namespace mossbay::script_api {

void InstallLaunch(engine::LuaEnv& env) {
  if (IsMiniGameEnvironment(env)) return;
  auto splash = env.ExposeType<StaticSplash>("StaticSplash");
  splash.Property("loading", [](StaticSplash* s) { return s->loading(); });
  splash
      .Function("Show",
                [](std::optional<std::string> path) { StaticSplash::Show(path.value_or("")); })
      .Function("Hide", [] { StaticSplash::Hide(); })
      .Function("Current", [] { return StaticSplash::Current(); });
  env.ExposeType<LaunchSceneScript>("LaunchSceneScript")
      .Property(
          "Panel_EN", [](LaunchSceneScript* l) { return l->Panel_EN.get(); },
          [](LaunchSceneScript* l, engine::SceneObject* o) {
            l->Panel_EN = engine::Ref<engine::SceneObject>(o);
          })
      .Property(
          "Panel_CN", [](LaunchSceneScript* l) { return l->Panel_CN.get(); },
          [](LaunchSceneScript* l, engine::SceneObject* o) {
            l->Panel_CN = engine::Ref<engine::SceneObject>(o);
          });
}

}  // namespace mossbay::script_api
