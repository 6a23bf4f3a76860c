// The application object, the 2D sound manager, the ad helper and the channel helper for
// scripts.
#include <string>

#include "src/bridge/ads/qz_ad_utils.h"
#include "src/bridge/audio/qz_sound2d.h"
#include "src/bridge/platform/qz_channel_utils.h"
#include "src/bridge/qz_application.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using S = std::string;

// Builds the reader for one event property. The pointer to member fixes both the owner type and
// the event's argument types, and the closure keeps that pointer, so one template serves events
// with different arguments. It holds no object: the owner arrives with each read.
template <class T, class... Args>
engine::LuaNative EventProperty(Event<Args...> T::*member) {
  // The closure captures member, so it can't be a plain C function pointer; the LuaNative return
  // type has to hold a callable with state.
  return [member](lua_State* L) -> int {
    // Lua stack index 1 is the object the property is read on.
    T* owner = Arg<T*>(L, 1);
    // A member pointer can't be applied to a null owner, so the read stops with an argument error
    // before PushMemberEvent gets it.
    if (!owner) throw engine::LuaArgError("event read without its object");
    return PushMemberEvent(L, owner, member);
  };
}

// The three events are read through EventProperty, while the three methods of similar name call
// the host object directly. OnMoreGameEvent takes a plain integer and casts it to the enum.
void InstallApplication(engine::LuaEnv& env) {
  auto type = env.ExposeType<QZApplication>("QZApplication");
  // app.onApplicationDidEnterBackground.Add(fn) and so on; the more-games callback receives
  // the event's number (QZApplication.MoreGameEvent).
  type.Property("onApplicationDidEnterBackground",
                EventProperty(&QZApplication::onApplicationDidEnterBackground),
                engine::LuaSig("Event"))
      .Property("onApplicationWillEnterForeground",
                EventProperty(&QZApplication::onApplicationWillEnterForeground),
                engine::LuaSig("Event"))
      .Property("onMoreGameEventCallback", EventProperty(&QZApplication::onMoreGameEventCallback),
                engine::LuaSig("Event"))
      .Method("ApplicationDidEnterBackground",
              [](QZApplication* a) { a->ApplicationDidEnterBackground(); })
      .Method("ApplicationWillEnterForeground",
              [](QZApplication* a) { a->ApplicationWillEnterForeground(); })
      .Method("OnMoreGameEvent",
              [](QZApplication* a, int e) { a->OnMoreGameEvent(QZApplication::MoreGameEvent(e)); });
  // Registered with Function, not Method: it takes no object, so scripts call it with a dot to get
  // the application they then use with a colon.
  type.Function("AppInstance", [] { return QZApplication::AppInstance(); });
  // These numbers are written out by hand, and OnMoreGameEvent casts a script's integer straight
  // to the enum. Selected, for example, goes in as 2. A change to the C++ enum's order has to be
  // repeated here or scripts will name the wrong event.
  env.Expose("QZApplication.MoreGameEvent")
      .Value("Show", std::int64_t{0})
      .Value("Close", std::int64_t{1})
      .Value("Selected", std::int64_t{2});
}

