/*
 * Takes a LuaOwner through the life of the main app's environment: create it, require CommonMain
 * and bind the ticks, then start GameMain. Init and RestartNow both take these steps in that
 * order, as each one works on what the step before left behind. The engine hooks hand frames, quit
 * and destruction to the owner, which calls back into DisposeNow or Restart for work put off from
 * inside a Lua call.
 */
#include "src/scripting/host/lua_manager_main.h"

#include "engine/core/engine.h"
#include "src/scripting/host/lua_env_starter.h"
#include "src/scripting/host/lua_script_runner.h"

namespace mossbay {
namespace {

struct ClassState {
  std::string frameworkPathFolder = "LuaScripts/";
  std::string containerPathFolder = "Assets/MainApp/LuaScripts/";
};

ClassState& Statics() {
  return engine::StaticReset::Hold([] { return ClassState{}; });
}

}  // namespace

std::string& LuaManagerMain::frameworkPathFolder() {
  return Statics().frameworkPathFolder;
}
std::string& LuaManagerMain::containerPathFolder() {
  return Statics().containerPathFolder;
}

void LuaManagerMain::OnCreate() {
  // The installer reaches only environments created after it is registered, so this has to come
  // before InitLuaEnv runs.
  LuaEnvStarter::Spawn();
  MonoSingleton<LuaManagerMain>::OnCreate();
}

void LuaManagerMain::Init() {
  InitLuaEnv();
  OnInit();
  StartGame();
  // The lambda reads hasGameStart_ at each scene load, so this one subscription goes on working
  // across restarts.
  owner_.SubscribeSceneLoaded([this] { return hasGameStart_; });
}

void LuaManagerMain::InitLuaEnv() {
  owner_.Create(&LuaManagerMain::CustomLoader);
  hasGameStart_ = false;
}

void LuaManagerMain::OnInit() {
  if (!owner_.get() || isInit) return;
  owner_.RequireCommonAndBind(sceneObject());
  isInit = true;
}

void LuaManagerMain::StartGame() {
  if (!owner_.get()) return;
  // Logged, as CommonMain's: the message names the chunk and line that failed.
  SafeDoString("require 'GameMain'", true);
  SafeDoString("GameMain.Start()", true);
  hasGameStart_ = true;
}

void LuaManagerMain::LoadScript(const std::string& name) {
  SafeDoWithArg(owner_.get(), "require((...))", name, false);
}

void LuaManagerMain::ReloadScript(const std::string& name) {
  // Lua's require returns the cached value while package.loaded has an entry; clearing it makes
  // LoadScript search for and run the module again.
  SafeDoWithArg(owner_.get(), "package.loaded[(...)] = nil", name, false);
  LoadScript(name);
}

void LuaManagerMain::SafeDoString(const std::string& scriptContent, bool isLoggingError) {
  mossbay::SafeDoString(owner_.get(), scriptContent, isLoggingError);
}

void LuaManagerMain::Restart() {
  if (owner_.BeginRestart()) RestartNow();
}

void LuaManagerMain::RestartNow() {
  DisposeNow();
  InitLuaEnv();
  OnInit();
  if (LuaUpdater* updater = owner_.updater(); updater && owner_.get()) {
    updater->Restart(*owner_.get());
  }
  StartGame();
}

void LuaManagerMain::Dispose() {
  if (owner_.BeginDispose()) DisposeNow();
}

void LuaManagerMain::DisposeNow() {
  // Without this, OnInit would return early after a restart and the new environment would get
  // neither CommonMain nor its ticks.
  isInit = false;
  owner_.Dispose();
}

void LuaManagerMain::OnUpdate() {
  owner_.FrameStep(*this);
}

void LuaManagerMain::OnQuit() {
  owner_.Quit(hasGameStart_);
}

void LuaManagerMain::OnDestroy() {
  owner_.UnsubscribeSceneLoaded();
  MonoSingleton<LuaManagerMain>::OnDestroy();
}

}  // namespace mossbay
