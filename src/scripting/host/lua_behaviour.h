// Binds one Lua class script to its scene object in the mini-game environment: the instance
// gets the component as "this" and the editor-set injections, and receives the lifecycle calls.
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

class LuaBehaviour : public engine::Behaviour {
 public:
  std::shared_ptr<engine::TextAsset> luaScript;
  engine::Ref<SceneInjections> sceneInjections;
  InjectionList injections;
  bool isManualSetScript = false;

  // The instance table, or an invalid ref before the script started or when it made none.
  engine::LuaRef GetTable() const { return binding_.returnScriptEnv; }
  const engine::LuaRef& scriptEnv() const { return binding_.scriptEnv; }
  const LuaClassBinding& binding() const { return binding_; }

  // Starts the script at "Assets/Game/<folder>/" + assetname, once per component.
  void SetScript(const std::string& assetname);
  // Calls the instance's function `luaMethod` with the instance, when it has one.
  void AnimationCallback(const std::string& luaMethod);
  void ApplicationDidEnterBackground();
  void ApplicationWillEnterForeground();

  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFocus(bool focused) override;
  void OnDestroy() override;

 private:
  friend void RegisterScriptingTypes();
  void StartScript();
  void AddForwarders();
  void OnAnimationMessage(const engine::MessageArg& arg);

  LuaClassBinding binding_;
};

}  // namespace mossbay
