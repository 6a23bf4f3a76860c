// The routine host and the engine services as scripts reach them: live action lists, the
// runner's routine factories started by DoAction, web requests confined to the app's folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/engine.h"
#include "engine/storage/folders.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

namespace fs = std::filesystem;

class RoutinesApiTest : public ScriptTest {
 public:
  void SetUp() override {
    ScriptTest::SetUp();
    fs::create_directories(temp.path() / "persistent");
    engine::Folders::SetPersistentData(temp.path() / "persistent");
    std::ofstream(temp.path() / "persistent" / "hello.txt") << "hello";
    std::ofstream(temp.path() / "outside.txt") << "secret";
  }
  void TearDown() override {
    ScriptTest::TearDown();
    engine::Folders::ResetForTests();
  }
  std::string Str(const std::string& name) {
    engine::LuaValue v = Global(name);
    const auto* s = std::get_if<std::string>(&v);
    return s ? *s : "<not a string>";
  }
  engine::testing::TempFolder temp;
};

// A list given to DoAction is read at every step: an action appended while it runs runs too,
// one per frame after the first.
TEST_F(RoutinesApiTest, ActionListsAreReadLive) {
  Run(R"(
    order = {}
    list = {}
    list[1] = function()
      order[#order + 1] = "a"
      list[#list + 1] = function() order[#order + 1] = "added" end
    end
    CoroutineManager.DoAction(list)
    CoroutineManager.DoAction(CoroutineRunner.ActionOneByOne({
      function() order[#order + 1] = "b" end}))
    function Joined() return table.concat(order, ",") end)");
  Run("now = Joined()");
  EXPECT_EQ(Str("now"), "a,b") << "the first action runs at once";
  Frames(1);
  Run("now = Joined()");
  EXPECT_EQ(Str("now"), "a,b,added");
}

// The factories make routines that DoAction starts once; each runs its steps on time.
TEST_F(RoutinesApiTest, RunnerFactoriesStartThroughDoAction) {
  Run(R"(
    log = {}
    local function note(s) return function(...) log[#log + 1] = s .. table.concat({...}, "") end end
    local every = 0
    delayed = CoroutineRunner.ActionAfterDelay(note("late"), 0.05)
    CoroutineManager.DoAction(delayed)
    CoroutineManager.DoAction(CoroutineRunner.ActionAfterDelay(note("para="), 0.05, 7))
    CoroutineManager.DoAction(CoroutineRunner.DelayBetweenActions(note("first"), 0.05, note("second")))
    CoroutineManager.DoAction(CoroutineRunner.EveryFrameDoOneAction(function()
      every = every + 1; log[#log + 1] = "every" .. every; return every < 2 end))
    infinite = 0
    CoroutineManager.DoAction(CoroutineRunner.InfiniteDoOneAction(function()
      infinite = infinite + 1; return false end, 0.01))
    function Joined() return table.concat(log, ",") end)");
  EXPECT_FALSE(lua->Run("CoroutineManager.DoAction(delayed)", "=twice").ok)
      << "a routine starts once";
  Frames(10);
  Run("now = Joined()");
  EXPECT_EQ(Str("now"), "first,every1,every2,late,para=7,second");
  EXPECT_EQ(std::get<std::int64_t>(Global("infinite")), 1);
}

// WWWLoader and WebRequest take file addresses below the app's folders only; the loader's
// callback receives the finished request.
TEST_F(RoutinesApiTest, FileRequestsStayInTheAppsFolders) {
  const std::string inside = "file://" + (temp.path() / "persistent" / "hello.txt").string();
  lua->SetGlobal("inside", inside);
  Run(R"(CoroutineManager.DoAction(CoroutineRunner.WWWLoader(inside, function(request)
           got, err = request.text, request.error end)))");
  // The file is read on a worker: frames leave it a moment.
  for (int i = 0; i < 500 && std::holds_alternative<std::monostate>(Global("got")); ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(Str("got"), "hello");
  EXPECT_EQ(Str("err"), "");

  for (const fs::path& outside :
       {temp.path() / "outside.txt", temp.path() / "persistent" / ".." / "outside.txt",
        fs::path("/etc/passwd")}) {
    SCOPED_TRACE(outside.string());
    lua->SetGlobal("outside", "file://" + outside.string());
    engine::LuaResult loader =
        lua->Run("CoroutineRunner.WWWLoader(outside, function() end)", "=out");
    EXPECT_FALSE(loader.ok);
    EXPECT_NE(loader.error.find("outside the app's folders"), std::string::npos) << loader.error;
    EXPECT_FALSE(lua->Run("WebRequest.Get(outside)", "=out").ok);
  }
}

// The preference store, the scene manager and the application object.
TEST_F(RoutinesApiTest, EngineServices) {
  Run(R"(
    PreferenceStore.SetInt("coins", 12)
    PreferenceStore.SetString("name", "kid")
    coins, name, missing = PreferenceStore.GetInt("coins"), PreferenceStore.GetString("name"),
                           PreferenceStore.GetInt("none", -1)
    scene = Scenes.Active()
    hasScene = scene ~= nil and scene.isLoaded
    Application.Quit())");
  EXPECT_EQ(std::get<std::int64_t>(Global("coins")), 12);
  EXPECT_EQ(Str("name"), "kid");
  EXPECT_EQ(std::get<std::int64_t>(Global("missing")), -1);
  EXPECT_TRUE(std::get<bool>(Global("hasScene")));
  EXPECT_TRUE(engine::Engine::QuitRequested());
}

}  // namespace
}  // namespace scriptapitest
