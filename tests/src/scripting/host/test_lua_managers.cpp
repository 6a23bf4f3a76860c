#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "src/content/bundles/resources_manager.h"
#include "src/scripting/host/game_common_manager.h"
#include "src/scripting/host/lua_manager.h"
#include "src/scripting/host/lua_manager_main.h"
#include "tests/src/scripting/host/host_fixture.h"

namespace mossbay {
namespace {

// A module answering where it was found and, through a raised error, its chunk's name.
std::string Module(const std::string& where) {
  return "local ok, e = pcall(function() error('here') end)\nreturn '" + where + "|' .. e";
}

class LuaOwners : public hosttest::HostTest {
 public:
  void SetUp() override {
    HostTest::SetUp();
    Ship("mainapp",
         {{"Assets/MainApp/LuaScripts/found/container.lua.txt", Module("container")},
          {"Assets/MainApp/LuaScripts/found/fallback.lua.txt", Module("fallback")},
          {"Assets/MainApp/whole/path.lua.txt", Module("fullpath")},
          {"Assets/MainApp/LuaScripts/dup.lua.txt", Module("main-package")},
          {"Assets/MainApp/GameCommonLuaScripts/HelperCommonRequire.lua.txt",
           "helpers = (helpers or 0) + 1"},
          {"Assets/MainApp/GameCommonLuaScripts/GlobalCommonRequire.lua.txt",
           "error('group failed')"}},
         "Assets/MainApp");
    Ship("abc",
         {{"Assets/Game/abc/LuaScripts/found/game.lua.txt", Module("game")},
          {"Assets/Game/abc/LuaScripts/dup.lua.txt", Module("game")}},
         "Assets/Game/abc");
    WriteFile(builtin / "LuaScripts/found/builtin.lua.txt", Module("builtin"));
    WriteFile(builtin / "LuaScripts/dup.lua.txt", Module("builtin"));
    Launch("abc");
    ResourcesManager::SetGameFolderName("abc");
  }
};

struct SearchCase {
  bool mainApp;
  std::string module;
  std::string answer;  // "" when no step finds it
  std::string missLine;
};

// Each owner's search order, the step that finds a module and the chunk name it gets.
TEST_F(LuaOwners, ModuleSearchFollowsEachOwnersOrderAndNamesTheChunk) {
  const SearchCase cases[] = {
      {false, "found.game", "game|found/game.lua.txt:1: here", ""},
      {false, "found.fallback", "fallback|found/fallback.lua.txt:1: here", ""},
      {false, "found.builtin", "builtin|found/builtin.lua.txt:1: here", ""},
      {false, "Assets.MainApp.whole.path", "fullpath|Assets/MainApp/whole/path.lua.txt:1: here",
       ""},
      {false, "dup", "game|dup.lua.txt:1: here", ""},
      {false, "nowhere.x", "", "Load lua script error with all paths:nowhere/x.lua.txt"},
      {true, "found.builtin", "builtin|found/builtin:1: here", ""},
      {true, "found.container", "container|found/container.lua.txt:1: here", ""},
      {true, "Assets.MainApp.whole.path", "fullpath|Assets/MainApp/whole/path.lua.txt:1: here", ""},
      {true, "dup", "builtin|dup:1: here", ""},
      {true, "found.game", "", "Load lua script error with all paths:found/game.lua.txt"},
  };
  auto mini = LuaManager::Instance()->GetLuaEnv();
  auto main = LuaManagerMain::Instance()->GetLuaEnv();
  for (const SearchCase& c : cases) {
    SCOPED_TRACE((c.mainApp ? "main: " : "mini: ") + c.module);
    log.lines.clear();
    engine::LuaResult r = Eval(c.mainApp ? main : mini, "return require('" + c.module + "')");
    if (c.answer.empty()) {
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(CountLogged(c.missLine), 1);
      EXPECT_FALSE(Logged(c.missLine + " ")) << "nothing between the text and the path";
    } else {
      ASSERT_TRUE(r.ok) << r.error;
      EXPECT_EQ(Str(r.values.at(0)), c.answer);
      EXPECT_FALSE(Logged("Load lua script error"));
    }
  }
}

// Creation logs "--->" for the mini-game owner only; both start CommonMain, then GameMain.
TEST_F(LuaOwners, OwnersStartTheirEntryModulesOnce) {
  log.lines.clear();
  LuaManagerMain* main = LuaManagerMain::Instance();
  EXPECT_FALSE(Logged("--->"));
  LuaManager* mini = LuaManager::Instance();
  EXPECT_EQ(CountLogged("--->"), 1);
  EXPECT_EQ(LuaManager::CurrentGameFolder(), "abc");
  EXPECT_TRUE(LuaManager::HasGameStart());
  EXPECT_TRUE(main->HasGameStart() && main->isInit);
  for (auto env : {mini->GetLuaEnv(), main->GetLuaEnv()}) {
    EXPECT_EQ(Int(env->GetGlobal("started")), 1);
  }
  Frames(3);
  EXPECT_EQ(Int(mini->GetLuaEnv()->GetGlobal("frames")), 3);

  // Only a caller that asks sees a failure.
  log.lines.clear();
  mini->SafeDoString("this is not lua");
  EXPECT_FALSE(Logged("Lua exception : "));
  mini->SafeDoString("this is not lua", true);
  EXPECT_EQ(CountLogged("Lua exception : "), 1);
}

// A failing start-up is logged with the chunk and line that raised, wherever it fails.
TEST_F(LuaOwners, StartUpErrorsAreLoggedWithChunkAndLine) {
  struct Case {
    const char* commonMain;
    const char* gameMain;
    const char* where;  // "chunk:line:" the log must name
  };
  const Case cases[] = {
      {"x = 1\nerror('common broke')", hosttest::kGameMain, "CommonMain.lua.txt:2: common broke"},
      {hosttest::kCommonMain, "GameMain = {}\n\nlocal y = nil + 1", "GameMain.lua.txt:3:"},
      {hosttest::kCommonMain,
       "GameMain = {}\nfunction GameMain.Start()\n  error('start broke')\nend",
       "GameMain.lua.txt:3: start broke"},
      {hosttest::kCommonMain, "GameMain = {\n", "GameMain.lua.txt:2:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    WriteFile(builtin / "LuaScripts/CommonMain.lua.txt", c.commonMain);
    WriteFile(builtin / "LuaScripts/GameMain.lua.txt", c.gameMain);
    engine::Resources::Collect();  // forget the texts of the last case
    Frames(2);  // restarts in frames running would count as a restart loop
    log.lines.clear();
    LuaManager::Instance()->Restart();
    EXPECT_TRUE(Logged("Lua exception : "));
    EXPECT_TRUE(Logged(c.where));
  }
}

// RestartGame keeps the environment for an unchanged folder and rebuilds it for a new one, or
// for the same one after QuitGame.
TEST_F(LuaOwners, RestartGameRebuildsOnlyForAnotherFolderOrAfterQuit) {
  LuaManager* manager = LuaManager::Instance();
  std::shared_ptr<engine::LuaEnv> first = manager->GetLuaEnv();
  ASSERT_TRUE(Run(manager->RestartGame(), 1));
  EXPECT_EQ(manager->GetLuaEnv(), first);

  ResourcesManager::SetGameFolderName("Def");
  ASSERT_TRUE(Run(manager->RestartGame()));
  std::shared_ptr<engine::LuaEnv> second = manager->GetLuaEnv();
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_TRUE(first->alive()) << "kept until a scene load replaces the old game's scene";
  EXPECT_EQ(LuaManager::CurrentGameFolder(), "def");
  EXPECT_EQ(LuaManager::gamePathFolder(), "Assets/Game/def/LuaScripts/");
  EXPECT_TRUE(LuaManager::HasGameStart());
  EXPECT_EQ(Int(second->GetGlobal("started")), 1);

  manager->QuitGame();
  EXPECT_EQ(LuaManager::CurrentGameFolder(), "");
  ASSERT_TRUE(Run(manager->RestartGame()));
  EXPECT_NE(manager->GetLuaEnv(), second);
  EXPECT_FALSE(first->alive()) << "a second switch disposes the environment retired before";
  EXPECT_EQ(LuaManager::CurrentGameFolder(), "def");
  host->sceneObject()->KeepAcrossLoads();
  engine::Scenes::AddSource([](std::string_view name) -> std::optional<engine::SceneDocument> {
    return engine::SceneDocument{std::string(name), R"({"objects": []})", "doc", nullptr};
  });
  ASSERT_TRUE(engine::Scenes::Load("next", engine::LoadSceneMode::Additive));
  EXPECT_TRUE(second->alive()) << "an additive load leaves the old scene";
  ASSERT_TRUE(engine::Scenes::Load("next"));
  EXPECT_FALSE(second->alive());
  EXPECT_TRUE(manager->GetLuaEnv()->alive());
}

// At a game switch the old game's behaviours get their disable and destroy hooks in their own,
// still living environment when the next scene replaces theirs; then it is disposed.
TEST_F(LuaOwners, GameSwitchHooksReachTheOldGameBeforeItsEnvironmentGoes) {
  LuaManager* manager = LuaManager::Instance();
  host->sceneObject()->KeepAcrossLoads();
  std::shared_ptr<engine::LuaEnv> old = manager->GetLuaEnv();
  ASSERT_TRUE(Eval(old, "game = 'abc'").ok);
  const char* player = R"(local P = {}
function P.New() return P end
function P:OnDisable() print('OnDisable in ' .. game) end
function P:OnDestroy() print('OnDestroy in ' .. game) end
return P)";
  ASSERT_TRUE(Build(R"({"objects": [{"id": 1, "name": "OldPlayer", "components": [
      {"id": 2, "type": "LuaBehaviour", "fields": {"luaScript": {"asset": "p.lua"}}}]}]})",
                    {{"p.lua", player}}));

  ResourcesManager::SetGameFolderName("def");
  ASSERT_TRUE(Run(manager->RestartGame()));
  ASSERT_TRUE(Eval(manager->GetLuaEnv(), "game = 'def'").ok);
  EXPECT_TRUE(old->alive());
  EXPECT_FALSE(Logged("OnDisable in"));

  engine::Scenes::AddSource([](std::string_view name) -> std::optional<engine::SceneDocument> {
    return engine::SceneDocument{std::string(name), R"({"objects": []})", "doc", nullptr};
  });
  ASSERT_TRUE(engine::Scenes::Load("Def_Main"));
  std::vector<std::string> hooks;
  for (const auto& line : lines) {
    if (line.text.starts_with("On")) hooks.push_back(line.text);
  }
  EXPECT_EQ(hooks, (std::vector<std::string>{"OnDisable in abc", "OnDestroy in abc"}));
  EXPECT_FALSE(old->alive()) << "disposed once its scene is gone";
  EXPECT_FALSE(Logged("was disposed; the call does nothing"));
  EXPECT_TRUE(manager->GetLuaEnv()->alive());
}

