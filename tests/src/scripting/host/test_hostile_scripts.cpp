// Mini-game scripts written to break the host: each case ends in a Lua error or a refusal, and
// the host goes on running frames.
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "src/content/bundles/resources_manager.h"
#include "src/foundation/routines/coroutine_manager.h"
#include "src/scripting/host/lua_manager.h"
#include "src/scripting/host/lua_manager_main.h"
#include "tests/src/scripting/host/host_fixture.h"

namespace mossbay {
namespace {

constexpr const char* kCommon = R"(frames = 0
function Update(dt, udt)
  frames = frames + 1
  if OnFrame then OnFrame(frames) end
end
)";

class HostileScripts : public hosttest::HostTest {
 public:
  void SetUp() override {
    HostTest::SetUp();
    engine::LuaEnv::SetDefaultLimits({std::size_t{16} << 20, 250});
    WriteFile(builtin / "LuaScripts/CommonMain.lua.txt", kCommon);
    WriteFile(builtin / "LuaScripts/spin.lua.txt", "while true do end");
    Ship("mainapp", {{"Assets/MainApp/LuaScripts/none.lua.txt", "return 1"}}, "Assets/MainApp");
    Ship("abc", {{"Assets/Game/abc/LuaScripts/none.lua.txt", "return 1"}}, "Assets/Game/abc");
    Launch("abc");
    ResourcesManager::SetGameFolderName("abc");
    CoroutineManager::Instance();
  }

  // The mini-game whose GameMain.Start runs `start`.
  std::shared_ptr<engine::LuaEnv> StartGame(const std::string& start) {
    WriteFile(builtin / "LuaScripts/GameMain.lua.txt",
              "GameMain = {}\nfunction GameMain.Start()\n" + start + "\nstarted = true\nend\n");
    engine::Resources::Collect();
    return LuaManager::Instance()->GetLuaEnv();
  }

