/*
 * Tells the engine's type registry about the scripting components and their data: the name of each
 * type, its base, and the fields and messages it can be reached by. It also links the play-time
 * accountant to the mini-game owner, so that the accountant needs no knowledge of Lua. One call to
 * RegisterScriptingTypes does all of it.
 */
#include "src/scripting/host/scripting_types.h"

#include "engine/core/type_registry.h"
#include "src/scripting/host/game_common_manager.h"
#include "src/scripting/host/injection.h"
#include "src/scripting/host/lua_behaviour.h"
#include "src/scripting/host/lua_behaviour_main.h"
#include "src/scripting/host/lua_behaviour_messages.h"
#include "src/scripting/host/lua_env_starter.h"
#include "src/scripting/host/lua_manager.h"
#include "src/scripting/host/lua_manager_main.h"
#include "src/scripting/host/lua_updater.h"
#include "src/services/analytics/qv_utils.h"

namespace mossbay {
namespace {

// Registers T with LuaBehaviourMessageBase as its base. The `template` keyword is required because
// the type Register returns depends on T; without it the compiler would read the `<` after Base as
// a comparison.
template <class T>
void RegisterForwarder(const char* name) {
  engine::Types::Register<T>(name).template Base<LuaBehaviourMessageBase>();
}

}  // namespace

void RegisterScriptingTypes() {
  // Every game start runs the play-time accountant's snippet in the mini-game environment.
  QVUtils::SetSnippetRunner([](const std::string& snippet) {
    // The owner is looked up at each call, not captured, so the runner never holds on to one that
    // is gone. Without an owner the snippet is dropped, and a failing snippet is not logged, since
    // isLoggingError defaults to false.
    if (LuaManager* lua = LuaManager::Instance()) lua->SafeDoString(snippet);
  });
  // Plain data, so unlike the components it names no base. Each string is the registered name and
  // the member pointer says where the value lives; renaming a member in C++ does not change the
  // string.
  engine::Types::Register<Injection>("Injection")
      .Field("remark", &Injection::remark)
      .Field("name", &Injection::name)
      .Field("valueType", &Injection::valueType)
      .Field("objValue", &Injection::objValue)
      .Field("listObjValue", &Injection::listObjValue)
      .Field("strValue", &Injection::strValue)
      .Field("intValue", &Injection::intValue)
      .Field("floatValue", &Injection::floatValue)
      .Field("vec2Value", &Injection::vec2Value)
      .Field("vec3Value", &Injection::vec3Value)
      .Field("listStrValue", &Injection::listStrValue)
      .Field("atlasValue", &Injection::atlasValue)
      .Field("aniCurve", &Injection::aniCurve);
  engine::Types::Register<SceneInjections>("SceneInjections")
      .Base<engine::Behaviour>()
      .Field("variables", &SceneInjections::variables);

  // The message name need not match the method: "AnimationCallback" arrives at OnAnimationMessage.
  engine::Types::Register<LuaBehaviour>("LuaBehaviour")
      .Base<engine::Behaviour>()
      .Field("luaScript", &LuaBehaviour::luaScript)
      .Field("sceneInjections", &LuaBehaviour::sceneInjections)
      .Field("injections", &LuaBehaviour::injections)
      .Message("ApplicationDidEnterBackground", &LuaBehaviour::ApplicationDidEnterBackground)
      .Message("ApplicationWillEnterForeground", &LuaBehaviour::ApplicationWillEnterForeground)
      .Message("AnimationCallback", &LuaBehaviour::OnAnimationMessage);
  // Differs from LuaBehaviour in two ways: it has no sceneInjections field, and it answers
  // "Native_Callback" where the other answers "AnimationCallback".
  engine::Types::Register<LuaBehaviourMain>("LuaBehaviourMain")
      .Base<engine::Behaviour>()
      .Field("luaScript", &LuaBehaviourMain::luaScript)
      .Field("injections", &LuaBehaviourMain::injections)
      .Message("ApplicationDidEnterBackground", &LuaBehaviourMain::ApplicationDidEnterBackground)
      .Message("ApplicationWillEnterForeground", &LuaBehaviourMain::ApplicationWillEnterForeground)
      .Message("Native_Callback", &LuaBehaviourMain::OnNativeCallback);

  // The forwarders name this type as their base, so their registered chain reaches
  // engine::Behaviour through it.
  engine::Types::Register<LuaBehaviourMessageBase>("LuaBehaviourMessageBase")
      .Base<engine::Behaviour>();
  RegisterForwarder<LuaTriggerBehaviour>("LuaTriggerBehaviour");
  RegisterForwarder<LuaTriggerBehaviour2D>("LuaTriggerBehaviour2D");
  RegisterForwarder<LuaCollisionBehaviour>("LuaCollisionBehaviour");
  RegisterForwarder<LuaCollisionBehaviour2D>("LuaCollisionBehaviour2D");
  RegisterForwarder<LuaCollisionStayBehaviour>("LuaCollisionStayBehaviour");
  RegisterForwarder<LuaCollisionStayBehaviour2D>("LuaCollisionStayBehaviour2D");

  // From here on only a name and a base are registered. The updater's three Lua functions, though
  // public members, are left out of the registry: they are bound at run time from an environment.
  engine::Types::Register<LuaUpdater>("LuaUpdater").Base<engine::Behaviour>();
  engine::Types::Register<LuaEnvStarter>("LuaEnvStarter").Base<engine::Behaviour>();
  engine::Types::Register<LuaManager>("LuaManager").Base<engine::Behaviour>();
  engine::Types::Register<LuaManagerMain>("LuaManagerMain").Base<engine::Behaviour>();
  engine::Types::Register<GameCommonManager>("GameCommonManager").Base<engine::Behaviour>();
}

}  // namespace mossbay
