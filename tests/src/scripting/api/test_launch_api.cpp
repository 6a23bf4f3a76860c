/*
 * Checks the launch-scene part of the script API in two environments. In the main app's
 * environment a script shows and hides the splash and hands two panels to a switch component,
 * whose effect is read one frame later. In a mini-game environment the same names must be absent.
 */
#include <gtest/gtest.h>

#include "engine/core/background_work.h"
#include "engine/input/screen.h"
#include "engine/storage/folders.h"
#include "src/bridge/launch/launch_scene_script.h"
#include "src/scripting/api/script_api.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

class LaunchApiTest : public ScriptTest {
 public:
  void SetUp() override {
    ScriptTest::SetUp();
    // The script adds LaunchSceneScript by its name, so the type has to be registered first.
    mossbay::RegisterLaunchSceneTypes();
    engine::Screen::SetSize(64, 32);
    engine::Folders::SetShippedAssets(temp.path());
  }
  void TearDown() override {
    // Background work gets up to five seconds to finish before the script environment is torn down
    // and the temporary folder, a member of this fixture, goes away.
    engine::BackgroundWork::WaitIdle(std::chrono::seconds(5));
    ScriptTest::TearDown();
  }
  engine::testing::TempFolder temp;
};

// The main app shows and hides the splash (one at a time) and ties the launch panels to the
// switch, which keeps the English one for an English channel.
TEST_F(LaunchApiTest, MainAppShowsTheSplashAndSwitchesThePanels) {
  Run(R"(
    StaticSplash.Show()
    shown = StaticSplash.Current() ~= nil
    StaticSplash.Show()
    StaticSplash.Hide()
    hidden = StaticSplash.Current() == nil
    en = SceneObject.Create("PanelEN")
    cn = SceneObject.Create("PanelCN")
    local switch = SceneObject.Create("Launch"):AddComponent("LaunchSceneScript")
    switch.Panel_EN = en
    switch.Panel_CN = cn
    tied = switch.Panel_CN == cn
  )");
  // The switch gets a frame to act on its panels before their state is read.
  Frames(1);
  Run("enActive, cnActive = en.activeSelf, cn.activeSelf");
  EXPECT_TRUE(std::get<bool>(Global("shown")));
  EXPECT_TRUE(Logged("仅能存在一个静态Splash"));
  // A single Hide is enough after two Show calls, so the refused second one left nothing behind.
  EXPECT_TRUE(std::get<bool>(Global("hidden")));
  EXPECT_TRUE(std::get<bool>(Global("tied")));
  EXPECT_TRUE(std::get<bool>(Global("enActive")));
  EXPECT_FALSE(std::get<bool>(Global("cnActive")));
}

TEST_F(LaunchApiTest, MiniGamesCannotCoverTheApp) {
  // The environment is built by hand under the mini-game name, next to the fixture's own one.
  engine::LuaEnv mini{std::string(mossbay::kMiniGameEnvironment)};
  mossbay::InstallScriptApi(mini);
  engine::LuaResult r = mini.Run("return StaticSplash == nil and LaunchSceneScript == nil", "=t");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(std::get<bool>(r.values.at(0)), true);
}

}  // namespace
}  // namespace scriptapitest
