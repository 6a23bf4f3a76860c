/*
 * Runs a Lua class script for a scene object in the main app's environment. OnCreate and OnStart
 * drive a script set in advance, while SetScript loads, starts and calls Start at once for one
 * chosen at run time. Both paths share StartScript and one binding, which ignores calls to
 * functions the instance lacks.
 */
#include "src/scripting/host/lua_behaviour_main.h"

#include "engine/core/log.h"
#include "src/content/bundles/resources_manager.h"
#include "src/scripting/host/lua_manager_main.h"

namespace mossbay {

void LuaBehaviourMain::StartScript() {
  LuaClassBinding::StartArgs args;
  if (LuaManagerMain* manager = LuaManagerMain::Instance()) args.env = manager->GetLuaEnv();
  args.self = this;
  args.script = luaScript.get();
  args.injections.push_back(&injections);
  // This component overrides neither OnEnable nor OnDisable, so binding those functions would
  // serve no call.
  args.bindEnableDisable = false;
  binding_.Start(args);
  binding_.Call(binding_.Awake);
}

void LuaBehaviourMain::SetScript(const std::string& assetname) {
  luaScript = std::dynamic_pointer_cast<engine::TextAsset>(
      ResourcesManager::LoadMainAppResource(typeid(engine::TextAsset), assetname));
  if (!binding_.AcceptsManualScript(luaScript)) return;
  // Set before the start, so that a later OnStart does not call Start again, even when the script
  // throws.
  isManualSetScript = true;
  StartScript();
  binding_.Call(binding_.Start_);
}

void LuaBehaviourMain::ApplicationDidEnterBackground() {
  binding_.Call(binding_.ApplicationDidEnterBackground);
}
void LuaBehaviourMain::ApplicationWillEnterForeground() {
  binding_.Call(binding_.ApplicationWillEnterForeground);
}

void LuaBehaviourMain::OnCreate() {
  if (luaScript && !isManualSetScript) StartScript();
}

void LuaBehaviourMain::OnStart() {
  if (!isManualSetScript) binding_.Call(binding_.Start_);
}

void LuaBehaviourMain::OnFocus(bool focused) {
  binding_.Call(binding_.OnApplicationFocus, focused);
}

void LuaBehaviourMain::OnDestroy() {
  // Scripts that kept a record keep it alive; the component lets go of its array.
  injections.clear();
  binding_.Destroy();
}

}  // namespace mossbay
