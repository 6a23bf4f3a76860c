// The Lua components and owners as scripts reach them: a script drives its own component, the
// owners' start calls run from scripts, and nothing of the main app's answers a mini-game.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "src/scripting/host/lua_behaviour.h"
#include "src/scripting/host/lua_behaviour_main.h"
#include "src/scripting/host/lua_manager.h"
#include "src/scripting/host/lua_manager_main.h"
#include "tests/src/scripting/host/host_fixture.h"

namespace mossbay {
namespace {

constexpr const char* kNamed = R"(
local C = {}
C.__index = C
function C.New() return setmetatable({label = 'instance'}, C) end
function C:Wave() self.waved = (self.waved or 0) + 1 end
function C:ApplicationDidEnterBackground() self.background = true end
return C
)";

using HostScriptApi = hosttest::HostTest;

// A mini-game script reaches its component: the instance table, animation callbacks, the
// application hooks, its fields; SetScript refuses a second script.
TEST_F(HostScriptApi, ScriptsDriveTheirOwnComponent) {
  auto mini = LuaManager::Instance()->GetLuaEnv();
  engine::SceneObject* o = Build(R"({"objects": [{"id": 1, "name": "Named", "components": [
      {"id": 2, "type": "LuaBehaviour", "fields": {"luaScript": {"asset": "n.lua"}}}]}]})",
                                 {{"n.lua", kNamed}});
  ASSERT_TRUE(o);
  engine::LuaResult r = Eval(mini, R"(
    local b = SceneObject.Find("Named"):GetComponent("LuaBehaviour")
    b:AnimationCallback("Wave")
    b:AnimationCallback("NoSuchFunction")
    b:ApplicationDidEnterBackground()
    local hasText = b.luaScript.text ~= nil
    b:SetScript("LuaScripts/Other.lua.txt")
    local t = b:GetTable()
    return t.label, hasText, b.isManualSetScript, t.waved, t.background)");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(Str(r.values.at(0)), "instance");
  EXPECT_TRUE(True(r.values.at(1)));
  EXPECT_FALSE(True(r.values.at(2)));
  EXPECT_EQ(Int(r.values.at(3)), 1);
  EXPECT_TRUE(True(r.values.at(4)));
  EXPECT_TRUE(Logged("the script was setup!Don't set again"));
}

// The owners' start calls, as scripts run them; GetLuaEnv answers an opaque handle.
TEST_F(HostScriptApi, OwnerStartCallsFromScripts) {
  LuaManager* manager = LuaManager::Instance();
  auto main = LuaManagerMain::Instance()->GetLuaEnv();
  engine::LuaResult r = Eval(main, R"(
    local m = LuaManager.Instance()
    local before = m:GetLuaEnv()
    m:Dispose()
    local gone = before.alive
    m:InitLuaEnv()
    local fresh = LuaManager.HasGameStart
    m:OnInit()
    m:StartGame()
    local main = LuaManagerMain.Instance()
    return gone, fresh, LuaManager.HasGameStart, m:GetLuaEnv().alive, m:GetLuaEnv().name,
           main.HasGameStart, main:GetLuaEnv().name)");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_FALSE(True(r.values.at(0)));
  EXPECT_FALSE(True(r.values.at(1)));
  EXPECT_TRUE(True(r.values.at(2)));
  EXPECT_TRUE(True(r.values.at(3)));
  EXPECT_EQ(Str(r.values.at(4)), "LuaManager");
  EXPECT_TRUE(True(r.values.at(5)));
  EXPECT_EQ(Str(r.values.at(6)), "LuaManagerMain");
  EXPECT_EQ(Int(manager->GetLuaEnv()->GetGlobal("started")), 1);
}

// From a mini-game, the main app's owner calls added for scripts and every member of a
// main-app component are refused; the main app itself reaches them.
TEST_F(HostScriptApi, MainAppPartsRefuseTheMiniGame) {
  auto main = LuaManagerMain::Instance()->GetLuaEnv();
  auto mini = LuaManager::Instance()->GetLuaEnv();
  Build(R"({"objects": [{"id": 1, "name": "MainThing", "components": [
      {"id": 2, "type": "LuaBehaviourMain", "fields": {"luaScript": {"asset": "n.lua"}}}]}]})",
        {{"n.lua", kNamed}});
  const char* reaches[] = {
      "LuaManagerMain.Instance():Dispose()",
      "LuaManagerMain.Instance():InitLuaEnv()",
      "LuaManagerMain.Instance():StartGame()",
      "LuaManagerMain.Instance():GetLuaEnv()",
      "SceneObject.Find('MainThing'):GetComponent('LuaBehaviourMain'):GetTable()",
      "SceneObject.Find('MainThing'):GetComponent('LuaBehaviourMain'):SetScript('x.lua.txt')",
      "return SceneObject.Find('MainThing'):GetComponent('LuaBehaviourMain').scriptEnv",
  };
  for (const char* code : reaches) {
    SCOPED_TRACE(code);
    engine::LuaResult r = Eval(mini, code);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("main app's"), std::string::npos) << r.error;
  }
  EXPECT_TRUE(main->alive());
  engine::LuaResult own = Eval(
      main,
      "return SceneObject.Find('MainThing'):GetComponent('LuaBehaviourMain'):GetTable().label");
  ASSERT_TRUE(own.ok) << own.error;
  EXPECT_EQ(Str(own.values.at(0)), "instance");
}

}  // namespace
}  // namespace mossbay
