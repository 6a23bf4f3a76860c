#include "src/scripting/host/host_script_api.h"

#include <string>

#include "src/scripting/api/api_support.h"
#include "src/scripting/api/script_api.h"
#include "src/scripting/host/game_common_manager.h"
#include "src/scripting/host/lua_manager.h"
#include "src/scripting/host/lua_manager_main.h"

namespace mossbay {
namespace {

using engine::LuaSig;
using S = std::string;
using script_api::Arg;
using script_api::Opt;
using script_api::Push;

// What GetLuaEnv answers: an opaque handle that names the environment and tells whether it
// lives. It holds no way into the environment.
struct LuaEnvHandle {
  std::weak_ptr<engine::LuaEnv> env;
};

void InstallLuaEnvHandle(engine::LuaEnv& env) {
  env.ExposeRecord<LuaEnvHandle>("LuaEnv")
      .Property("name",
                [](LuaEnvHandle* h) {
                  auto e = h->env.lock();
                  return e ? e->name() : S();
                })
      .Property("alive", [](LuaEnvHandle* h) {
        auto e = h->env.lock();
        return e && e->alive();
      });
}

std::shared_ptr<LuaEnvHandle> HandleOf(const std::shared_ptr<engine::LuaEnv>& env) {
  if (!env) return nullptr;
  return std::make_shared<LuaEnvHandle>(LuaEnvHandle{env});
}

// The start sequence and lifetime calls of an owner. `Self` checks the object (and, for the
// main app's owner, that the caller runs in the main app's environment).
template <class M, class Self>
void LifecycleMembers(engine::LuaTypeBuilder<M>& type, Self self) {
  auto call = [self](void (M::*fn)()) {
    return [self, fn](lua_State* L) {
      (self(L)->*fn)();
      return 0;
    };
  };
  type.Method("Init", call(&M::Init), LuaSig("()"))
      .Method("InitLuaEnv", call(&M::InitLuaEnv), LuaSig("()"))
      .Method("OnInit", call(&M::OnInit), LuaSig("()"))
      .Method("StartGame", call(&M::StartGame), LuaSig("()"))
      .Method("Dispose", call(&M::Dispose), LuaSig("()"))
      .Method(
          "GetLuaEnv", [self](lua_State* L) { return Push(L, HandleOf(self(L)->GetLuaEnv())); },
          LuaSig("() -> LuaEnv?"));
}

template <class M>
M* Checked(lua_State* L) {
  M* m = Arg<M*>(L, 1);
  if (!m) throw engine::LuaArgError("method called without its object (use ':')");
  return m;
}

LuaManagerMain* MainCaller(lua_State* L) {
  LuaManagerMain* m = Checked<LuaManagerMain>(L);
  const std::shared_ptr<engine::LuaEnv> env = m->GetLuaEnv();
  if (!env || !env->Owns(L))
    throw engine::LuaArgError("this LuaManagerMain call is for the main app's own scripts");
  return m;
}

// The operations both owners share.
template <class M>
void OwnerMembers(engine::LuaTypeBuilder<M>& type) {
  type.Function("Instance", [] { return M::Instance(); });
  type.Method("StartHotfix", [](M* m, bool restart) { m->StartHotfix(restart); })
      .Method("StopHotfix", [](M* m) { m->StopHotfix(); });
}

// The operations that run code in the owner's environment or rebuild it.
template <class M>
void OwnerCodeMembers(engine::LuaTypeBuilder<M>& type) {
  type.Method("LoadScript", [](M* m, const S& name) { m->LoadScript(name); })
      .Method("ReloadScript", [](M* m, const S& name) { m->ReloadScript(name); })
      .Method(
          "SafeDoString",
          [](lua_State* L) -> int {
            M* m = Arg<M*>(L, 1);
            if (!m) throw engine::LuaArgError("method called without its object (use ':')");
            m->SafeDoString(Arg<S>(L, 2), Opt<bool>(L, 3, false));
            return 0;
          },
          LuaSig("(scriptContent: string, isLoggingError?: boolean)"))
      .Method("Restart", [](M* m) { m->Restart(); });
}

void InstallLuaManager(engine::LuaEnv& env) {
  auto type = env.ExposeType<LuaManager>("LuaManager");
  OwnerMembers(type);
  LifecycleMembers(type, &Checked<LuaManager>);
  OwnerCodeMembers(type);
  // The switch runs on the owner's own object, which lives for the whole run; the call answers
  // the routine's id (0 when it could not start).
  type.Method("RestartGame",
              [](LuaManager* m) {
                return static_cast<std::int64_t>(m->StartRoutine(m->RestartGame()));
              })
      .Method("QuitGame", [](LuaManager* m) { m->QuitGame(); });
  type.Value("luaAssetbundleAssetName", S(LuaManager::luaAssetbundleAssetName))
      .Value("luaScriptsFolder", S(LuaManager::luaScriptsFolder));
  script_api::StaticProperties()
      .Add<S>("CurrentGameFolder", [] { return LuaManager::CurrentGameFolder(); })
      .Add<bool>("HasGameStart", [] { return LuaManager::HasGameStart(); })
      .Add<S>("gamePathFolder", [] { return LuaManager::gamePathFolder(); })
      // Where code loads from is read-only to scripts.
      .Add<S>("frameworkPathFolder", [] { return LuaManager::frameworkPathFolder(); })
      .Install(env, "LuaManager");
}

void InstallLuaManagerMain(engine::LuaEnv& env) {
  auto type = env.ExposeType<LuaManagerMain>("LuaManagerMain");
  OwnerMembers(type);
  LifecycleMembers(type, &MainCaller);
  // A mini-game can neither run code in the main app's environment nor rebuild it.
  if (!IsMiniGameEnvironment(env)) OwnerCodeMembers(type);
  type.Property("isInit", [](LuaManagerMain* m) { return m->isInit; })
      .Property("HasGameStart", [](LuaManagerMain* m) { return m->HasGameStart(); });
  type.Value("luaAssetbundleAssetName", S(LuaManagerMain::luaAssetbundleAssetName))
      .Value("luaScriptsFolder", S(LuaManagerMain::luaScriptsFolder));
  script_api::StaticProperties()
      .Add<S>("frameworkPathFolder", [] { return LuaManagerMain::frameworkPathFolder(); })
      .Add<S>("containerPathFolder", [] { return LuaManagerMain::containerPathFolder(); })
      .Install(env, "LuaManagerMain");
}

void InstallGameCommonManager(engine::LuaEnv& env) {
  using G = GameCommonManager;
  auto type = env.ExposeType<G>("GameCommonManager");
  type.Method("InitGlobalCommon", [](G* g) { g->InitGlobalCommon(); })
      .Method("InitConfigCodeCommon", [](G* g) { g->InitConfigCodeCommon(); })
      .Method("InitHelperCommon", [](G* g) { g->InitHelperCommon(); })
      .Method("InitPageCommon", [](G* g) { g->InitPageCommon(); });
  type.Function("Instance", [] { return G::Instance(); });
}

}  // namespace

void InstallHostScriptApi(engine::LuaEnv& env) {
  InstallLuaEnvHandle(env);
  InstallBehaviourScriptApi(env);
  InstallLuaManager(env);
  InstallLuaManagerMain(env);
  InstallGameCommonManager(env);
}

}  // namespace mossbay