// Module and scene names with quotes or new lines travel as data and run no code.
TEST_F(LuaOwners, HostileModuleAndSceneNamesRunNoCode) {
  LuaManager* manager = LuaManager::Instance();
  auto env = manager->GetLuaEnv();
  const std::string names[] = {"x'); ran = true; --", "x\")\nran = true\n--",
                               "x']] ran = true --[["};
  for (const std::string& name : names) {
    manager->LoadScript(name);
    manager->ReloadScript(name);
  }
  EXPECT_TRUE(Nil(env->GetGlobal("ran")));
  EXPECT_TRUE(Logged("Load lua script error with all paths:x'); ran = true; --.lua.txt"));

  const std::string scene = "s\"); ran = true; --\n'";
  engine::Scenes::AddSource([](std::string_view name) -> std::optional<engine::SceneDocument> {
    return engine::SceneDocument{std::string(name), R"({"objects": []})", "doc", nullptr};
  });
  ASSERT_TRUE(engine::Scenes::Load(scene, engine::LoadSceneMode::Additive));
  EXPECT_TRUE(Nil(env->GetGlobal("ran")));
  engine::LuaResult levels = Eval(env, "return levels[1], #levels");
  ASSERT_TRUE(levels.ok) << levels.error;
  EXPECT_EQ(Str(levels.values.at(0)), scene);
  EXPECT_EQ(Int(levels.values.at(1)), 1);
}

