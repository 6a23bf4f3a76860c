// Binds one Lua class script to its scene object in the main app's environment. Unlike the
// mini-game component it has no scene injections, no enable or disable calls and no physics
// forwarders.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/message.h"
#include "src/scripting/host/injection.h"
#include "src/scripting/host/lua_class_binding.h"

namespace mossbay {

class LuaBehaviourMain : public engine::Behaviour {
 public:
  std::shared_ptr<engine::TextAsset> luaScript;
  InjectionList injections;
  bool isManualSetScript = false;

  engine::LuaRef GetTable() const { return binding_.returnScriptEnv; }
  const engine::LuaRef& scriptEnv() const { return binding_.scriptEnv; }

  // Starts the script at "Assets/MainApp/" + assetname, once per component.
  void SetScript(const std::string& assetname);
  void ApplicationDidEnterBackground();
  void ApplicationWillEnterForeground();
  // Absorbs the native callback message when the component sits on its receiver.
  void Native_Callback(const std::string& param) { (void)param; }

  void OnCreate() override;
  void OnStart() override;
  void OnFocus(bool focused) override;
  void OnDestroy() override;

 private:
  friend void RegisterScriptingTypes();
  void StartScript();
  void OnNativeCallback(const engine::MessageArg&) {}
  LuaClassBinding binding_;
};

}  // namespace mossbay
