/*
 * Runs fixed require statements through LuaManager's SafeDoString, so the shared modules load in
 * the mini-game's environment, whichever script asks. The four calls differ only in module path
 * and share RunInGame, which does nothing when Instance answers null.
 */
#include "src/scripting/host/game_common_manager.h"

#include "src/scripting/host/lua_manager.h"

namespace mossbay {
namespace {

void RunInGame(const char* code) {
  if (LuaManager* manager = LuaManager::Instance()) manager->SafeDoString(code, false);
}

}  // namespace

void GameCommonManager::InitGlobalCommon() {
  RunInGame("require 'Assets/MainApp/GameCommonLuaScripts/GlobalCommonRequire'");
}
void GameCommonManager::InitConfigCodeCommon() {
  RunInGame("require 'Assets/MainApp/GameCommonLuaScripts/ConfigCodeCommonRequire'");
}
void GameCommonManager::InitHelperCommon() {
  RunInGame("require 'Assets/MainApp/GameCommonLuaScripts/HelperCommonRequire'");
}
void GameCommonManager::InitPageCommon() {
  RunInGame("require 'Assets/MainApp/GameCommonLuaScripts/PageCommonRequire'");
}

}  // namespace mossbay
