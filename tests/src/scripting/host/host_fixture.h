// Engine world with the app's folders, the built-in "LuaEnvStarter" template and entry
// modules, and helpers to pack content, run Lua in an owner and build objects from documents.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/document.h"
#include "engine/lua/lua_env.h"
#include "src/content/bundles/asset_bundle_manager.h"
#include "src/content/bundles/asset_bundle_sub_game_manager.h"
#include "src/scripting/host/scripting_types.h"
#include "tests/src/content/core/content_fixture.h"
#include "tools/packer/pack_game.h"

namespace hosttest {

namespace fs = std::filesystem;

// CommonMain defines the per-frame globals; GameMain records what reaches it.
inline constexpr const char* kCommonMain =
    "frames = 0\nfunction Update(dt, udt) frames = frames + 1 end\n";
// The hooks leave globals for tests to read. `started` is a count, not a flag, so a second Start
// shows as 2; `levels` stays nil until the first level is reported.
inline constexpr const char* kGameMain = R"(GameMain = {}
function GameMain.Start() started = (started or 0) + 1 end
function GameMain.OnLevelWasLoaded(name) levels = levels or {}; levels[#levels + 1] = name end
function GameMain.OnApplicationQuit() quitting = true end
)";

// A test packs content with Ship if it needs any, starts the managers with Launch, then runs Lua
// with Eval or makes objects with Build. The small static readers turn a Lua value into a C++ one
// and give a marker value on a wrong type, where std::get would throw.
class HostTest : public testing_support::ContentTest {
 public:
  void SetUp() override {
    ContentTest::SetUp();
    mossbay::RegisterScriptingTypes();
    WriteFile(builtin / "LuaEnvStarter.template",
              R"({"objects": [{"id": 1, "name": "LuaEnvStarter",
                  "components": [{"id": 2, "type": "LuaEnvStarter"}]}]})");
    WriteFile(builtin / "LuaScripts/CommonMain.lua.txt", kCommonMain);
    WriteFile(builtin / "LuaScripts/GameMain.lua.txt", kGameMain);
  }

  // Packs a game from `files` (project path, text) into the shipped root.
  void Ship(const std::string& game, const std::vector<std::pair<std::string, std::string>>& files,
            const std::string& assetsFolder) {
    // A source folder for each game keeps the files of two shipped games apart.
    const fs::path source = temp.path() / ("source_" + game);
    for (const auto& [path, bytes] : files) WriteFile(source / path, bytes);
    // For game "g" this lists one package, "g/lua", holding assetsFolder. The strings are pasted
    // in unescaped, so they must not contain quotes or backslashes.
    const std::string map = R"({"game": ")" + game + R"(", "version": 1, "packages": [{"name": ")" +
                            game + R"(/lua", "assets": [")" + assetsFolder + R"("]}]})";
    std::string error;
    // A failed ASSERT leaves only this helper; the calling test goes on unless it checks
    // HasFatalFailure. The same holds for Launch.
    ASSERT_TRUE(mossbay::PackGameFromText(source, map, shipped / "AssetBundle", {}, &error))
        << error;
  }

  // Launches the main app's and the mini-game's bundle managers.
  void Launch(const std::string& game) {
    mossbay::AssetBundleManager* main = mossbay::AssetBundleManager::Instance();
    // The main manager has to be ready before the mini-game's one is relaunched below.
    ASSERT_TRUE(RunUntil([main] { return main->WaitForLaunch(); }));
    ASSERT_TRUE(main->IsReady());
    mossbay::AssetBundleSubGameManager* sub = mossbay::AssetBundleSubGameManager::Instance();
    sub->Relaunch(game);
    ASSERT_TRUE(RunUntil([sub] { return sub->WaitForLaunch(); }));
    ASSERT_TRUE(sub->IsReady());
  }

  // Checks `done` before each frame, so a condition that already holds costs no frame. The 1 ms
  // sleep gives work on other threads real time to finish: 600 frames wait at least 0.6 s.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last check, for a condition met during the final frame.
    return done();
  }

  // Runs `code` in `env` and answers its result values.
  static engine::LuaResult Eval(const std::shared_ptr<engine::LuaEnv>& env,
                                const std::string& code) {
    // A null env yields a default-constructed result with no values.
    if (!env) return {};
    return env->Run(code, "=test");
  }
  // Does not convert: a Lua float such as 1.0 also gives -999.
  static std::int64_t Int(const engine::LuaValue& v) {
    const auto* i = std::get_if<std::int64_t>(&v);
    return i ? *i : -999;
  }
  // Takes floats and integers alike, so 2 and 2.0 both give 2.
  static double Num(const engine::LuaValue& v) {
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    return -999;
  }
  // Stricter than Lua's own truth test: a number or string counts as false here, and so does nil.
  // EXPECT_FALSE(True(v)) therefore does not prove that v is a boolean.
  static bool True(const engine::LuaValue& v) {
    const auto* b = std::get_if<bool>(&v);
    return b && *b;
  }
  static bool Nil(const engine::LuaValue& v) { return std::holds_alternative<std::monostate>(v); }
  // Null when the value is no object reference. The pointer is not an owning one.
  static engine::Object* Obj(const engine::LuaValue& v) {
    const auto* r = std::get_if<engine::Ref<engine::Object>>(&v);
    return r ? r->get() : nullptr;
  }
  // The marker text tells a wrong type from an empty string.
  static std::string Str(const engine::LuaValue& v) {
    const auto* s = std::get_if<std::string>(&v);
    return s ? *s : std::string("<not a string>");
  }

  // Builds a document; {"asset": name} resolves to the text asset `scripts[name]`.
  engine::SceneObject* Build(const std::string& doc,
                             const std::map<std::string, std::string>& scripts) {
    // Captures the map by value, so the resolver does not depend on the caller's copy. The
    // requested type is ignored: each name resolves to a text asset or to null.
    auto resolve = [scripts](std::string_view path,
                             std::type_index) -> std::shared_ptr<engine::Object> {
      auto it = scripts.find(std::string(path));
      if (it == scripts.end()) return nullptr;
      auto asset = std::make_shared<engine::TextAsset>(it->second);
      asset->SetName(it->first);
      return asset;
    };
    std::string error;
    auto tmpl = engine::Template::Parse(doc, "test.template", resolve, &error);
    // Records the failure but carries on, so Build returns null on a bad document and callers must
    // check for it.
    EXPECT_TRUE(tmpl) << error;
    return tmpl ? engine::Instantiate(*tmpl) : nullptr;
  }
};

}  // namespace hosttest
