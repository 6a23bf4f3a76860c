// The Lua components as scripts see them: `LuaBehaviour` (mini-game objects) and
// `LuaBehaviourMain` (main-app objects), with the class-script operations and fields.
//
// A main-app component belongs to the main app: only scripts running in the main app's
// environment reach its members; any other environment gets an error.
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "src/scripting/api/api_support.h"
#include "src/scripting/host/host_script_api.h"
#include "src/scripting/host/injection.h"
#include "src/scripting/host/lua_behaviour.h"
#include "src/scripting/host/lua_behaviour_main.h"
#include "src/scripting/host/lua_manager_main.h"

namespace mossbay {
namespace {

using engine::LuaSig;
using S = std::string;
using script_api::Arg;
using script_api::Push;

// The one way injection lists reach Lua, used for a component's own list and for the variables of
// SceneInjections.
int PushInjections(lua_State* L, const InjectionList& list) {
  return Push(L, list);
}

// The members both components share; `Self` checks the object and the caller.
template <class B, class Self>
void CommonMembers(engine::LuaTypeBuilder<B>& type, Self self) {
  // Each member here calls self(L) before it touches the component, and self throws when the
  // object or the caller is not acceptable. A member added without it would skip the main-app
  // check for LuaBehaviourMain.
  type.Method(
          "GetTable", [self](lua_State* L) { return Push(L, self(L)->GetTable()); },
          LuaSig("() -> table?"))
      .Method(
          "SetScript",
          [self](lua_State* L) {
            B* b = self(L);
            b->SetScript(Arg<S>(L, 2));
            return 0;
          },
          LuaSig("(assetname: string)"))
      .Method(
          "ApplicationDidEnterBackground",
          [self](lua_State* L) {
            self(L)->ApplicationDidEnterBackground();
            return 0;
          },
          LuaSig("()"))
      .Method(
          "ApplicationWillEnterForeground",
          [self](lua_State* L) {
            self(L)->ApplicationWillEnterForeground();
            return 0;
          },
          LuaSig("()"))
      .Property(
          "luaScript", [self](lua_State* L) { return Push(L, self(L)->luaScript); },
          [self](lua_State* L) {
            // The object is fetched in its own statement because C++17 evaluates the right side of
            // an assignment first. Written as one line, a bad value would be reported before the
            // object and caller were checked. Only the field is set here; SetScript is not called.
            B* b = self(L);
            b->luaScript = Arg<std::shared_ptr<engine::TextAsset>>(L, 2);
            return 0;
          },
          LuaSig("TextAsset?"))
      .Property(
          "injections", [self](lua_State* L) { return PushInjections(L, self(L)->injections); },
          LuaSig("Injection[]"))
      .Property(
          "isManualSetScript", [self](lua_State* L) { return Push(L, self(L)->isManualSetScript); },
          LuaSig("boolean"))
      .Property(
          "scriptEnv", [self](lua_State* L) { return Push(L, self(L)->scriptEnv()); },
          LuaSig("table?"))
      .Property(
          "returnScriptEnv", [self](lua_State* L) { return Push(L, self(L)->GetTable()); },
          LuaSig("table?"));
}

template <class B>
B* Checked(lua_State* L) {
  B* b = Arg<B*>(L, 1);
  // Catches calls such as b.SetScript("x"), where the dot leaves the component out of index 1.
  if (!b) throw engine::LuaArgError("method called without its object (use ':')");
  return b;
}

void InstallLuaBehaviour(engine::LuaEnv& env) {
  auto type = env.ExposeType<LuaBehaviour>("LuaBehaviour");
  // Checked looks only at the object, so scripts of any environment holding this type can use
  // these members.
  CommonMembers(type, &Checked<LuaBehaviour>);
  type.Method(
          "AnimationCallback",
          [](lua_State* L) {
            Checked<LuaBehaviour>(L)->AnimationCallback(Arg<S>(L, 2));
            return 0;
          },
          LuaSig("(luaMethod: string)"))
      .Property(
          "sceneInjections",
          [](lua_State* L) { return Push(L, Checked<LuaBehaviour>(L)->sceneInjections.get()); },
          [](lua_State* L) {
            // The component keeps an engine::Ref and does not own the SceneInjections, so the
            // getter can answer nil after that object is destroyed.
            LuaBehaviour* b = Checked<LuaBehaviour>(L);
            b->sceneInjections = engine::Ref<SceneInjections>(Arg<SceneInjections*>(L, 2));
            return 0;
          },
          LuaSig("SceneInjections?"));
  env.ExposeType<SceneInjections>("SceneInjections")
      .Property(
          "variables",
          [](lua_State* L) {
            SceneInjections* s = Arg<SceneInjections*>(L, 1);
            // Has its own check because the message in Checked advises ':', which does not apply
            // to reading a field.
            if (!s) throw engine::LuaArgError("field read without its object");
            return PushInjections(L, s->variables);
          },
          LuaSig("Injection[]"));
}

// Only the main app's own environment reaches a main-app component.
LuaBehaviourMain* MainCaller(lua_State* L) {
  LuaBehaviourMain* b = Checked<LuaBehaviourMain>(L);
  // The owner and its environment are looked up on each call and not cached, so an environment
  // that has been rebuilt is recognised at once.
  LuaManagerMain* owner = engine::FindFirstOfType<LuaManagerMain>();
  const std::shared_ptr<engine::LuaEnv> env = owner ? owner->GetLuaEnv() : nullptr;
  // Without an owner or an environment nobody gets through. When a mini-game script calls
  // b:GetTable(), the object passes Checked, but Owns(L) is false for its state, so the error
  // comes before GetTable runs.
  if (!env || !env->Owns(L))
    throw engine::LuaArgError("LuaBehaviourMain belongs to the main app's scripts");
  return b;
}

// The type is registered in whichever environment is passed in; the restriction is applied when a
// member is used, not here.
void InstallLuaBehaviourMain(engine::LuaEnv& env) {
  auto type = env.ExposeType<LuaBehaviourMain>("LuaBehaviourMain");
  CommonMembers(type, &MainCaller);
  type.Method(
      "Native_Callback",
      [](lua_State* L) {
        // This member is outside CommonMembers, so it has to call MainCaller itself to be
        // restricted like the rest.
        MainCaller(L)->Native_Callback(Arg<S>(L, 2));
        return 0;
      },
      LuaSig("(param: string)"));
}

}  // namespace

void InstallBehaviourScriptApi(engine::LuaEnv& env) {
  // Injection goes first because the types registered after it hand out lists of it.
  ExposeInjection(env);
  InstallLuaBehaviour(env);
  InstallLuaBehaviourMain(env);
}

}  // namespace mossbay
