// QZUtils for scripts, part one: the send primitives, the dispatch's events, the answer
// sources, and the ad, reward-video, more-games and rating operations.
#include <cstdint>
#include <string>

#include "src/bridge/ads/qz_utils_ads.h"
#include "src/bridge/ads/qz_utils_promote.h"
#include "src/bridge/qz_utils.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

namespace Q = ::mossbay::QZUtils;
using S = std::string;

// The argument of a broadcast message: a boolean, a number, a text or an engine object.
engine::MessageArg MessageParam(lua_State* L, int index) {
  // Chooses by the exact Lua type without converting, so the text "5" is sent as text and the
  // number 5 as a number. The receiver gets whichever kind the script passed.
  switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
      // lua_toboolean returns an int; the comparison makes it a real bool, so the message carries
      // a boolean and not the integer 0 or 1.
      return lua_toboolean(L, index) != 0;
    case LUA_TNUMBER:
      // Lua keeps integers and floats apart: 3 is sent as a 64-bit integer, while 3.0 fails this
      // test and goes out as a double on the next line. Scripts should therefore write the kind
      // that the receiver expects.
      if (lua_isinteger(L, index)) return std::int64_t{lua_tointeger(L, index)};
      return double{lua_tonumber(L, index)};
    case LUA_TSTRING:
      // Copies the text into a std::string, so the message does not depend on memory that Lua may
      // collect.
      return Arg<S>(L, index);
    default:
      // Everything else is read as an engine object, tables and functions included. Nil does not
      // get this far, because Broadcast, the only caller, handles it first.
      return engine::Ref<engine::Object>(Arg<engine::Object*>(L, index));
  }
}

// Ties each event object to a dotted script name. Name and object are given separately and nothing
// checks that they agree, so a renamed or added event needs both halves changed together.
void InstallEvents(engine::LuaEnv& env) {
  ExposeEvent(env, "QZUtils.OnGetFreeRewardVideoCallback", Q::OnGetFreeRewardVideoCallback);
  ExposeEvent(env, "QZUtils.OnGetFreeRewardVideoStart", Q::OnGetFreeRewardVideoStart);
  ExposeEvent(env, "QZUtils.OnGetFreeRewardVideoClose", Q::OnGetFreeRewardVideoClose);
  ExposeEvent(env, "QZUtils.OnInterstitialStart", Q::OnInterstitialStart);
  ExposeEvent(env, "QZUtils.OnInterstitialStop", Q::OnInterstitialStop);
  ExposeEvent(env, "QZUtils.OnInterstitialFail", Q::OnInterstitialFail);
  ExposeEvent(env, "QZUtils.OnAdsClick", Q::OnAdsClick);
  ExposeEvent(env, "QZUtils.OnShowGDPRDialog", Q::OnShowGDPRDialog);
  ExposeEvent(env, "QZUtils.OnFeedListShow", Q::OnFeedListShow);
  ExposeEvent(env, "QZUtils.OnFeedListHide", Q::OnFeedListHide);
  ExposeEvent(env, "QZUtils.OnMoreGameButtonClickedCallback", Q::OnMoreGameButtonClickedCallback);
  ExposeEvent(env, "QZUtils.OnChartboostParentControlCallback",
              Q::OnChartboostParentControlCallback);
  ExposeEvent(env, "QZUtils.OnMoreGameDialogClickedCallback", Q::OnMoreGameDialogClickedCallback);
  ExposeEvent(env, "QZUtils.OnRateClickedCallback", Q::OnRateClickedCallback);
  ExposeEvent(env, "QZUtils.OnOfferwallCallback", Q::OnOfferwallCallback);
  ExposeEvent(env, "QZUtils.OnShareResultCallback", Q::OnShareResultCallback);
  ExposeEvent(env, "QZUtils.OnRequestCameraPermissionCallback",
              Q::OnRequestCameraPermissionCallback);
}

// These are properties and not fixed values because they can change at run time. Each read fetches
// the current C++ variable, and each write replaces it, so scripts and C++ share one state. The
// setters own their argument and move it in.
void InstallSources(engine::LuaEnv& env) {
  StaticProperties()
      .Add<S>(
          "interstitialSource", [] { return Q::interstitialSource; },
          [](S v) { Q::interstitialSource = std::move(v); })
      .Add<S>(
          "rewardedVideoSource", [] { return Q::rewardedVideoSource; },
          [](S v) { Q::rewardedVideoSource = std::move(v); })
      .Add<S>(
          "adClickSource", [] { return Q::adClickSource; },
          [](S v) { Q::adClickSource = std::move(v); })
      .Add<S>(
          "s_lastWatchGetFreeLockKey", [] { return Q::s_lastWatchGetFreeLockKey; },
          [](S v) { Q::s_lastWatchGetFreeLockKey = std::move(v); })
      .Install(env, "QZUtils");
}

