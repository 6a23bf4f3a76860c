#include "src/scripting/host/lua_updater.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace mossbay {
namespace {

// A failure is logged with its prefix; the next frame calls again.
void Report(const engine::LuaResult& r, const char* prefix) {
  if (r.ok || r.disposed) return;
  engine::Log::Error(std::string(prefix) + r.error + "\n" + r.traceback);
}

}  // namespace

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

void LuaUpdater::OnUpdate() {
  if (!luaUpdate.valid()) return;
  Report(luaUpdate.Invoke(engine::Time::DeltaTime(), engine::Time::UnscaledDeltaTime()),
         "luaUpdate err : ");
}

void LuaUpdater::OnLateUpdate() {
  if (!luaLateUpdate.valid()) return;
  Report(luaLateUpdate.Invoke(), "luaLateUpdate err : ");
}

void LuaUpdater::OnFixedStep() {
  if (!luaFixedUpdate.valid()) return;
  Report(luaFixedUpdate.Invoke(engine::Time::FixedDeltaTime()), "luaFixedUpdate err : ");
}

}  // namespace mossbay
