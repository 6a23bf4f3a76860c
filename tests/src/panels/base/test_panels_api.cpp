/*
 * Drives the claim-coins offer, the settings page and the rating button from Lua snippets, then
 * checks from C++ what those snippets left in global variables. A test gets its own Lua
 * environment with the script API installed on top of the panel fixture. Lua functions assigned to
 * panel fields are later invoked from the C++ side, by a tap, a close or a direct call, so the
 * environment must outlive those calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/lua/lua_env.h"
#include "src/panels/base/claim_coin_script.h"
#include "src/panels/base/five_star_rate_script.h"
#include "src/scripting/api/script_api.h"
#include "tests/src/panels/base/panel_fixture.h"

namespace panels_test {
namespace {

class PanelsApiTest : public PanelTest {
 public:
  void SetUp() override {
    PanelTest::SetUp();
    lua = std::make_unique<engine::LuaEnv>("test");
    mossbay::InstallScriptApi(*lua);
  }
  // Lua goes first: globals such as `panel` hold engine references, which are dropped here before
  // the base fixture is torn down.
  void TearDown() override {
    lua.reset();
    PanelTest::TearDown();
  }
  // A failed assertion leaves only this helper, so the calling test carries on after a broken
  // chunk.
  void Run(const std::string& code) {
    const engine::LuaResult r = lua->Run(code, "=test");
    ASSERT_TRUE(r.ok) << r.error << "\n" << r.traceback;
  }
  // The type must match exactly, since std::get throws on another alternative: a Lua integer is
  // read as std::int64_t, not int.
  template <class T>
  T Global(const std::string& name) {
    return std::get<T>(lua->GetGlobal(name));
  }
  std::unique_ptr<engine::LuaEnv> lua;
};

// Scripts open the offer, hear the reward of a watched video and close it from its callback.
TEST_F(PanelsApiTest, ScriptsOpenTheOfferAndHearTheReward) {
  device->SetAnswer(kRewardVideoReady, "1");
  ASSERT_TRUE(
      device->SetCallbackAnswers(51, {{0, "admob", 54}, {0, "admob", 53}, {0, "admob", 55}}));
  Run(R"(
    rewards = 0
    panel = ClaimCoinManager.Show(false, nil, 30, function(r) rewards = rewards + r end)
    panel.OnClosed = function() closed = true end
    key = ClaimCoinScript.mClaimCoin
    count = panel.countText.text
    hasClosed = panel.OnClosed
  )");
  EXPECT_EQ(Global<std::string>("key"), "claimCoinKey");
  EXPECT_EQ(Global<std::string>("count"), "+30");
  // A callback field reads back in Lua as a boolean telling whether it is set, not as the
  // function.
  EXPECT_TRUE(Global<bool>("hasClosed"));
  Seconds(0.6f);
  Run("getBtn = panel.getBtn");
  auto* panel = dynamic_cast<mossbay::ClaimCoinScript*>(
      std::get<engine::Ref<engine::Object>>(lua->GetGlobal("panel")).get());
  ASSERT_TRUE(panel);
  Tap(panel->getBtn->sceneObject());
  Frames(2);
  // The callback's arguments add up to 1; the 30 passed to Show appears only in the "+30" label.
  EXPECT_EQ(Global<std::int64_t>("rewards"), 1);
  Run("panel:Close()");
  Frames(1);
  EXPECT_TRUE(Global<bool>("closed"));
}

// The settings template follows the script's arguments; the rating button's reward callback and
// keys are reachable.
TEST_F(PanelsApiTest, ScriptsChooseTheSettingsButtons) {
  // The nil store callback and the empty show and follow texts leave those buttons out, which by
  // the naming rule is settingpanel_home1_store0_show0_rate1_follow0_p.
  Run(R"(
    homes = 0
    local s = GameSettingManager.Show(false, "https://p.example", "https://t.example",
        "https://f.example", nil, function() homes = homes + 1 end, false, nil, "", 
        "market://details?id=x", "", "kids@example.com|Hi||")
    format = GameSettingManager.PREFAB_FORMAT
    hasHome = s.homeBtn ~= nil
    hasStore = s.storeBtn ~= nil
    hasRate = s.rateUsBtn ~= nil
    rateUrl = s.mRateUsUrl
    rateKey = FiveStarRateScript.RATE_KEY
  )");
  EXPECT_EQ(Global<std::string>("format"),
            "settingpanel_home{0}_store{1}_show{2}_rate{3}_follow{4}_{5}");
  EXPECT_TRUE(Global<bool>("hasHome"));
  EXPECT_FALSE(Global<bool>("hasStore"));
  EXPECT_TRUE(Global<bool>("hasRate"));
  EXPECT_EQ(Global<std::string>("rateUrl"), "market://details?id=x");
  EXPECT_EQ(Global<std::string>("rateKey"), "Is_Reviewed_Store");
  // No frame runs after this, so the button's start, which depends on the device's offer, does not
  // interfere.
  auto* rate = engine::SceneObject::CreateUi("Rate")->AddComponent<mossbay::FiveStarRateScript>();
  lua->SetGlobal("rate", engine::Ref<engine::Object>(rate));
  Run(R"(
    rate.OnFinishRate = function() finished = true end
    rate.url = "market://details?id=x"
    hasFinish = rate.OnFinishRate
  )");
  EXPECT_TRUE(Global<bool>("hasFinish"));
  EXPECT_EQ(rate->url, "market://details?id=x");
  ASSERT_TRUE(rate->OnFinishRate);
  rate->OnFinishRate();
  EXPECT_TRUE(Global<bool>("finished"));
}

}  // namespace
}  // namespace panels_test