// After a dispose no scene load or quit reaches Lua, and nothing fails.
TEST_F(LuaOwners, DisposedOwnerForwardsNothing) {
  LuaManager* manager = LuaManager::Instance();
  auto env = manager->GetLuaEnv();
  manager->Dispose();
  EXPECT_FALSE(manager->GetLuaEnv());
  EXPECT_FALSE(env->alive());
  engine::Scenes::AddSource([](std::string_view name) -> std::optional<engine::SceneDocument> {
    return engine::SceneDocument{std::string(name), R"({"objects": []})", "doc", nullptr};
  });
  ASSERT_TRUE(engine::Scenes::Load("later", engine::LoadSceneMode::Additive));
  manager->SafeDoString("error('x')", true);
  Frames(2);
  EXPECT_FALSE(Logged("Lua exception"));
}

// A full collection runs on every 100th frame and on no other.
TEST_F(LuaOwners, FullCollectionEveryHundredthFrame) {
  auto env = LuaManager::Instance()->GetLuaEnv();
  while (engine::Time::FrameCount() % 100 != 99) Frames(1);
  const std::uint64_t before = env->CollectCount();
  Frames(1);
  EXPECT_EQ(env->CollectCount(), before + 1) << "frame " << engine::Time::FrameCount();
  Frames(50);
  EXPECT_EQ(env->CollectCount(), before + 1) << "frame " << engine::Time::FrameCount();
  Frames(50);
  EXPECT_EQ(env->CollectCount(), before + 2) << "frame " << engine::Time::FrameCount();
}

