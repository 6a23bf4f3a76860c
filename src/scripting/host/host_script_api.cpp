#include "src/scripting/host/host_script_api.h"

#include <string>

#include "src/scripting/api/api_support.h"
#include "src/scripting/api/script_api.h"
#include "src/scripting/host/game_common_manager.h"
#include "src/scripting/host/lua_manager.h"
#include "src/scripting/host/lua_manager_main.h"

namespace mossbay {
namespace {

using S = std::string;
using script_api::Arg;
using script_api::Opt;
using script_api::Push;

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
      .Method("SafeDoString",
              [](lua_State* L) -> int {
                M* m = Arg<M*>(L, 1);
                if (!m) throw engine::LuaArgError("method called without its object (use ':')");
                m->SafeDoString(Arg<S>(L, 2), Opt<bool>(L, 3, false));
                return 0;
              })
      .Method("Restart", [](M* m) { m->Restart(); });
}

void InstallLuaManager(engine::LuaEnv& env) {
  auto type = env.ExposeType<LuaManager>("LuaManager");
  OwnerMembers(type);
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
  // A mini-game can neither run code in the main app's environment nor rebuild it.
  if (!IsMiniGameEnvironment(env)) OwnerCodeMembers(type);
  type.Property("isInit", [](LuaManagerMain* m) { return m->isInit; })
      .Method("HasGameStart", [](LuaManagerMain* m) { return m->HasGameStart(); });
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
  InstallLuaManager(env);
  InstallLuaManagerMain(env);
  InstallGameCommonManager(env);
}

}  // namespace mossbay
