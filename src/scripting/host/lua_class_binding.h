// One Lua class script bound to a component: the private environment table the script ran
// in, the instance its "New" made, and the lifecycle functions read from the instance.
// Every function and table is a reference into the environment, so a disposed environment
// leaves them inert: calls do nothing.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/lua/lua_env.h"
#include "src/scripting/host/injection.h"

namespace mossbay {

// A script failure inside a class script, "New" or a lifecycle function; the engine logs it
// with the object's name when it leaves a hook.
struct LuaScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class LuaClassBinding {
 public:
  struct StartArgs {
    std::shared_ptr<engine::LuaEnv> env;
    engine::Component* self = nullptr;
    const engine::TextAsset* script = nullptr;
    // Injected in order; a later list overwrites an earlier record of the same name.
    std::vector<const InjectionList*> injections;
    bool bindEnableDisable = true;
  };

  // Runs the class script in a private table whose reads fall through to the globals, makes
  // the instance and binds its functions. Throws LuaScriptError when the script, its result or
  // its "New" fails; what was bound until then stays.
  void Start(const StartArgs& args);
  // An environment was taken: the script has started (even if it then failed).
  bool started() const { return started_; }
  // The rule of both components' SetScript: a script chosen at run time is taken only before
  // any script started and when it was found; otherwise the refusal is logged.
  bool AcceptsManualScript(const std::shared_ptr<engine::TextAsset>& script) const;

  // The instance's member `name` looked up as Lua indexing does (metatables count); invalid
  // when it is not a function or there is no instance.
  engine::LuaFunction Find(std::string_view name) const;

  // Calls `fn` with the instance and `args`; nothing when `fn` is empty or the environment was
  // disposed. Throws LuaScriptError when the function raises.
  template <class... A>
  void Call(const engine::LuaFunction& fn, const A&... args) const {
    if (!fn.valid()) return;
    Check(fn.Call(returnScriptEnv, args...));
  }

  // Empties "OnDestroy" and "Start" and releases the private table.
  void Release();
  // The destruction step: calls "Delete" and "OnDestroy", then releases, also when one raises
  // (the failure still goes to the caller).
  void Destroy();

  engine::LuaRef scriptEnv;
  engine::LuaRef returnScriptEnv;
  engine::LuaFunction Awake, Start_, OnDestroy, ApplicationDidEnterBackground,
      ApplicationWillEnterForeground, OnApplicationFocus, OnEnable, OnDisable;

 private:
  static void Check(const engine::LuaResult& r);
  void Inject(const engine::LuaRef& table, const StartArgs& args) const;

  bool started_ = false;
  engine::LuaFunction index_;  // function(t, k) return t[k] end, in the same environment
};

}  // namespace mossbay