// Calls with optional arguments are written as raw Lua functions with a hand-written signature,
// because a C++ function pointer carries no default arguments. The other functions are passed as
// pointers and take exactly the parameters they declare.
void InstallSound2D(engine::LuaEnv& env) {
  // The braces in the constant conversions reject narrowing, so giving a constant an unsuitable
  // type breaks the build instead of silently changing the number scripts see.
  env.Expose("QZSound2D")
      .Value("EFFECT_SOURCE_POOL_SIZE", std::int64_t{QZSound2D::EFFECT_SOURCE_POOL_SIZE})
      .Value("EFFECT_MIN_PLAY_TIME", double{QZSound2D::EFFECT_MIN_PLAY_TIME})
      .Function(
          "PlayBackgroundMusic",
          [](lua_State* L) -> int {
            // With a path alone, volume becomes 1 and delay 0. The order is path, volume, delay.
            QZSound2D::PlayBackgroundMusic(Arg<S>(L, 1), Opt<float>(L, 2, 1.f),
                                           Opt<float>(L, 3, 0.f));
            // A Lua native function returns its number of results, so 0 means the script gets
            // nothing back.
            return 0;
          },
          engine::LuaSig("(path: string, volume?: number, delay?: number)"))
      .Function("SetBackgroundMusicVolume", &QZSound2D::SetBackgroundMusicVolume)
      .Function("StopBackgroundMusic", &QZSound2D::StopBackgroundMusic)
      .Function("PauseBackgroundMusic", &QZSound2D::PauseBackgroundMusic)
      .Function("ResumeBackgroundMusic", &QZSound2D::ResumeBackgroundMusic)
      .Function(
          "PlayEffect",
          [](lua_State* L) -> int {
            // Of the three play calls, this one hands a result back, the integer from PlayEffect.
            // Loop comes before volume here, so a volume in second place, as the other two play
            // calls take it, would land in the loop position.
            return Push(L, QZSound2D::PlayEffect(Arg<S>(L, 1), Opt<bool>(L, 2, false),
                                                 Opt<float>(L, 3, 1.f), Opt<float>(L, 4, 0.f)));
          },
          engine::LuaSig(
              "(path: string, loop?: boolean, volume?: number, delay?: number) -> integer"))
      .Function(
          "PlayEffectOneShot",
          [](lua_State* L) -> int {
            // Takes neither loop nor delay; a missing volume becomes 1.
            QZSound2D::PlayEffectOneShot(Arg<S>(L, 1), Opt<float>(L, 2, 1.f));
            return 0;
          },
          engine::LuaSig("(path: string, volume?: number)"))
      .Function("StopAllEffect", &QZSound2D::StopAllEffect)
      .Function("StopEffect", &QZSound2D::StopEffect)
      .Function("IsPlaying", &QZSound2D::IsPlaying)
      .Function("PauseEffect", &QZSound2D::PauseEffect)
      .Function("ResumeEffect", &QZSound2D::ResumeEffect)
      .Function("RemoveAudioListener", &QZSound2D::RemoveAudioListener)
      .Function("CreateAudioListener", &QZSound2D::CreateAudioListener);
  // This event belongs to the class and not to an object, so it is exposed once under its full
  // dotted name and needs no owner check.
  ExposeEvent(env, "QZSound2D.OnMuteCallback", QZSound2D::OnMuteCallback);
  // These values can change while scripts run, so they are registered with getters and setters,
  // unlike the constants above. The three mute switches go through host setter functions;
  // audioClipPathPrefix is a bare variable, and its getter returns a copy of the string.
  StaticProperties()
      .Add<bool>("Mute", &QZSound2D::Mute, &QZSound2D::SetMute)
      .Add<bool>("MuteSoundEffect", &QZSound2D::MuteSoundEffect, &QZSound2D::SetMuteSoundEffect)
      .Add<bool>("MuteBackground", &QZSound2D::MuteBackground, &QZSound2D::SetMuteBackground)
      .Add<S>(
          "audioClipPathPrefix", [] { return QZSound2D::audioClipPathPrefix; },
          [](S v) { QZSound2D::audioClipPathPrefix = std::move(v); })
      .Install(env, "QZSound2D");
}

// The two action codes are taken from the host's constants, while the levels are numbers repeated
// by hand.
void InstallAdUtils(engine::LuaEnv& env) {
  env.Expose("QZAdUtils")
      .Value("ACTION_VOID_SHOW_CHARTBOOST", std::int64_t{QZAdUtils::ACTION_VOID_SHOW_CHARTBOOST})
      .Value("ACTION_VOID_SET_AD_SWITCH", std::int64_t{QZAdUtils::ACTION_VOID_SET_AD_SWITCH})
      .Function(
          "CallAction_Void",
          [](lua_State* L) -> int {
            // The action code is required; a call without param passes an empty string.
            QZAdUtils::CallAction_Void(Arg<int>(L, 1), Opt<S>(L, 2, {}));
            return 0;
          },
          engine::LuaSig("(action: integer, param?: string)"))
      .Function("ShowChartboost",
                [](int level) { QZAdUtils::ShowChartboost(QZAdUtils::ChartboostLevel(level)); })
      .Function("SetAdSwitch", [](S tag) { QZAdUtils::SetAdSwitch(tag); });
  // ShowChartboost casts its integer to the host enum, so these numbers have to stay equal to the
  // enum's values: LEVEL_PICTURE, for instance, is passed as 3.
  env.Expose("QZAdUtils.ChartboostLevel")
      .Value("LEVEL_START_UP", std::int64_t{0})
      .Value("LEVEL_CLICK_PLAY_BUTTON", std::int64_t{1})
      .Value("LEVEL_RESUME", std::int64_t{2})
      .Value("LEVEL_PICTURE", std::int64_t{3})
      .Value("LEVEL_LOADING_IN_GAME", std::int64_t{4})
      .Value("LEVEL_LOADING_OUT_GAME", std::int64_t{5});
  // A plain host variable read and written in place, with no further action when a script sets it.
  StaticProperties()
      .Add<bool>(
          "IOSInGameEnabled", [] { return QZAdUtils::IOSInGameEnabled; },
          [](bool v) { QZAdUtils::IOSInGameEnabled = v; })
      .Install(env, "QZAdUtils");
}