// Three of these take an optional text that falls back to an empty string, so the C++ side cannot
// tell a missing param from an empty one.
void InstallSends(engine::LuaEnv& env) {
  // ACTION_MESSAGE_SEPARATOR is indexed, and only its first entry is given to scripts, as a text.
  env.Expose("QZUtils")
      .Value("ACTION_MESSAGE_SEPARATOR", S(Q::ACTION_MESSAGE_SEPARATOR[0]))
      .Function(
          "CallAction_Void",
          [](lua_State* L) -> int {
            Q::CallAction_Void(Arg<int>(L, 1), Opt<S>(L, 2, {}));
            return 0;
          },
          engine::LuaSig("(action: integer, param?: string)"))
      .Function(
          "CallAction_Retstr",
          [](lua_State* L) -> int {
            return Push(L, Q::CallAction_Retstr(Arg<int>(L, 1), Opt<S>(L, 2, {})));
          },
          engine::LuaSig("(action: integer, param?: string) -> string"))
      // The callback receives (callbackTag, value).
      .Function(
          "CallAction_Void_Callback",
          [](lua_State* L) -> int {
            // The callback is bound to position 4, so a script without a param still has to fill
            // position 3, for example with nil. CallbackArg wraps the Lua function as a C++
            // callable taking the tag and the value.
            Q::CallAction_Void_Callback(Arg<int>(L, 1), Arg<int>(L, 2), Opt<S>(L, 3, {}),
                                        CallbackArg<void(int, S)>(L, 4));
            return 0;
          },
          engine::LuaSig("(action: integer, callbackTag: integer, param?: string, callback?: "
                         "fun(callbackTag: integer, value: string))"))
      .Function("Native_Callback", [](S param) { Q::Native_Callback(param); })
      .Function(
          "Broadcast",
          [](lua_State* L) -> int {
            const S funcName = Arg<S>(L, 1);
            // Picks between the two Broadcast overloads. Only a missing or nil param selects the
            // one without an argument; false is not nil, so it is sent as a boolean.
            if (lua_isnoneornil(L, 2)) {
              Q::Broadcast(funcName);
            } else {
              Q::Broadcast(funcName, MessageParam(L, 2));
            }
            return 0;
          },
          engine::LuaSig("(funcName: string, param?: boolean|number|string|Object)"));
}

