/*
 * Runs Lua snippets against the script API to open the daily bonus panel, then checks what crosses
 * the border between Lua and C++. A script's results stay in Lua globals, which the C++ side reads
 * back with GetGlobal after the run. Claims travel the other way: a tap made in C++ calls the Lua
 * function given to Show.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/lua/lua_env.h"
#include "src/scripting/api/script_api.h"
#include "tests/src/panels/dailybonus/panel_fixture.h"

namespace mossbay::testing_dailybonus {
namespace {

class DailyBonusApiTest : public DailyBonusPanelTest {
 public:
  void SetUp() override {
    DailyBonusPanelTest::SetUp();
    lua = std::make_unique<engine::LuaEnv>("test");
    InstallScriptApi(*lua);
  }
  void TearDown() override {
    // The Lua state goes before the base fixture is torn down, because its globals still hold the
    // panel and its callbacks.
    lua.reset();
    DailyBonusPanelTest::TearDown();
  }
  // Hides the Run(seconds) the other panel tests use, so time is moved with Frames here.
  engine::LuaResult Run(const std::string& code) { return lua->Run(code, "=test"); }
  std::unique_ptr<engine::LuaEnv> lua;
};

// A script opens the panel, hears the claim with its kind, sets its own callbacks, and gets
// none on a second opening the same day.
TEST_F(DailyBonusApiTest, ScriptsOpenThePanelAndHearClaims) {
  engine::LuaResult r = Run(R"(
    local icons = {}
    for i = 1, 5 do icons[i] = Texture.Create(8, 8) end
    claims = {}
    panel = DailyBonusManager.Show(icons, {Texture.Create(8, 8)}, {5}, "Default", nil,
        function(index, kind) claims[#claims + 1] = index .. ":" .. kind end)
    panel.OnVideoPlayed = function(rewarded) end
    hasPlayed = panel.OnVideoPlayed
    panel.OnHideCharacter = nil
    hidden = panel.OnHideCharacter
    coins = panel.coinNums[1]
    layer = panel.LayerName
    dayKey = DailyBonusMainScript.mDayGetFreeKey
  )");
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_TRUE(panelRef.get() == nullptr);  // opened from Lua, not through the fixture
  Run("x = 1");
  // A callback property reads back as a boolean telling whether one is set, not as the function.
  EXPECT_TRUE(std::get<bool>(lua->GetGlobal("hasPlayed")));
  EXPECT_FALSE(std::get<bool>(lua->GetGlobal("hidden")));
  EXPECT_EQ(std::get<std::int64_t>(lua->GetGlobal("coins")), 5);
  EXPECT_EQ(std::get<std::string>(lua->GetGlobal("layer")), "Default");
  EXPECT_EQ(std::get<std::string>(lua->GetGlobal("dayKey")), "DayGetGift");

  // 60 frames of 1/30 s make the two seconds the other panel tests wait before the first tap.
  Frames(60, 1.f / 30);
  auto* panel = engine::SceneObject::Find("DailyBonusPanel")->GetComponent<DailyBonusMainScript>();
  ASSERT_TRUE(panel);
  Tap(panel->days[0].get());
  r = Run(R"(
    first = claims[1]
    again = DailyBonusManager.Show({}, {}, {}, "Default", nil) == nil
  )");
  ASSERT_TRUE(r.ok) << r.error;
  // Tile 0 claimed with kind 0 is joined as "0:0"; the index stays zero-based in Lua.
  EXPECT_EQ(std::get<std::string>(lua->GetGlobal("first")), "0:0");
  EXPECT_TRUE(std::get<bool>(lua->GetGlobal("again")));
}

// The character callback takes a UI rectangle, which no Lua function may stand for.
TEST_F(DailyBonusApiTest, CharacterCallbackRefusesAFunction) {
  engine::LuaResult r = Run(R"(DailyBonusManager.Show({}, {}, {}, "Default", function() end))");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("charCallback"), std::string::npos) << r.error;
  // DoGiftToLoot receives an engine::Graphic*, so a function is refused on assignment too.
  r = Run(R"(
    local p = DailyBonusManager.Show({}, {}, {}, "Default", nil)
    p.DoGiftToLoot = function() end
  )");
  EXPECT_FALSE(r.ok);
}

}  // namespace
}  // namespace mossbay::testing_dailybonus
