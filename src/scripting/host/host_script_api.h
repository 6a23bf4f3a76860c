// The Lua owners as scripts see them: `LuaManager` (the mini-game owner, created on its first
// `Instance()`), `LuaManagerMain` and `GameCommonManager`. Installed beside the script API.
#pragma once

#include "engine/lua/lua_env.h"

namespace mossbay {

void InstallHostScriptApi(engine::LuaEnv& env);
// LuaBehaviour and LuaBehaviourMain; part of InstallHostScriptApi.
void InstallBehaviourScriptApi(engine::LuaEnv& env);

}  // namespace mossbay