// The table object is kept in a variable because the constants are added in a loop first and the
// functions are chained onto the same table afterwards.
void InstallChannelUtils(engine::LuaEnv& env) {
  using C = QZChannelUtils;
  auto table = env.Expose("QZChannelUtils");
  // The first entry alone spells out std::pair: the element type is deduced from it, and the bare
  // braces that follow take that type. Whichever entry comes first has to keep the explicit form.
  // Each name is tied to its code by hand, so a mismatched pair would still compile.
  for (auto [name, code] :
       {std::pair{"ACTION_RETURN_STR_IS_ALLOW_INFO", C::ACTION_RETURN_STR_IS_ALLOW_INFO},
        {"ACTION_RETURN_STR_IS_ALLOW_LIKEUS", C::ACTION_RETURN_STR_IS_ALLOW_LIKEUS},
        {"ACTION_RETURN_STR_IS_ALLOW_CONTACTUS", C::ACTION_RETURN_STR_IS_ALLOW_CONTACTUS},
        {"ACTION_RETURN_STR_IS_ALLOW_RATEUS", C::ACTION_RETURN_STR_IS_ALLOW_RATEUS},
        {"ACTION_RETURN_STR_IS_ALLOW_READ_BTN", C::ACTION_RETURN_STR_IS_ALLOW_READ_BTN},
        {"ACTION_RETURN_STR_IS_ALLOW_MOREGAME", C::ACTION_RETURN_STR_IS_ALLOW_MOREGAME},
        {"ACTION_RETURN_STR_IS_ALLOW_FORPARENT", C::ACTION_RETURN_STR_IS_ALLOW_FORPARENT},
        {"ACTION_RETURN_STR_GET_SYSTEM_LANGUAGE", C::ACTION_RETURN_STR_GET_SYSTEM_LANGUAGE},
        {"ACTION_RETURN_STR_IS_NOTCHSCREEN", C::ACTION_RETURN_STR_IS_NOTCHSCREEN},
        {"ACTION_RETURN_STR_GET_NOTCH_WIDTH", C::ACTION_RETURN_STR_GET_NOTCH_WIDTH}}) {
    table.Value(name, std::int64_t{code});
  }
  table
      .Function(
          "CallAction_RetStr",
          [](lua_State* L) -> int {
            // Written as a raw function so that param may be left out, in which case an empty
            // string is passed. CallAction_RetBool below is registered as a pointer and has no
            // such default.
            return Push(L, C::CallAction_RetStr(Arg<int>(L, 1), Opt<S>(L, 2, {})));
          },
          engine::LuaSig("(action: integer, param?: string) -> string"))
      .Function("CallAction_RetBool", &C::CallAction_RetBool)
      .Function("IsAllowInfo", &C::IsAllowInfo)
      .Function("IsAllowLikeUs", &C::IsAllowLikeUs)
      .Function("IsAllowContactUs", &C::IsAllowContactUs)
      .Function("IsAllowRateUs", &C::IsAllowRateUs)
      .Function("IsAllowReadBtn", &C::IsAllowReadBtn)
      .Function("IsAllowForParent", &C::IsAllowForParent)
      .Function("IsAllowMoreGame", &C::IsAllowMoreGame)
      .Function("IsNotchScreen", &C::IsNotchScreen)
      .Function("GetNotchWidth", &C::GetNotchWidth)
      // The engine's system-language number.
      .Function("GetLanguageByChannel", [] { return static_cast<int>(C::GetLanguageByChannel()); });
}

}  // namespace

// The single entry point of these installers. They share no state beyond env, and each table's
// constants, functions and static properties are put in by the same installer.
void InstallBridgeTypes(engine::LuaEnv& env) {
  InstallApplication(env);
  InstallSound2D(env);
  InstallAdUtils(env);
  InstallChannelUtils(env);
}

}  // namespace mossbay::script_api