  // The host still runs the mini-game's frames.
  void ExpectFramesGoOn() {
    auto env = LuaManager::Instance()->GetLuaEnv();
    ASSERT_TRUE(env && env->alive());
    const std::int64_t before = Int(env->GetGlobal("frames"));
    Frames(2);
    env = LuaManager::Instance()->GetLuaEnv();
    ASSERT_TRUE(env);
    EXPECT_GE(Int(env->GetGlobal("frames")), before == -999 ? 1 : before + 1);
  }
};

struct HostileCase {
  const char* name;
  const char* start;   // GameMain.Start's body
  int frames;          // frames to run before the checks
  const char* logged;  // a fragment the log must hold ("" for none)
};

const HostileCase kHostileCases[] = {
    {"LoopInStartUp", "while true do end", 1, ""},
    {"LoopInAModuleLoad", "require 'spin'", 1, ""},
    {"LoopInUpdate", "function OnFrame() while true do end end", 2, "luaUpdate err : "},
    {"LoopInARoutine", "CoroutineManager.DoAction(function() while true do end end)", 2,
     "time budget of 250 ms exceeded"},
    {"LoopInACallback", "CoroutineManager.QueueAction('q', function() while true do end end)", 2,
     "time budget of 250 ms exceeded"},
    // Large pieces reach the 16 MiB limit in a few steps, well inside the time budget on a
    // loaded machine under the sanitizers.
    {"MemoryInUpdate",
     "function OnFrame() local t = {} for i = 1, 64 do t[i] = ('x'):rep(6 << 20) .. i end end", 2,
     "not enough memory"},
    {"RestartLoopFromStartUp", "LuaManager.Instance():Restart()", 8,
     "restart refused, the environment restarted in 3 frames running"},
    {"RestartFromUpdate",
     "function OnFrame(n) if n == 1 then LuaManager.Instance():Restart() end end", 3, ""},
    {"RestartFromARoutine",
     "CoroutineManager.DoAction(function() LuaManager.Instance():Restart() end)", 3, ""},
    {"RestartFromACallback",
     "CoroutineManager.QueueAction('q', function() LuaManager.Instance():Restart() end)", 3, ""},
    {"SwitchFromUpdate",
     "first = Time.FrameCount() function OnFrame(n) if n == 1 and first < 3 then "
     "local m = LuaManager.Instance() m:QuitGame() m:RestartGame() end end",
     4, ""},
    {"RestartFromAFinaliser",
     "setmetatable({}, {__gc = function() LuaManager.Instance():Restart() end})", 101, ""},
};

class HostileCalls : public HostileScripts, public testing::WithParamInterface<HostileCase> {};

// Endless loops, memory and restarts in every kind of call the host makes into a mini-game.
TEST_P(HostileCalls, EndAndTheFramesGoOn) {
  const HostileCase& c = GetParam();
  StartGame(c.start);
  Frames(c.frames);
  if (*c.logged) {
    EXPECT_TRUE(Logged(c.logged)) << (lines.empty() ? std::string() : lines.back().text);
  }
  ExpectFramesGoOn();
}

INSTANTIATE_TEST_SUITE_P(Table, HostileCalls, testing::ValuesIn(kHostileCases),
                         [](const testing::TestParamInfo<HostileCase>& info) {
                           return std::string(info.param.name);
                         });

// Start-up restarts are deferred: each environment starts once, never inside another.
TEST_F(HostileScripts, RestartsRunOneAFrameAfterTheCallReturns) {
  auto first = StartGame(
      "restarts = (restarts or 0) + 1 LuaManager.Instance():Restart() "
      "depth = (depth or 0) + 1");
  EXPECT_TRUE(True(first->GetGlobal("started"))) << "the call went on after asking";
  Frames(1);
  auto second = LuaManager::Instance()->GetLuaEnv();
  EXPECT_NE(second, first);
  EXPECT_FALSE(first->alive());
  EXPECT_EQ(Int(second->GetGlobal("depth")), 1);
  Frames(10);
  EXPECT_EQ(CountLogged("restart refused"), 1);
  EXPECT_TRUE(LuaManager::HasGameStart());
}

// A method called with '.' names its type and method, for each way methods are bound.
TEST_F(HostileScripts, DotCallsAreLuaErrors) {
  auto env = StartGame("");
  const std::pair<const char*, const char*> cases[] = {
      {"LuaManager.Instance().QuitGame()", "bad self for LuaManager:QuitGame"},
      {"LuaManager.Instance().SafeDoString('x = 1')", "bad self for LuaManager:SafeDoString"},
      {"LuaManager.Instance().RestartGame(GameManager.Instance())",
       "bad self for LuaManager:RestartGame (LuaManager expected, got"},
      {"GameStateInfo.New('a').GetGameState()", "bad self for GameStateInfo:GetGameState"},
      {"CoroutineManager.DoAction()", "bad argument"},
  };
  for (const auto& [code, fragment] : cases) {
    engine::LuaResult r = Eval(env, code);
    EXPECT_FALSE(r.ok) << code;
    EXPECT_NE(r.error.find(fragment), std::string::npos) << code << ": " << r.error;
  }
  EXPECT_TRUE(Nil(env->GetGlobal("x")));
  ExpectFramesGoOn();
}

// A mini-game cannot run code in the main app, rebuild it, move where code and content load
// from, or change the catalogue's records.
TEST_F(HostileScripts, MiniGamesCannotReachTheMainAppOrOtherGames) {
  LuaManagerMain* main = LuaManagerMain::Instance();
  auto env = StartGame("");
  const char* reaches[] = {
      "LuaManagerMain.Instance():SafeDoString('leaked = true')",
      "LuaManagerMain.Instance():LoadScript('spin')",
      "LuaManagerMain.Instance():Restart()",
      "LuaManagerMain.frameworkPathFolder = '/elsewhere/'",
      "LuaManagerMain.containerPathFolder = '/elsewhere/'",
      "LuaManager.frameworkPathFolder = '/elsewhere/'",
      "ResourcesManager.SetGameFolderName('def')",
      "ResourcesManager.RESOURCES_LOCAL_DIRECTORY = '/elsewhere/'",
      "ResourcesManager.MAINGAME_RESOURCES_DIRECTORY = '/elsewhere/'",
      "AssetBundleSubGameManager.Instance():Relaunch('def')",
      "SettingReader.Asset().GameName = 'def'",
      "SettingReader.Asset().IsStaging = false",
      "GameStateInfo.New('def').version = 9",
      "GameStateInfo.New('def'):SetGameState(GameState.Latest)",
      "LocalGameStateInfo.Instance().mLocalGameStateInfo = {}",
      "GameManager.Instance().localGameStateInfo = nil",
  };
  auto mainEnv = main->GetLuaEnv();
  for (const char* code : reaches) {
    EXPECT_FALSE(Eval(env, code).ok) << code;
  }
  EXPECT_TRUE(Nil(mainEnv->GetGlobal("leaked")));
  EXPECT_EQ(main->GetLuaEnv(), mainEnv);
  EXPECT_EQ(LuaManagerMain::frameworkPathFolder(), "LuaScripts/");
  EXPECT_EQ(ResourcesManager::GAME_FOLDER(), "abc");
  // The main app keeps its own surface.
  EXPECT_TRUE(Eval(mainEnv, "LuaManagerMain.Instance():SafeDoString('mine = true')").ok);
  EXPECT_TRUE(True(mainEnv->GetGlobal("mine")));
  ExpectFramesGoOn();
}

}  // namespace
}  // namespace mossbay
