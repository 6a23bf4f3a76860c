/*
 * Drives the promotion page from Lua and checks the results from C++. The test's chunks share one
 * environment, so globals such as page and closed, set by the first chunk, are still there for
 * later chunks and for GetGlobal. Frames run after the page is filled and again after it is
 * closed, before the checks on either.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/lua/lua_env.h"
#include "src/bridge/scene/qz_utils_scene.h"
#include "src/panels/promotion/promote_ui_script.h"
#include "src/scripting/api/script_api.h"
#include "tests/src/panels/promotion/promotion_panel_fixture.h"

namespace mossbay {
namespace {

class PromotionApiTest : public promotion_panel_test::PromotionPanelTest {
 public:
  void SetUp() override {
    PromotionPanelTest::SetUp();
    CopyShipped();
    lua = std::make_unique<engine::LuaEnv>("test");
    InstallScriptApi(*lua);
  }
  void TearDown() override {
    // The environment goes first, in the reverse of SetUp, so it never outlives the world its API
    // was installed over.
    lua.reset();
    PromotionPanelTest::TearDown();
  }
  void Run(const std::string& code) {
    engine::LuaResult r = lua->Run(code, "=test");
    EXPECT_TRUE(r.ok) << r.error << "\n" << r.traceback;
  }
  std::unique_ptr<engine::LuaEnv> lua;
};

// A script places the page, fills it with the promotion client's icon records, opens it,
// hears the close callback and drives the big button.
TEST_F(PromotionApiTest, ScriptsFillOpenAndClosePage) {
  // The same three records serve as banners and as rows, so both roots end up with three children.
  Run(R"(
    local go = QZUtils.InstantiatePrefab("PromoteUI")
    page = go:GetComponent("PromoteUIScript")
    local apps = {}
    for i = 1, 3 do
      local dm = PromoteManager.Instance():GetRandomIcon()
      dm.banner = dm.icon
      dm.launchUrl = "https://example.org/" .. i
      apps[i] = dm
    end
    page:SetPageData(apps, apps)
    valid = page:IsDataValid()
    closed = 0
    page:OnClickMoreGame(function() closed = closed + 1 end)
  )");
  EXPECT_TRUE(std::get<bool>(lua->GetGlobal("valid")));
  Frames(70);
  auto* page = engine::SceneObject::Find("PromoteUI")->GetComponent<PromoteUIScript>();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->bannerRoot->childCount(), 3);
  EXPECT_EQ(page->tableRoot->childCount(), 3);
  Run("page:Close()");
  Frames(70);
  EXPECT_EQ(std::get<std::int64_t>(lua->GetGlobal("closed")), 1);

  // Hide returns the button it was called on, so shown holds the result of that comparison, not
  // whether the button is visible.
  Run(R"(
    page:OpenP1(false)
    local button = page.MoreGameButton
    clicks = 0
    button.OnClick = function() clicks = clicks + 1 end
    button.sceneObject:GetComponent("Button"):Press()
    shown = button:Hide() == button
  )");
  EXPECT_EQ(std::get<std::int64_t>(lua->GetGlobal("clicks")), 1);
  EXPECT_TRUE(std::get<bool>(lua->GetGlobal("shown")));
}

}  // namespace
}  // namespace mossbay