// The main owner's Restart builds a new environment that is prepared and ticked like the first.
TEST_F(LuaOwners, MainRestartPreparesANewEnvironment) {
  LuaManagerMain* main = LuaManagerMain::Instance();
  auto first = main->GetLuaEnv();
  main->Restart();
  auto second = main->GetLuaEnv();
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_FALSE(first->alive());
  EXPECT_TRUE(main->isInit && main->HasGameStart());
  EXPECT_EQ(Int(second->GetGlobal("started")), 1);
  Frames(2);
  EXPECT_EQ(Int(second->GetGlobal("frames")), 2) << "the updater calls the new environment";
}

// Shared module groups load into the mini-game environment; a failing group is silent.
TEST_F(LuaOwners, CommonGroupsLoadIntoTheMiniGame) {
  auto env = LuaManager::Instance()->GetLuaEnv();
  GameCommonManager* common = GameCommonManager::Instance();
  ASSERT_TRUE(common);
  common->InitHelperCommon();
  common->InitHelperCommon();
  EXPECT_EQ(Int(env->GetGlobal("helpers")), 1) << "a group is required once";
  log.lines.clear();
  common->InitGlobalCommon();
  common->InitPageCommon();
  EXPECT_FALSE(Logged("group failed"));
  EXPECT_EQ(CountLogged("Load lua script error with all paths:"), 1) << "only the missing one";
}

// Scripts reach both owners: the main app switches the mini-game and reads its state.
TEST_F(LuaOwners, ScriptsSwitchTheMiniGame) {
  LuaManager* mini = LuaManager::Instance();
  auto main = LuaManagerMain::Instance()->GetLuaEnv();
  auto first = mini->GetLuaEnv();
  engine::LuaResult r = Eval(main, "return LuaManager.CurrentGameFolder, LuaManager.HasGameStart");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(Str(r.values.at(0)), "abc");
  EXPECT_TRUE(True(r.values.at(1)));
  EXPECT_FALSE(Eval(main, "LuaManager.CurrentGameFolder = 'x'").ok) << "read-only";

  ResourcesManager::SetGameFolderName("def");
  r = Eval(main, "return LuaManager.Instance():RestartGame()");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_GT(Int(r.values.at(0)), 0);
  ASSERT_TRUE(RunUntil([mini] { return LuaManager::HasGameStart() && mini->GetLuaEnv(); }));
  EXPECT_NE(mini->GetLuaEnv(), first);
  EXPECT_EQ(Str(Eval(main, "return LuaManager.gamePathFolder").values.at(0)),
            "Assets/Game/def/LuaScripts/");

  // A mini-game that restarts itself from its own code survives the call.
  mini->QuitGame();
  r = Eval(mini->GetLuaEnv(), "LuaManager.Instance():RestartGame(); return 1");
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_TRUE(RunUntil([mini] { return LuaManager::HasGameStart() && mini->GetLuaEnv(); }));
  EXPECT_EQ(LuaManager::CurrentGameFolder(), "def");
}

// The per-frame globals are read once, right after CommonMain: a global defined later is never
// called, a missing one is skipped silently, and a raising one is logged and called again.
TEST_F(LuaOwners, PerFrameGlobalsAreBoundAfterCommonMain) {
  WriteFile(builtin / "LuaScripts/CommonMain.lua.txt",
            "function LateUpdate() late = (late or 0) + 1 end\n"
            "function FixedUpdate(dt) fixed = dt end\n");
  WriteFile(builtin / "LuaScripts/GameMain.lua.txt",
            "GameMain = {Start = function() end}\nfunction Update() never = true end\n");
  auto env = LuaManagerMain::Instance()->GetLuaEnv();
  Frames(3);
  EXPECT_TRUE(Nil(env->GetGlobal("never")));
  EXPECT_EQ(Int(env->GetGlobal("late")), 3);
  EXPECT_GT(Num(env->GetGlobal("fixed")), 0.0);
  EXPECT_FALSE(Logged("err : "));

  WriteFile(builtin / "LuaScripts/CommonMain.lua.txt",
            "function Update(dt, udt) calls = (calls or 0) + 1 error('tick ' .. calls) end\n");
  engine::Resources::Collect();  // forget the first text
  LuaManagerMain::Instance()->Restart();
  env = LuaManagerMain::Instance()->GetLuaEnv();
  Frames(2);
  EXPECT_EQ(Int(env->GetGlobal("calls")), 2);
  EXPECT_EQ(CountLogged("luaUpdate err : "), 2);
  EXPECT_TRUE(Logged("tick 2"));
  EXPECT_TRUE(Logged("stack traceback"));
}

}  // namespace
}  // namespace mossbay
