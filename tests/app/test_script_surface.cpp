// The script surface the host prints and writes for editors is the binding's own: every name it
// lists is there in an environment built as the owners build theirs, everything exposed is
// listed with its types, and the annotations file the build wrote is the same text.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "app/register_types.h"
#include "engine/lua/lua_env.h"
#include "src/scripting/host/lua_env_starter.h"
#include "tests/app/host_folder.h"
#include "tests/app/host_process.h"
#include "tests/support/engine_fixture.h"

namespace {

class ScriptSurface : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    mossbay::RegisterAppTypes();
    mossbay::LuaEnvStarter::InstallFactory();
    env = std::make_unique<engine::LuaEnv>("surface");
  }
  void TearDown() override {
    env.reset();
    EngineTest::TearDown();
  }

  // "key=type" for every raw key of the table at `path` ("" for the globals).
  std::set<std::string> RawKeys(const std::string& path) {
    engine::LuaResult made = env->Run(
        R"(return function(path)
             local t = _G
             for part in string.gmatch(path, "[^.]+") do t = rawget(t, part) end
             local out = {}
             for k, v in next, t do
               if type(k) == "string" then out[#out + 1] = k .. "=" .. type(v) end
             end
             return table.concat(out, "\n")
           end)",
        "=keys");
    engine::LuaFunction keys(std::get<engine::LuaRef>(made.values.at(0)));
    engine::LuaResult r = keys.Call(path);
    EXPECT_TRUE(r.ok) << path << ": " << r.error;
    std::set<std::string> out;
    std::istringstream lines(r.ok ? std::get<std::string>(r.values.at(0)) : "");
    for (std::string line; std::getline(lines, line);) out.insert(line);
    return out;
  }

  std::unique_ptr<engine::LuaEnv> env;
  apptest::ScratchFolder scratch;
};

TEST_F(ScriptSurface, ListsExactlyWhatTheBindingExposes) {
  const engine::LuaSurface& surface = env->surface();
  std::set<std::string> paths;
  for (const auto& t : surface.tables()) paths.insert(t.path);
  for (const auto& t : surface.tables()) {
    SCOPED_TRACE(t.path.empty() ? "globals" : t.path);
    const std::set<std::string> keys = RawKeys(t.path);
    auto holds = [&keys](const std::string& name) {
      for (const std::string& k : keys) {
        if (k.rfind(name + "=", 0) == 0) return true;
      }
      return false;
    };
    // Every listed function and value is there, with its types known.
    for (const auto& m : t.members) {
      EXPECT_TRUE(m.signature.known && m.known) << m.name << " has no types";
      if (m.kind == engine::LuaMember::Kind::Function) {
        EXPECT_TRUE(keys.count(m.name + "=function")) << m.name;
      }
      if (m.kind == engine::LuaMember::Kind::Value) {
        EXPECT_TRUE(holds(m.name)) << m.name;
      }
    }
    if (t.path.empty()) continue;  // the globals also hold the Lua libraries
    // Every function and nested table the table holds is listed.
    for (const std::string& key : keys) {
      const std::string name = key.substr(0, key.find('='));
      const std::string type = key.substr(key.find('=') + 1);
      if (type == "function") {
        const engine::LuaMember* m = t.Find(name);
        EXPECT_TRUE(m && m->kind == engine::LuaMember::Kind::Function) << name << " is not listed";
      } else if (type == "table") {
        EXPECT_TRUE(paths.count(t.path + "." + name)) << name << " is not listed";
      } else {
        EXPECT_TRUE(t.Find(name)) << name << " is not listed";
      }
    }
  }
  // The surface holds what this build exposes for the Lua components and routines.
  for (const char* line :
       {"class LuaBehaviour : Behaviour",
        "  method LuaBehaviour:AnimationCallback(luaMethod: string)",
        "  method LuaBehaviourMain:GetTable() -> table?", "  method LuaManager:InitLuaEnv()",
        "  method LuaManagerMain:GetLuaEnv() -> LuaEnv?",
        "  field LuaManagerMain.HasGameStart: boolean",
        "  field LuaManager.HasGameStart: boolean (read-only)",
        "  function CoroutineManager.Dispose()",
        "  function CoroutineRunner.WWWLoader(path: string, onSucceed: fun(request: WebRequest)) "
        "-> "
        "HostRoutine",
        "record MainAppStateInfo",
        "  function PreferenceStore.GetInt(key: string, defaultValue?: "
        "integer) -> integer",
        "  method WebRequest:WaitDone() -> Wait", "  function Scenes.Active() -> Scene?",
        "  function Application.Quit()"}) {
    EXPECT_NE(surface.Text().find(line), std::string::npos) << line;
  }
}

TEST_F(ScriptSurface, HostPrintsAndTheBuildWroteTheSameSurface) {
  apptest::ProcessResult api = apptest::RunProcess(MOSSBAY_BIN, {"--api"}, {}, scratch.path());
  ASSERT_TRUE(api.exited) << api.err;
  EXPECT_EQ(api.code, 0) << api.err;
  EXPECT_EQ(api.out, env->surface().Text());

  const std::string annotations = apptest::ReadAll(MOSSBAY_API_ANNOTATIONS);
  EXPECT_EQ(annotations, env->surface().Annotations())
      << MOSSBAY_API_ANNOTATIONS << " is not the surface of this build";
  engine::LuaEnv scratchEnv("annotations");
  engine::LuaResult loaded = scratchEnv.Run(annotations, "=mossbay_api.lua");
  EXPECT_TRUE(loaded.ok) << loaded.error;
}

}  // namespace
