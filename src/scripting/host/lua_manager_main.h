// The main app's Lua owner: the catalogue, the panels and every main-app screen run in its
// environment. Started once at creation, rebuilt only by Restart. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/lua/lua_env.h"
#include "src/foundation/core/mono_singleton.h"
#include "src/scripting/host/lua_owner.h"

namespace mossbay {

class LuaManagerMain : public MonoSingleton<LuaManagerMain> {
 public:
  static constexpr const char* luaAssetbundleAssetName = "Lua";
  static constexpr const char* luaScriptsFolder = "LuaScripts";

  // Built-in resource folder of shared scripts, "LuaScripts/" by default.
  static std::string& frameworkPathFolder();
  // Main-app package folder of scripts, "Assets/MainApp/LuaScripts/" by default.
  static std::string& containerPathFolder();

  // Set once CommonMain has been required and the ticks bound; cleared by Dispose.
  bool isInit = false;
  bool HasGameStart() const { return hasGameStart_; }

  void Init() override;
  void InitLuaEnv();
  // Once per environment: requires CommonMain and binds the per-frame globals.
  void OnInit();
  void StartGame();
  void LoadScript(const std::string& name);
  void ReloadScript(const std::string& name);
  void SafeDoString(const std::string& scriptContent, bool isLoggingError = false);
  std::shared_ptr<engine::LuaEnv> GetLuaEnv() const { return owner_.env(); }
  // Both wait for the next frame step when asked for from inside a call into the environment;
  // restarts also run at most once a frame and are refused when they loop.
  void Restart();
  void Dispose() override;
  void StartHotfix(bool restart) { (void)restart; }
  void StopHotfix() {}

  // The main-app module search; `path` goes out as the chunk's name.
  static std::optional<std::string> CustomLoader(const std::string& name, std::string& path);

 public:
  // Engine hooks.
  void OnCreate() override;
  void OnUpdate() override;
  void OnQuit() override;
  void OnDestroy() override;

 private:
  friend class LuaOwner;  // its frame step applies a deferred dispose
  void RestartNow();
  void DisposeNow();

  LuaOwner owner_{"LuaManagerMain"};
  bool hasGameStart_ = false;
};

}  // namespace mossbay
