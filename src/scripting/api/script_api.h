// Installs the host types scripts use into one Lua environment.
//
// Naming: each type is a global table of its own name (ORVEL.Extensions nests); members keep
// the host's names and case. Engine objects (scene objects, components, the application and
// manager objects) are handles: statics on the table (`GameManager.Instance()`), methods with
// ':' (`gm:StartGame("game001")`), properties as fields (`obj.name`, `t.position`). Host
// static state that scripts read and write is a field of its table (`QZSound2D.Mute = true`,
// `QZUtils.interstitialSource`). Frame readings are functions (`Time.DeltaTime()`).
// Vectors and colours cross as tables {x, y, z} / {r, g, b, a}; touches, rectangles and
// catalogue records as plain tables; enumerations as numbers, with tables of their names
// (`TouchPhase.Began`, `QZApplication.MoreGameEvent.Close`). Indexes are 0-based where the host
// counts (children, touches); lists are Lua arrays. Missing optional arguments take the host's
// defaults; "no answer" is nil.
//
// Events are tables of two functions: `local h = QZUtils.OnInterstitialStop.Add(fn)` subscribes
// and answers a handle, `QZUtils.OnInterstitialStop.Remove(h)` ends it (true when it was one).
// Events of objects are read from the handle: `app.onApplicationDidEnterBackground.Add(fn)`.
// `fn` receives the event's arguments. After the environment is disposed, subscriptions do
// nothing and drop themselves when next raised.
//
// Log: print writes info lines; Log.Info/Warning/Error(...) write at their level.
//
// The environment must stay where it is (not be moved) while it lives: routines started from
// scripts are made through it.
#pragma once

#include <string_view>

#include "engine/lua/lua_env.h"

namespace mossbay {

// The running mini-game's environment has this name. It gets the mini-games' surface only:
// nothing that runs code in the main app's environment or restarts it, and catalogue and
// state records read-only. Where code and content load from is read-only to every script.
inline constexpr std::string_view kMiniGameEnvironment = "LuaManager";
inline bool IsMiniGameEnvironment(const engine::LuaEnv& env) {
  return env.name() == kMiniGameEnvironment;
}

void InstallScriptApi(engine::LuaEnv& env);

}  // namespace mossbay
