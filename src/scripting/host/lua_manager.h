// The running mini-game's Lua owner: one environment bound to one game folder at a time,
// rebuilt when the scripts switch games. Lives below "Boot". Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/routine.h"
#include "engine/lua/lua_env.h"
#include "src/foundation/core/mono_singleton.h"
#include "src/scripting/api/script_api.h"
#include "src/scripting/host/lua_owner.h"

namespace mossbay {

class LuaManager : public MonoSingleton<LuaManager> {
 public:
  static constexpr const char* luaAssetbundleAssetName = "Lua";
  static constexpr const char* luaScriptsFolder = "LuaScripts";

  // The game folder the current environment was built for; "" after QuitGame.
  static std::string& CurrentGameFolder();
  // "GameMain.Start()" has run in the current environment.
  static bool& HasGameStart();
  // "Assets/Game/" + CurrentGameFolder + "/LuaScripts/".
  static std::string gamePathFolder();
  // Built-in resource folder of shared scripts, "LuaScripts/" by default.
  static std::string& frameworkPathFolder();

  // Creates the environment for the current game folder and starts GameMain.
  void Init() override;
  // A new environment with this owner's loader; HasGameStart false.
  void InitLuaEnv();
  // Requires CommonMain and binds the per-frame globals.
  void OnInit();
  // Requires GameMain and runs "GameMain.Start()".
  void StartGame();
  // require of `name` (a module name is data: it never becomes code).
  void LoadScript(const std::string& name);
  // Forgets the loaded module, then LoadScript.
  void ReloadScript(const std::string& name);
  void SafeDoString(const std::string& scriptContent, bool isLoggingError = false);
  // The current environment or null; the pointer stays safe after a dispose.
  std::shared_ptr<engine::LuaEnv> GetLuaEnv() const { return owner_.env(); }
  // Asked for from inside a call into the environment (or a second time in a frame), it runs at
  // the next frame step; restarts in several frames running are refused as a loop.
  void Restart();
  // Run as a routine: rebuilds the environment when the game folder changed.
  engine::Routine RestartGame();
  void QuitGame();
  // Asked for from inside a call into the environment, it waits for the next frame step.
  void Dispose() override;
  void StartHotfix(bool restart) { (void)restart; }
  void StopHotfix() {}

  // The mini-game module search; `path` goes out as the chunk's name.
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

  LuaOwner owner_{std::string(kMiniGameEnvironment)};
};

}  // namespace mossbay
