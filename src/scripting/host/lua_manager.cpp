#include "src/scripting/host/lua_manager.h"

#include "engine/core/log.h"
#include "src/content/bundles/asset_bundle_sub_game_manager.h"
#include "src/content/bundles/resources_manager.h"
#include "src/foundation/settings/setting_reader.h"
#include "src/scripting/host/lua_env_starter.h"
#include "src/scripting/host/lua_script_runner.h"

namespace mossbay {
namespace {

struct ClassState {
  std::string currentGameFolder;
  bool hasGameStart = false;
  std::string frameworkPathFolder = "LuaScripts/";
};

ClassState& Statics() {
  return engine::StaticReset::Hold([] { return ClassState{}; });
}

}  // namespace

std::string& LuaManager::CurrentGameFolder() {
  return Statics().currentGameFolder;
}
bool& LuaManager::HasGameStart() {
  return Statics().hasGameStart;
}
std::string& LuaManager::frameworkPathFolder() {
  return Statics().frameworkPathFolder;
}
std::string LuaManager::gamePathFolder() {
  return "Assets/Game/" + CurrentGameFolder() + "/LuaScripts/";
}

void LuaManager::OnCreate() {
  engine::Log::Error("--->");
  LuaEnvStarter::Spawn();
  MonoSingleton<LuaManager>::OnCreate();
}

void LuaManager::Init() {
  if (ResourcesManager::GAME_FOLDER().empty()) {
    std::shared_ptr<SettingAsset> setting = SettingReader::Asset();
    if (setting) ResourcesManager::SetGameFolderName(setting->GameName);
  }
  CurrentGameFolder() = ResourcesManager::GAME_FOLDER();
  InitLuaEnv();
  OnInit();
  StartGame();
  owner_.SubscribeSceneLoaded([] { return HasGameStart(); });
}

void LuaManager::InitLuaEnv() {
  owner_.Create(&LuaManager::CustomLoader);
  HasGameStart() = false;
}

void LuaManager::OnInit() {
  if (!owner_.get()) return;
  owner_.RequireCommonAndBind(sceneObject());
}

void LuaManager::StartGame() {
  if (!owner_.get()) return;
  // Logged, as CommonMain's: the message names the chunk and line that failed.
  SafeDoString("require 'GameMain'", true);
  SafeDoString("GameMain.Start()", true);
  HasGameStart() = true;
}

void LuaManager::LoadScript(const std::string& name) {
  SafeDoWithArg(owner_.get(), "require((...))", name, false);
}

void LuaManager::ReloadScript(const std::string& name) {
  SafeDoWithArg(owner_.get(), "package.loaded[(...)] = nil", name, false);
  LoadScript(name);
}

void LuaManager::SafeDoString(const std::string& scriptContent, bool isLoggingError) {
  mossbay::SafeDoString(owner_.get(), scriptContent, isLoggingError);
}

void LuaManager::Restart() {
  if (owner_.BeginRestart()) RestartNow();
}

void LuaManager::RestartNow() {
  DisposeNow();
  InitLuaEnv();
  OnInit();
  StartGame();
}

engine::Routine LuaManager::RestartGame() {
  engine::Ref<LuaManager> self(this);
  if (CurrentGameFolder() == ResourcesManager::GAME_FOLDER()) co_return;
  CurrentGameFolder() = ResourcesManager::GAME_FOLDER();
  // The old game's scene is still loaded: its behaviours get their disable and destroy hooks
  // in their own environment when the next scene replaces it, and only then is it disposed.
  owner_.Retire();
  HasGameStart() = false;
  co_await engine::WaitUntil([] {
    AssetBundleSubGameManager* sub = AssetBundleSubGameManager::Instance();
    return !sub || sub->WaitForLaunch();
  });
  // The routine may outlive the owner when it runs on another host.
  if (!self.usable()) co_return;
  InitLuaEnv();
  OnInit();
  StartGame();
}

void LuaManager::QuitGame() {
  CurrentGameFolder().clear();
}

void LuaManager::Dispose() {
  if (owner_.BeginDispose()) DisposeNow();
}

void LuaManager::DisposeNow() {
  owner_.Dispose();
  // Scripts poll this to know when a switched game is ready; a gone environment has not started.
  HasGameStart() = false;
}

void LuaManager::OnUpdate() {
  owner_.FrameStep(*this);
}

void LuaManager::OnQuit() {
  owner_.Quit(HasGameStart());
}

void LuaManager::OnDestroy() {
  owner_.UnsubscribeSceneLoaded();
  MonoSingleton<LuaManager>::OnDestroy();
}

}  // namespace mossbay