// Numeric constants are converted with braces, which makes the compiler reject a narrowing
// conversion. The banner kinds are single chars in C++, and S(1, c) repeats c once to make a text
// of length one, the same form that ShowAds and GetAdsRealSize accept back.
void InstallAds(engine::LuaEnv& env) {
  env.Expose("QZUtils")
      .Value("ADPOS_X_LEFT", std::int64_t{Q::ADPOS_X_LEFT})
      .Value("ADPOS_X_CENTER", std::int64_t{Q::ADPOS_X_CENTER})
      .Value("ADPOS_Y_TOP", std::int64_t{Q::ADPOS_Y_TOP})
      .Value("ADPOS_Y_BOTTOM", std::int64_t{Q::ADPOS_Y_BOTTOM})
      .Value("ADWH_AUTO", std::int64_t{Q::ADWH_AUTO})
      .Value("ADWH_FULLSCREEN", std::int64_t{Q::ADWH_FULLSCREEN})
      // Banner kinds are one-character texts ("1".."5").
      .Value("ADSIZE_BANNER", S(1, Q::ADSIZE_BANNER))
      .Value("ADSIZE_IAB_MRECT", S(1, Q::ADSIZE_IAB_MRECT))
      .Value("ADSIZE_IAB_BANNER", S(1, Q::ADSIZE_IAB_BANNER))
      .Value("ADSIZE_IAB_LEADERBOARD", S(1, Q::ADSIZE_IAB_LEADERBOARD))
      .Value("ADSIZE_BANNER_AUTO", S(1, Q::ADSIZE_BANNER_AUTO))
      .Function(
          "ShowAds",
          [](lua_State* L) -> int {
            const S size = Arg<S>(L, 2);
            // Only the first character is handed on, so both an empty text and a longer one such
            // as "12" are refused before any ad call is made. A valid "3" arrives as the char '3',
            // not the number 3.
            if (size.size() != 1) throw engine::LuaArgError("ad size is one character");
            Q::ShowAds(Arg<S>(L, 1), size[0], Arg<int>(L, 3), Arg<int>(L, 4));
            return 0;
          },
          engine::LuaSig("(id: string, size: string, x: integer, y: integer)"))
      .Function("HideAds", &Q::HideAds)
      .Function("IsAdsVisible", &Q::IsAdsVisible)
      .Function("IsAdsReallyVisible", &Q::IsAdsReallyVisible)
      .Function("GetAdsRealSize",
                [](S size) {
                  // The same length rule as in ShowAds. Here the lambda has a typed parameter, so
                  // the text arrives already converted, and the returned size is left to the
                  // binding to push.
                  if (size.size() != 1) throw engine::LuaArgError("ad size is one character");
                  return Q::GetAdsRealSize(size[0]);
                })
      .Function("PrepareAdsFullScreen", [](S id) { Q::PrepareAdsFullScreen(id); })
      .Function("ShowAdsFullScreen", &Q::ShowAdsFullScreen)
      .Function("IsInterstitialReady", &Q::IsInterstitialReady)
      .Function("ShowChartboost", [](int at) { Q::ShowChartboost(Q::ChartboostLocation(at)); })
      .Function("ShowChartboostOnPlayButton", &Q::ShowChartboostOnPlayButton)
      .Function("ChartboostParentControlPass", &Q::ChartboostParentControlPass)
      .Function("SetUseReplacementInterstitial", &Q::SetUseReplacementInterstitial)
      .Function("IsUseNewAndroidAdRule", &Q::IsUseNewAndroidAdRule)
      .Function("setGDPRAdsConsent", &Q::setGDPRAdsConsent)
      .Function("ShowFeedList", &Q::ShowFeedList)
      .Function("HideFeedList", &Q::HideFeedList)
      .Function("IsOfferwallReady", &Q::IsOfferwallReady)
      .Function("ShowOfferwall", &Q::ShowOfferwall)
      .Function("CheckOfferwallRewardOnStartup", &Q::CheckOfferwallRewardOnStartup)
      .Function("GetOnOfferwallCallbackInvokeListCount", &Q::GetOnOfferwallCallbackInvokeListCount)
      .Function(
          "PlayGetFreeRewardVideo",
          [](lua_State* L) -> int {
            // showLoading falls back to true; a script has to pass false to turn it off.
            Q::PlayGetFreeRewardVideo(Arg<S>(L, 1), Opt<bool>(L, 2, true));
            return 0;
          },
          engine::LuaSig("(lockKey: string, showLoading?: boolean)"))
      .Function(
          "IsGetFreeRewardVideoReady",
          [](lua_State* L) -> int {
            // Both arguments are optional, but showTips comes first and falls back to true. A
            // script that only wants to poll for readiness should pass false, and one that only
            // names a source still has to fill the first position.
            return Push(L, Q::IsGetFreeRewardVideoReady(Opt<bool>(L, 1, true), Opt<S>(L, 2, {})));
          },
          engine::LuaSig("(showTips?: boolean, source?: string) -> boolean"))
      .Function("IsGetFreeUnlocked", [](S key) { return Q::IsGetFreeUnlocked(key); })
      .Function("SetGetFreeUnlocked", [](S key, bool v) { Q::SetGetFreeUnlocked(key, v); })
      .Function("ClearGetFreeUnlocked", &Q::ClearGetFreeUnlocked)
      .Function("GetLastRewardVideoLockKey", &Q::GetLastRewardVideoLockKey);
  // ShowChartboost casts its integer straight to Q::ChartboostLocation, and these four numbers are
  // written out by hand. They have to stay equal to the enum's values: a script passing
  // LevelComplete sends 3, whatever the enum calls 3.
  env.Expose("QZUtils.ChartboostLocation")
      .Value("Default", std::int64_t{0})
      .Value("Startup", std::int64_t{1})
      .Value("HomeScreen", std::int64_t{2})
      .Value("LevelComplete", std::int64_t{3});
}

