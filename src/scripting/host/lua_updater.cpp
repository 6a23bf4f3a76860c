#include "src/scripting/host/lua_updater.h"

#include "engine/core/time.h"

namespace mossbay {

void LuaUpdater::OnInit(engine::LuaEnv& environment) {
  Bind(environment);
}
void LuaUpdater::Restart(engine::LuaEnv& environment) {
  Bind(environment);
}

void LuaUpdater::Bind(engine::LuaEnv& environment) {
  luaUpdate = environment.GetFunction("Update");
  luaLateUpdate = environment.GetFunction("LateUpdate");
  luaFixedUpdate = environment.GetFunction("FixedUpdate");
}

void LuaUpdater::OnDispose() {
  luaUpdate = {};
  luaLateUpdate = {};
  luaFixedUpdate = {};
}

// A failure is logged with its prefix; the next frame calls again. A missing global is skipped.
void LuaUpdater::OnUpdate() {
  luaUpdate.CallFrame("luaUpdate err : ", engine::Time::DeltaTime(),
                      engine::Time::UnscaledDeltaTime());
}

void LuaUpdater::OnLateUpdate() {
  luaLateUpdate.CallFrame("luaLateUpdate err : ");
}

void LuaUpdater::OnFixedStep() {
  luaFixedUpdate.CallFrame("luaFixedUpdate err : ", engine::Time::FixedDeltaTime());
}

}  // namespace mossbay
