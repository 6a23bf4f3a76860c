// Calls the per-frame Lua globals "Update", "LateUpdate" and "FixedUpdate" of an owner's
// environment. The globals are read when bound; one defined later is never called.
#pragma once

#include "engine/core/component.h"
#include "engine/lua/lua_env.h"

namespace mossbay {

class LuaUpdater final : public engine::Behaviour {
 public:
  // (deltaTime, unscaledDeltaTime), (), (fixedDeltaTime); invalid when the global is nil.
  engine::LuaFunction luaUpdate;
  engine::LuaFunction luaLateUpdate;
  engine::LuaFunction luaFixedUpdate;

  // Both read the three globals from `environment`'s global table.
  void OnInit(engine::LuaEnv& environment);
  void Restart(engine::LuaEnv& environment);
  // Drops the three functions, so nothing refers to the environment any more.
  void OnDispose();

  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnFixedStep() override;

 private:
  void Bind(engine::LuaEnv& environment);
};

}  // namespace mossbay
