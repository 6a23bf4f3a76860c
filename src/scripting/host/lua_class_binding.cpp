/*
 * Turns a Lua class script into a live instance and calls its functions. Start runs the script in
 * a private table, takes the class table it returns, calls that table's New, and reads the
 * lifecycle functions from the result. returnScriptEnv holds first the class and then the
 * instance, and Find always searches whichever is there, so the order of steps in Start matters.
 * Destroy makes the last calls and then releases references.
 */
#include "src/scripting/host/lua_class_binding.h"

#include "engine/lua/lua_convert.h"

namespace mossbay {
namespace {

// Gives an empty reference when there is no first value or it is of another kind, such as a
// number.
engine::LuaRef FirstRef(const engine::LuaResult& r) {
  if (r.values.empty()) return {};
  const auto* ref = std::get_if<engine::LuaRef>(&r.values[0]);
  return ref ? *ref : engine::LuaRef();
}

// A private table whose metatable sends reads to the global table; writes stay in it.
engine::LuaRef NewPrivateTable(engine::LuaEnv& env) {
  lua_State* L = env.state();
  if (!L) return {};
  lua_newtable(L);
  lua_newtable(L);
  lua_pushglobaltable(L);
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
  // The reference keeps the table alive, so the pop can restore the stack to its earlier height.
  engine::LuaRef table = engine::LuaRef::FromStack(L, -1);
  lua_pop(L, 1);
  return table;
}

}  // namespace

void LuaClassBinding::Check(const engine::LuaResult& r) {
  // A call into a disposed environment counts as done, not as a script failure.
  if (r.ok || r.disposed) return;
  throw LuaScriptError(r.error + "\n" + r.traceback);
}

void LuaClassBinding::Inject(const engine::LuaRef& table, const StartArgs& args) const {
  lua_State* L = args.env->state();
  if (!L || !table.IsTable()) return;
  // Set before the records, so a record named "this" would replace the component.
  table.Set("this", engine::Ref<engine::Object>(args.self));
  for (const InjectionList* list : args.injections) {
    if (!list) continue;
    for (const std::shared_ptr<Injection>& record : *list) {
      if (!record) continue;
      table.Push(L);
      lua_pushlstring(L, record->name.data(), record->name.size());
      engine::LuaConvert<std::shared_ptr<Injection>>::Push(L, record);
      // With the value at -1 and the key at -2, the table is at -3. The raw write stores the
      // record in the table itself and runs no __newindex of a class metatable.
      lua_rawset(L, -3);
      lua_pop(L, 1);
    }
  }
}

void LuaClassBinding::Start(const StartArgs& args) {
  // Set ahead of the checks, so a start that returns early or throws still blocks a later manual
  // script.
  started_ = true;
  if (!args.env || !args.env->alive() || !args.script) return;
  engine::LuaEnv& env = *args.env;
  // Plain Lua indexing follows __index, so Find also sees methods an instance inherits from its
  // class.
  index_ = engine::LuaFunction(
      FirstRef(env.Run("return function(t, k) return t[k] end", "=LuaBehaviour")));

  scriptEnv = NewPrivateTable(env);
  // Injected before the run, so the script's top-level code can already read "this" and the
  // records.
  Inject(scriptEnv, args);

  engine::LuaResult ran = env.Run(args.script->text(), args.script->name(), scriptEnv);
  Check(ran);
  // A script that returns nothing is accepted: no instance is made and the functions stay empty.
  if (ran.values.empty()) return;
  returnScriptEnv = FirstRef(ran);
  if (!returnScriptEnv.IsTable())
    throw LuaScriptError("class script " + args.script->name() + " did not return a table");
  // Find still searches the class table here; the next assignment replaces it with the instance.
  engine::LuaFunction create = Find("New");
  if (!create.valid())
    throw LuaScriptError("class script " + args.script->name() + " has no function New");
  engine::LuaResult made = create.Call();
  Check(made);
  returnScriptEnv = FirstRef(made);
  if (!returnScriptEnv.IsTable())
    throw LuaScriptError("New of " + args.script->name() + " did not return a table");
  // The instance is a different table from the private one, so it needs its own entries. New has
  // already run and could not read them from the instance.
  Inject(returnScriptEnv, args);

  Awake = Find("Awake");
  Start_ = Find("Start");
  OnDestroy = Find("OnDestroy");
  ApplicationDidEnterBackground = Find("ApplicationDidEnterBackground");
  ApplicationWillEnterForeground = Find("ApplicationWillEnterForeground");
  OnApplicationFocus = Find("OnApplicationFocus");
  if (args.bindEnableDisable) {
    OnEnable = Find("OnEnable");
    OnDisable = Find("OnDisable");
  }
}

engine::LuaFunction LuaClassBinding::Find(std::string_view name) const {
  if (!index_.valid() || !returnScriptEnv.IsTable()) return {};
  engine::LuaResult r = index_.Call(returnScriptEnv, std::string(name));
  // An error raised during the lookup, for example by an __index function, is treated as a missing
  // member.
  if (!r.ok) return {};
  return engine::LuaFunction(FirstRef(r));
}

void LuaClassBinding::Release() {
  OnDestroy = {};
  Start_ = {};
  scriptEnv = {};
}

void LuaClassBinding::Destroy() {
  try {
    // Delete is looked up now, while OnDestroy was bound at the start. If Delete raises, OnDestroy
    // is not called.
    Call(Find("Delete"));
    Call(OnDestroy);
  } catch (...) {
    Release();
    throw;
  }
  Release();
}

bool LuaClassBinding::AcceptsManualScript(const std::shared_ptr<engine::TextAsset>& script) const {
  if (started_) {
    engine::Log::Error("the script was setup!Don't set again");
    return false;
  }
  if (!script) {
    engine::Log::Error("your script path is error!please check filepath!");
    return false;
  }
  return true;
}

}  // namespace mossbay