// Adds to the same QZUtils name as the installers before it, with one-character texts and 64-bit
// integers made as in InstallAds.
void InstallPromote(engine::LuaEnv& env) {
  env.Expose("QZUtils")
      .Value("MOREGAME_TEXT_HIDE", S(1, Q::MOREGAME_TEXT_HIDE))
      .Value("MOREGAME_TEXT_COLOR_WHITE", S(1, Q::MOREGAME_TEXT_COLOR_WHITE))
      .Value("MOREGAME_TEXT_COLOR_BLACK", S(1, Q::MOREGAME_TEXT_COLOR_BLACK))
      .Value("MOREGAME_BUTTON_POS_X_RIGHT", std::int64_t{Q::MOREGAME_BUTTON_POS_X_RIGHT})
      .Value("MOREGAME_BUTTON_POS_Y_BOTTOM", std::int64_t{Q::MOREGAME_BUTTON_POS_Y_BOTTOM})
      .Function("InitPromote", &Q::InitPromote)
      .Function("ShowMoreGame", &Q::ShowMoreGame)
      .Function("HideMoreGame", &Q::HideMoreGame)
      .Function("ShowPromoteInter", &Q::ShowPromoteInter)
      .Function(
          "ShowMoreGameButton",
          [](lua_State* L) -> int {
            // The fallback colour is built as a one-character text too, so the length check below
            // applies equally to a given and a missing argument.
            const S color = Opt<S>(L, 7, S(1, Q::MOREGAME_TEXT_COLOR_WHITE));
            // Rejects an empty or longer text before the button is requested, which also makes
            // color[0] below a real character.
            if (color.size() != 1) throw engine::LuaArgError("text colour is one character");
            // Positions 1 to 4 are the rectangle, 5 and 6 the two texts. Only the colour and
            // clickCallback may be left out, the latter falling back to false.
            Q::ShowMoreGameButton(Arg<int>(L, 1), Arg<int>(L, 2), Arg<int>(L, 3), Arg<int>(L, 4),
                                  Arg<S>(L, 5), Arg<S>(L, 6), color[0], Opt<bool>(L, 8, false));
            return 0;
          },
          engine::LuaSig("(x: integer, y: integer, w: integer, h: integer, thisAppId: string, "
                         "defUrl: string, textColor?: string, clickCallback?: boolean)"))
      .Function("HideMoreGameButton", &Q::HideMoreGameButton)
      .Function("UpdateMoreGameData", [](S id) { Q::UpdateMoreGameData(id); })
      .Function("ShowMoreGameDialog", [](S id, S url) { Q::ShowMoreGameDialog(id, url); })
      .Function("IsMoreGameEnabled", &Q::IsMoreGameEnabled)
      .Function("RequestMoreGameData", &Q::RequestMoreGameData)
      .Function("SetMoreGameDialogClickCallbackEnabled", &Q::SetMoreGameDialogClickCallbackEnabled)
      .Function("MoreGameDialogClickContinue", &Q::MoreGameDialogClickContinue)
      .Function("ReportMoreGameShow", [](S p) { Q::ReportMoreGameShow(p); })
      .Function("ReportMoreGameClick", [](S p) { Q::ReportMoreGameClick(p); })
      .Function("CallRating", [](bool prompt, S title, S msg, S url,
                                 bool again) { Q::CallRating(prompt, title, msg, url, again); })
      .Function("CheckRatingOnStartup",
                [](S title, S msg, S url, bool again) {
                  // Takes the same four values in the same order as PromptForRating. CallRating
                  // has an extra prompt flag in front, so its arguments are shifted by one.
                  Q::CheckRatingOnStartup(title, msg, url, again);
                })
      .Function("PromptForRating", [](S title, S msg, S url,
                                      bool again) { Q::PromptForRating(title, msg, url, again); })
      .Function("FirstTimeRating",
                [](S title, S msg, S url) { Q::FirstTimeRating(title, msg, url); })
      .Function("SetRateClickCallbackEnabled", &Q::SetRateClickCallbackEnabled)
      .Function("RateDoRating", [](S url) { Q::RateDoRating(url); })
      .Function("ShowAwardDialog", [](S id, S url) { Q::ShowAwardDialog(id, url); })
      .Function("ShowForParentDialog", [](S id, S url) { Q::ShowForParentDialog(id, url); });
}

}  // namespace

// Builds up QZUtils in steps: the events under their dotted names, then three Expose calls on the
// same name, and last the source properties. As the parts share one name, an entry added to one
// installer must not repeat a name from another, nor one from the helpers in api_physics.cpp.
void InstallQZUtils(engine::LuaEnv& env) {
  InstallEvents(env);
  InstallSends(env);
  InstallAds(env);
  InstallPromote(env);
  InstallSources(env);
}

}  // namespace mossbay::script_api
