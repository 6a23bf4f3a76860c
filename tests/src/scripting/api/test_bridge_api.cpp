/*
 * Checks the script API from both ends: Lua chunks call the bridge, and C++ inspects the recorded
 * device calls, posts device answers back or reads Lua globals. Posted answers and notifications
 * reach handlers while frames run, so Frames stands between a post and its checks. Tests that post
 * first create the application object with App. Many of the events and settings are static members
 * of the bridge classes, shared by the whole process and not owned by one environment.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/message.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/device/native_callback.h"
#include "engine/storage/preference_store.h"
#include "src/bridge/ads/qz_ad_utils.h"
#include "src/bridge/audio/qz_sound2d.h"
#include "src/bridge/platform/qz_channel_utils.h"
#include "src/bridge/qz_application.h"
#include "src/bridge/qz_utils.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

using engine::LuaValue;

class BridgeApiTest : public ScriptTest {
 public:
  void SetUp() override {
    ScriptTest::SetUp();
    // The store is one instance for the whole process, so it is reset before opening a file in
    // this test's own folder; a Mute value left by another test would otherwise be read here.
    engine::PreferenceStore::ResetForTests();
    ASSERT_TRUE(engine::PreferenceStore::Instance().Open(temp.path() / "prefs.db"));
    mossbay::RegisterApplicationTypes();
  }
  void TearDown() override {
    ScriptTest::TearDown();
    // TearDown runs before the member temp is destroyed, so the store is reset while the folder of
    // prefs.db still exists.
    engine::PreferenceStore::ResetForTests();
  }
  // The application object that receives the device side's answers.
  mossbay::QZApplication* App() {
    auto* app = engine::SceneObject::Create("app")->AddComponent<mossbay::QZApplication>();
    // The new component gets its first frame before a caller posts anything to it.
    Frames(1);
    return app;
  }
  engine::testing::TempFolder temp;
};

// A numbered send from a script reaches the device side with its action and parameter.
TEST_F(BridgeApiTest, CallActionVoidReachesTheDevice) {
  // The second call leaves out the text, which still arrives as an empty string in argument slot
  // 1.
  Run(R"(QZUtils.CallAction_Void(42, "a,b"); QZUtils.CallAction_Void(43))");
  auto calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].className, mossbay::QZUtils::kDeviceClass);
  ASSERT_EQ(calls[0].args.size(), 2u);
  EXPECT_EQ(std::get<std::int32_t>(calls[0].args[0]), 42);
  EXPECT_EQ(std::get<std::string>(calls[0].args[1]), "a,b");
  EXPECT_EQ(std::get<std::string>(calls[1].args[1]), "");
}

// A Lua function subscribed to an event runs when the device answers; Remove ends it.
TEST_F(BridgeApiTest, EventSubscriptionRunsOnTheDeviceAnswerUntilRemoved) {
  App();
  // The stop handler reads interstitialSource while it runs, so src becomes "home" only if the
  // field is set before the event is raised.
  Run(R"(
    stops, src = 0, nil
    handle = QZUtils.OnInterstitialStop.Add(function() stops = stops + 1; src = QZUtils.interstitialSource end)
    clicks = {}
    QZUtils.OnAdsClick.Add(function(n) clicks[#clicks + 1] = n end))");
  // The last argument picks the event: 120 ends in OnInterstitialStop and 122 in OnAdsClick, whose
  // text "7" reaches Lua as the integer 7.
  ASSERT_TRUE(device->PostCallback(0, "home", 120));
  ASSERT_TRUE(device->PostCallback(0, "7", 122));
  Frames(2);
  EXPECT_EQ(std::get<std::int64_t>(Global("stops")), 1);
  EXPECT_EQ(std::get<std::string>(Global("src")), "home");
  Run("click = clicks[1]");
  EXPECT_EQ(std::get<std::int64_t>(Global("click")), 7);

  // A handle works once: the first Remove returns true, the second finds nothing and returns
  // false.
  Run("removed = QZUtils.OnInterstitialStop.Remove(handle); again = "
      "QZUtils.OnInterstitialStop.Remove(handle)");
  EXPECT_EQ(std::get<bool>(Global("removed")), true);
  EXPECT_EQ(std::get<bool>(Global("again")), false);
  device->PostCallback(0, "x", 120);
  Frames(2);
  EXPECT_EQ(std::get<std::int64_t>(Global("stops")), 1);
  EXPECT_FALSE(mossbay::QZUtils::OnInterstitialStop.HasSubscribers());
}

// After the environment is disposed, raising its events does nothing and drops the handler.
TEST_F(BridgeApiTest, DisposedEnvironmentSubscriptionsDropThemselves) {
  Run("QZUtils.OnInterstitialStart.Add(function() error('must not run') end)");
  // Dispose ends the Lua state but keeps the C++ object, which TearDown resets later. The static
  // event still holds the handler until Raise finds its environment gone.
  lua->Dispose();
  mossbay::QZUtils::OnInterstitialStart.Raise();
  EXPECT_FALSE(mossbay::QZUtils::OnInterstitialStart.HasSubscribers());
  EXPECT_FALSE(Logged("must not run"));
}

// Mute is a field backed by the preference store, and setting it raises OnMuteCallback.
TEST_F(BridgeApiTest, Sound2DMuteRoundTrip) {
  Run(R"(
    seen = nil
    QZSound2D.OnMuteCallback.Add(function(m) seen = m end)
    QZSound2D.Mute = true
    read = QZSound2D.Mute)");
  EXPECT_TRUE(mossbay::QZSound2D::Mute());
  EXPECT_EQ(std::get<bool>(Global("read")), true);
  EXPECT_EQ(std::get<bool>(Global("seen")), true);
  // Changing the value from C++ and reading it again in Lua shows that the script field keeps no
  // copy of its own.
  mossbay::QZSound2D::SetMute(false);
  Run("read = QZSound2D.Mute");
  EXPECT_EQ(std::get<bool>(Global("read")), false);

  Run("QZAdUtils.IOSInGameEnabled = true; QZSound2D.audioClipPathPrefix = 'Sfx/'");
  EXPECT_TRUE(mossbay::QZAdUtils::IOSInGameEnabled);
  EXPECT_EQ(mossbay::QZSound2D::audioClipPathPrefix, "Sfx/");
  // This calls the environment directly because the fixture's Run would fail the test on the Lua
  // error expected here.
  engine::LuaResult r = lua->Run("ResourcesManager.GAME_FOLDER = 'x'", "=readonly");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("read-only"), std::string::npos) << r.error;
}

// The application's events come from its handle and carry their arguments.
TEST_F(BridgeApiTest, ApplicationEventsReachScripts) {
  App();
  Run(R"(
    app = QZApplication.AppInstance()
    bg, more = 0, nil
    app.onApplicationDidEnterBackground.Add(function() bg = bg + 1 end)
    app.onMoreGameEventCallback.Add(function(e) more = e end))");
  device->PostNotification(engine::kEnterBackgroundMessage);
  Frames(2);
  EXPECT_EQ(std::get<std::int64_t>(Global("bg")), 1);
  // The event is raised by a direct call, so no frames are needed; the enum value Selected arrives
  // in Lua as the integer 2.
  mossbay::QZApplication::AppInstance()->OnMoreGameEvent(
      mossbay::QZApplication::MoreGameEvent::Selected);
  EXPECT_EQ(std::get<std::int64_t>(Global("more")), 2);
}

// Callback-style sends, channel questions and the ad helper go to their device classes.
TEST_F(BridgeApiTest, CallbacksAndHelperClasses) {
  App();
  // The answer is set before the script runs because IsAllowRateUs returns its result at once; "Y"
  // becomes true.
  device->SetAnswer(mossbay::QZChannelUtils::ACTION_RETURN_STR_IS_ALLOW_RATEUS, "Y");
  Run(R"(
    got = nil
    QZUtils.CallAction_Void_Callback(500, 9, "p", function(tag, v) got = tag .. ":" .. v end)
    rate = QZChannelUtils.IsAllowRateUs()
    QZAdUtils.ShowChartboost(QZAdUtils.ChartboostLevel.LEVEL_RESUME))");
  EXPECT_EQ(std::get<bool>(Global("rate")), true);
  // The list also holds the script's other sends, so the ad call is found by its class and not by
  // position.
  bool adCall = false;
  for (const auto& c : Calls()) {
    if (c.className == mossbay::QZAdUtils::kAdClass) adCall = true;
  }
  EXPECT_TRUE(adCall);
  // Tag 9 and action 500 match the pair given to CallAction_Void_Callback, so the waiting function
  // gets 9 and "yes" and builds "9:yes".
  device->PostCallback(9, "yes", 500);
  Frames(2);
  EXPECT_EQ(std::get<std::string>(Global("got")), "9:yes");
}

// Native text is an opaque handle: a copy up to the first zero byte, nothing once released.
TEST_F(BridgeApiTest, NativeTextHandles) {
  // The Lua string has five bytes, and the copy stops at the zero after "ab". The second release
  // does nothing. Six values come back because pcall adds two, false and the error message.
  engine::LuaResult r = Run(R"(
    local t = QZUtils.CreateAnsi("ab\0cd")
    local before = QZUtils.AnsiToStr(t)
    QZUtils.ReleaseAnsi(t)
    QZUtils.ReleaseAnsi(t)
    return before, QZUtils.AnsiToStr(t), t.released, QZUtils.CreateAnsi(nil),
           pcall(QZUtils.AnsiToStr, {}))");
  ASSERT_EQ(r.values.size(), 6u);
  EXPECT_EQ(std::get<std::string>(r.values[0]), "ab");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(r.values[1]));
  EXPECT_TRUE(std::get<bool>(r.values[2]));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(r.values[3]));
  EXPECT_FALSE(std::get<bool>(r.values[4])) << "a table is no native text";
}

// Records the argument of every named message its object gets.
class BroadcastHeard : public engine::Behaviour {
 public:
  // The engine creates the component, so the test hands over its vector through this static
  // pointer; while it is null, messages are ignored.
  static std::vector<engine::MessageArg>* heard;
  bool Any(std::string_view message, const engine::MessageArg& arg) {
    if (message != "OnScriptPing" || !heard) return false;
    heard->push_back(arg);
    return true;
  }
};
std::vector<engine::MessageArg>* BroadcastHeard::heard = nullptr;

// A script's broadcast reaches every object with its argument: none, a boolean, an integer, a
// number, a text or an engine object; any other argument is refused.
TEST_F(BridgeApiTest, BroadcastCarriesItsArgument) {
  // The type must be registered with its catch-all handler before a broadcast can reach Any.
  engine::Types::Register<BroadcastHeard>("BridgeApiBroadcastHeard")
      .Base<engine::Behaviour>()
      .AnyMessage(&BroadcastHeard::Any);
  std::vector<engine::MessageArg> heard;
  BroadcastHeard::heard = &heard;
  auto* listener = engine::SceneObject::Create("listener");
  listener->AddComponent<BroadcastHeard>();
  // The order of these calls gives the indices checked below. Lua keeps 3 as an integer and 2.5 as
  // a float, so they arrive as different variant types.
  Run(R"(
    QZUtils.Broadcast("OnScriptPing")
    QZUtils.Broadcast("OnScriptPing", true)
    QZUtils.Broadcast("OnScriptPing", false)
    QZUtils.Broadcast("OnScriptPing", 3)
    QZUtils.Broadcast("OnScriptPing", 2.5)
    QZUtils.Broadcast("OnScriptPing", "text")
    QZUtils.Broadcast("OnScriptPing", SceneObject.Find("listener")))");
  // Cleared before the first ASSERT, which may leave the test early, so the static never points at
  // the destroyed local vector.
  BroadcastHeard::heard = nullptr;
  ASSERT_EQ(heard.size(), 7u);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(heard[0]));
  EXPECT_EQ(std::get<bool>(heard[1]), true);
  EXPECT_EQ(std::get<bool>(heard[2]), false);
  EXPECT_EQ(std::get<std::int64_t>(heard[3]), 3);
  EXPECT_DOUBLE_EQ(std::get<double>(heard[4]), 2.5);
  EXPECT_EQ(std::get<std::string>(heard[5]), "text");
  EXPECT_EQ(std::get<engine::Ref<engine::Object>>(heard[6]).get(), listener);
  EXPECT_FALSE(lua->Run(R"(QZUtils.Broadcast("OnScriptPing", {}))", "=test").ok);
}

}  // namespace
}  // namespace scriptapitest
