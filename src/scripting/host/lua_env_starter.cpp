/*
 * Gets the script API installers into the environment class's list, so that environments built
 * later carry both APIs. Spawn only instantiates the template; the component on it does the
 * registering from its creation hook. The start hook can then destroy the object, because the
 * installer lambda captures nothing and does not depend on the component.
 */
#include "src/scripting/host/lua_env_starter.h"

#include "engine/assets/resources.h"
#include "engine/core/document.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/lua/lua_env.h"
#include "src/scripting/api/script_api.h"
#include "src/scripting/host/host_script_api.h"

namespace mossbay {
namespace {

bool& Installed() {
  return engine::StaticReset::Hold([] { return bool{}; });
}

}  // namespace

void LuaEnvStarter::InstallFactory() {
  // The environment keeps a list of installers: adding the same one twice would run it twice.
  if (Installed()) return;
  Installed() = true;
  engine::LuaEnv::AddInstaller([](engine::LuaEnv& env) {
    InstallScriptApi(env);
    InstallHostScriptApi(env);
  });
}

void LuaEnvStarter::Spawn() {
  auto tmpl = engine::Resources::Load<engine::Template>(kTemplateName);
  if (!tmpl) {
    engine::Log::Error(std::string("Built-in template missing: ") + kTemplateName);
    return;
  }
  engine::Instantiate(*tmpl);
}

void LuaEnvStarter::OnCreate() {
  InstallFactory();
}

void LuaEnvStarter::OnStart() {
  engine::Destroy(sceneObject());
}

}  // namespace mossbay
