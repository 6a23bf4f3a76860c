// QZUtils for scripts, part two: device facts, system UI, files and property lists (as
// tables), maths, geometry and parsing. Paths stay confined by the bridge's own checks.
#include <string>
#include <vector>

#include "src/bridge/math/qz_utils_geometry.h"
#include "src/bridge/math/qz_utils_math.h"
#include "src/bridge/math/qz_utils_native_text.h"
#include "src/bridge/math/qz_utils_parse.h"
#include "src/bridge/platform/qz_channel_utils.h"
#include "src/bridge/platform/qz_utils_device.h"
#include "src/bridge/platform/qz_utils_files.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

namespace Q = ::mossbay::QZUtils;
using S = std::string;
using engine::Vec2;
using engine::Vec3;

// The vector parsers read the engine's printout, "(x, y)" or "(x, y, z)": a text without its
// ", " separators, or too short to hold a last field, is the script's error.
const S& CheckPrintout(const S& text, int fields) {
  // Position where the search for the next comma starts. The loop looks for fields - 1 separators,
  // so "(1.0, 2.0)" with two fields needs one and a three-field text needs two. The text between
  // separators is not examined, and extra commas pass: "(1, 2, 3)" is accepted for two fields.
  std::size_t from = 0;
  for (int i = 1; i < fields; ++i) {
    const std::size_t comma = text.find(',', from);
    // The npos test must come first: it catches an empty text before size() - 1 could wrap around
    // and before text[comma + 1] is read. The length test wants at least one character between the
    // separator and the closing one. "(1, 2)" has its comma at 2 and size 6, so 4 >= 5 is false
    // and it passes; "(1, )" has size 5, so 4 >= 4 rejects it.
    if (comma == S::npos || comma == 0 || comma + 2 >= text.size() - 1 || text[comma + 1] != ' ') {
      throw engine::LuaArgError("expected the engine's printout of a vector, got \"" + text + "\"");
    }
    // Moves past the comma just accepted; otherwise a three-field check would find the same one
    // twice and let "(1, 2)" through.
    from = comma + 1;
  }
  // Hands back the caller's own string by reference, so it can be nested inside a parser call. The
  // argument has to outlive that call, which the by-value lambda parameters below ensure.
  return text;
}

// Turns a plist read into Lua results for both plist readers. Returning 0 pushes nothing, which a
// script sees as nil when it assigns the result; otherwise the one converted value is left on the
// stack and counted.
int PushPlist(lua_State* L, const Q::PlistReadResult& r) {
  if (!r.value) return 0;
  PushJson(L, *r.value);
  return 1;
}

// Functions bound by pointer take their argument types from the C++ signature. Default arguments
// are not part of a function pointer's type, so a function with optional arguments is bound
// through a lambda on the raw Lua state that spells the defaults out. Such a lambda shows no types
// either, hence the hand-written LuaSig, which must be kept in step with the slots it reads.
void InstallDevice(engine::LuaEnv& env) {
  env.Expose("QZUtils")
      .Function("Start", &Q::Start)
      .Function("IsFirstRunAfterInstall", &Q::IsFirstRunAfterInstall)
      .Function(
          "SetOrvelNativeAndroidVersion",
          [](lua_State* L) -> int {
            // Called without an argument, this passes version 2.
            Q::SetOrvelNativeAndroidVersion(Opt<int>(L, 1, 2));
            return 0;
          },
          engine::LuaSig("(version?: integer)"))
      .Function("GetChannelName", &Q::GetChannelName)
      .Function("GetThisAppVerName", &Q::GetThisAppVerName)
      .Function("GetAppBundleID", &Q::GetAppBundleID)
      .Function("GetDeviceType", &Q::GetDeviceType)
      .Function("GetPlatformStoreName", &Q::GetPlatformStoreName)
      .Function("GetAnalyticsStyleDeviceType", &Q::GetAnalyticsStyleDeviceType)
      .Function("GetDeviceOSFullname", &Q::GetDeviceOSFullname)
      .Function("GetDeviceUID", &Q::GetDeviceUID)
      .Function("GetLocaleCountryCode", &Q::GetLocaleCountryCode)
      .Function("IsNetworkAvailable", &Q::IsNetworkAvailable)
      .Function("IsWifiNetworkAvailable", &Q::IsWifiNetworkAvailable)
      .Function("CheckPermission", [](S p) { return Q::CheckPermission(p); })
      .Function("CheckAvailableSpace", &Q::CheckAvailableSpace)
      .Function("HasIDFA", &Q::HasIDFA)
      .Function("IsIPhone", &Q::IsIPhone)
      .Function("IsIPad", &Q::IsIPad)
      .Function("IsIPhone5", &Q::IsIPhone5)
      .Function("IsIosLowPerformanceDevice", &Q::IsIosLowPerformanceDevice)
      .Function("IsIosLowPerformanceDeviceIPad2", &Q::IsIosLowPerformanceDeviceIPad2)
      .Function("IsIosLowPerformanceDeviceIPad2Mini1", &Q::IsIosLowPerformanceDeviceIPad2Mini1)
      .Function("IsIosRetina", &Q::IsIosRetina)
      .Function("IsAuditPackage", &Q::IsAuditPackage)
      .Function("getIOSDisplayScaleTimes", &Q::getIOSDisplayScaleTimes)
      .Function("GetDeviceOSVersion", &Q::GetDeviceOSVersion);
}

// Several names here cover two C++ overloads. One Lua function serves both by looking at the
// argument count or at the type of a slot before it reads anything, so a new overload must stay
// distinguishable in the same way.
void InstallSystemUi(engine::LuaEnv& env) {
  env.Expose("QZUtils")
      .Function(
          "OpenURL",
          [](lua_State* L) -> int {
            Q::OpenURL(Arg<S>(L, 1), Opt<bool>(L, 2, false));
            return 0;
          },
          engine::LuaSig("(url: string, openInApp?: boolean)"))
      // SendEMail(allInOne) or SendEMail(to, subject, content?, attachment?).
      .Function(
          "SendEMail",
          [](lua_State* L) -> int {
            // The count decides, not the values: an explicit nil in slot 2 still makes two
            // arguments and selects the longer form, where the subject is required. A call with no
            // arguments lands in the short form and is left to Arg to handle.
            if (lua_gettop(L) <= 1) {
              Q::SendEMail(Arg<S>(L, 1));
            } else {
              // Content and attachment reach the bridge as empty strings when omitted, so it
              // cannot tell a missing one from an empty one.
              Q::SendEMail(Arg<S>(L, 1), Arg<S>(L, 2), Opt<S>(L, 3, {}), Opt<S>(L, 4, {}));
            }
            return 0;
          },
          engine::LuaSig(
              "(toAddressOrAll: string, subject?: string, content?: string, attachment?: string)"))
      .Function(
          "ShowMessageBox",
          [](lua_State* L) -> int {
            // Chosen by count as in SendEMail, so with one argument the text goes to the
            // single-string overload and with two the first is the title.
            if (lua_gettop(L) <= 1) {
              Q::ShowMessageBox(Arg<S>(L, 1));
            } else {
              Q::ShowMessageBox(Arg<S>(L, 1), Arg<S>(L, 2));
            }
            return 0;
          },
          engine::LuaSig("(titleOrMessage: string, message?: string)"))
      // (titleAndMessage, tag, fn) or (title, message, tag, fn); fn receives (tag, answer).
      .Function(
          "ShowMessageBoxYesNo",
          [](lua_State* L) -> int {
            // lua_type reports the actual type without coercion, so a message such as "42" is
            // still a string and selects the four-argument form, whereas lua_isnumber would take
            // it for a tag. With ("Quit?", 7, fn) slot 2 is the tag and fn is read from slot 3;
            // with ("Quit", "Sure?", 7, fn) both move up by one.
            if (lua_type(L, 2) == LUA_TNUMBER) {
              Q::ShowMessageBoxYesNo(Arg<S>(L, 1), Arg<int>(L, 2), CallbackArg<void(int, S)>(L, 3));
            } else {
              Q::ShowMessageBoxYesNo(Arg<S>(L, 1), Arg<S>(L, 2), Arg<int>(L, 3),
                                     CallbackArg<void(int, S)>(L, 4));
            }
            return 0;
          },
          engine::LuaSig("(titleOrMessage: string, messageOrTag: string|integer, tagOrCallback: "
                         "integer|fun(tag: integer, answer: string), callback?: fun(tag: integer, "
                         "answer: string))"))
      .Function(
          "ShowARCamera",
          [](lua_State* L) -> int {
            // The callback sits in slot 7, between optional flags, so a script that wants
            // cameraFrame or otherParams has to fill the slots before them. topTouchAble is the
            // one flag that defaults to true. Each argument is read by its own index, so the
            // unspecified order in which C++ evaluates them does not change what is read.
            Q::ShowARCamera(Arg<int>(L, 1), Arg<S>(L, 2), Opt<bool>(L, 3, true),
                            Opt<bool>(L, 4, false), Opt<bool>(L, 5, false), Opt<bool>(L, 6, false),
                            CallbackArg<void(int, S)>(L, 7), Opt<bool>(L, 8, false),
                            Opt<S>(L, 9, {}));
            return 0;
          },
          engine::LuaSig(
              "(callbackTag: integer, topFileName: string, topTouchAble?: boolean, topFullscreen?: "
              "boolean, bgTouchAble?: boolean, bgFullscreen?: boolean, callback?: fun(callbackTag: "
              "integer, value: string), cameraFrame?: boolean, otherParams?: string)"))
      .Function("RequestCameraPermission", &Q::RequestCameraPermission)
      .Function("RegisterNotification", &Q::RegisterNotification)
      .Function("ClearAllLocalNotifications", &Q::ClearAllLocalNotifications)
      .Function(
          "AddLocalNotification",
          [](lua_State* L) -> int {
            // Text and delay are required. The third slot defaults to false and the sound to the
            // file named here, so a script that wants another sound must also pass the flag before
            // it.
            Q::AddLocalNotification(Arg<S>(L, 1), Arg<float>(L, 2), Opt<bool>(L, 3, false),
                                    Opt<S>(L, 4, "notifi.mp3"));
            return 0;
          },
          engine::LuaSig("(notifiText: string, waitSecond: number, clearAllNotifi?: boolean, "
                         "soundFileName?: string)"))
      .Function("AddCommonLocalNotifications",
                [](S a, S b, S c) { Q::AddCommonLocalNotifications(a, b, c); })
      .Function("getRandomString", [](S s) { return Q::getRandomString(s); })
      .Function("UmengEvent", [](S id, std::vector<S> values) { Q::UmengEvent(id, values); })
      .Function("GameCenterLogin", &Q::GameCenterLogin)
      .Function("GameCenterShowLeaderBoard", &Q::GameCenterShowLeaderBoard)
      .Function("GameCenterShowAchievement", &Q::GameCenterShowAchievement)
      .Function("GameCenterSubmitScore",
                [](std::int64_t s, S c) { Q::GameCenterSubmitScore(s, c); })
      .Function("GameCenterSubmitAchievement",
                [](float p, S a) { Q::GameCenterSubmitAchievement(p, a); })
      .Function("ShowHuaweiSignInButton", &Q::ShowHuaweiSignInButton)
      .Function("HideHuaweiSignInButton", &Q::HideHuaweiSignInButton)
      .Function("PlayUIImpactFeedback", &Q::PlayUIImpactFeedback)
      // CanClick(key?, t?): a number first is the window alone.
      .Function(
          "CanClick",
          [](lua_State* L) -> int {
            // A string in slot 1 is a key even if it looks like a number: CanClick("2") uses the
            // key "2" with the default 0.5, while CanClick(2) sets the window to 2. Without a
            // string there, slot 1 alone is read, and a call with no arguments gets the keyless
            // form with 0.5.
            if (lua_type(L, 1) == LUA_TSTRING) {
              return Push(L, Q::CanClick(Arg<S>(L, 1), Opt<float>(L, 2, 0.5f)));
            }
            return Push(L, Q::CanClick(Opt<float>(L, 1, 0.5f)));
          },
          engine::LuaSig("(keyOrInterval?: string|number, interval?: number) -> boolean"))
      .Function("Md5", [](S s) { return Q::Md5(s); });
}

void InstallFiles(engine::LuaEnv& env) {
  env.Expose("QZUtils")
      .Function("ReadFileAllText", [](S p) { return Q::ReadFileAllText(p); })
      .Function("ReadStreamingAssetsFileAllText",
                [](S p) { return Q::ReadStreamingAssetsFileAllText(p); })
      // Property lists as tables; nil when missing or of the wrong root kind.
      .Function(
          "ReadStreamingAssetsPlist",
          [](lua_State* L) -> int {
            // The read result is a temporary that lives until the whole expression ends, so
            // PushPlist can take it by reference.
            return PushPlist(L, Q::ReadStreamingAssetsPlist(Arg<S>(L, 1)));
          },
          engine::LuaSig("(path: string) -> table?"))
      .Function(
          "ReadStreamingAssetsPlistArray",
          [](lua_State* L) -> int {
            return PushPlist(L, Q::ReadStreamingAssetsPlistArray(Arg<S>(L, 1)));
          },
          engine::LuaSig("(path: string) -> table?"))
      .Function(
          "GetWritableFolderPath",
          [](lua_State* L) -> int { return Push(L, Q::GetWritableFolderPath(Opt<S>(L, 1, {}))); },
          engine::LuaSig("(subFolder?: string) -> string"))
      .Function(
          "GetCachesFolderPath",
          [](lua_State* L) -> int { return Push(L, Q::GetCachesFolderPath(Opt<S>(L, 1, {}))); },
          engine::LuaSig("(subFolder?: string) -> string"))
      .Function("GetTemporaryFolderPath", &Q::GetTemporaryFolderPath)
      .Function(
          "CreateFileName",
          [](lua_State* L) -> int {
            // Slot 4 is minDigits here, with a default of 3. CreateFileList has startNo in that
            // slot and minDigits in slot 5, so the argument lists of the two are not
            // interchangeable.
            return Push(L, Q::CreateFileName(Arg<S>(L, 1), Arg<int>(L, 2), Opt<S>(L, 3, {}),
                                             Opt<int>(L, 4, 3)));
          },
          engine::LuaSig(
              "(path: string, no: integer, suffix?: string, minDigits?: integer) -> string"))
      .Function(
          "CreateFileList",
          [](lua_State* L) -> int {
            // Numbering starts at 1 unless the script gives another start: ("shot", 3, ".png")
            // passes startNo 1 and minDigits 3, and ("shot", 3, ".png", 10) changes the start, not
            // the digits.
            const auto list = Q::CreateFileList(Arg<S>(L, 1), Arg<int>(L, 2), Opt<S>(L, 3, {}),
                                                Opt<int>(L, 4, 1), Opt<int>(L, 5, 3));
            // The bridge's list is copied into a standard vector of strings, the type Push is
            // given for string arrays elsewhere. An empty list skips the loop and gives an empty
            // array rather than nil.
            std::vector<S> out;
            for (int i = 0; i < list.size(); ++i) out.push_back(list[i]);
            return Push(L, out);
          },
          engine::LuaSig("(path: string, count: integer, suffix?: string, startNo?: integer, "
                         "minDigits?: integer) -> string[]"))
      .Function(
          "QueryAllFilePaths",
          [](lua_State* L) -> int {
            // An omitted extension list arrives as an empty vector, the same as an empty table
            // from the script. Recursion has to be asked for.
            return Push(L, Q::QueryAllFilePaths(Arg<S>(L, 1), Opt<bool>(L, 2, false),
                                                Opt<std::vector<S>>(L, 3, {})));
          },
          engine::LuaSig(
              "(folder: string, recursive?: boolean, extensions?: string[]) -> string[]"));
}

void InstallMaths(engine::LuaEnv& env) {
  env.Expose("QZUtils")
      .Function("HighPerformanceSin", &Q::HighPerformanceSin)
      .Function("HighPerformanceCos", &Q::HighPerformanceCos)
      .Function("Sqrt", &Q::Sqrt)
      .Function(
          "Clamp",
          [](lua_State* L) -> int {
            // Unlike the usual three-value clamp, this one also requires bufferFactor; damping
            // alone may be left out and is then 2.
            return Push(L, Q::Clamp(Arg<float>(L, 1), Arg<float>(L, 2), Arg<float>(L, 3),
                                    Arg<float>(L, 4), Opt<float>(L, 5, 2.f)));
          },
          engine::LuaSig("(value: number, min: number, max: number, bufferFactor: number, "
                         "damping?: number) -> number"))
      .Function(
          "Hue2RGB",
          [](lua_State* L) -> int {
            return Push(L, Q::Hue2RGB(Arg<int>(L, 1), Opt<float>(L, 2, 1.f)));
          },
          engine::LuaSig("(hue: integer, alpha?: number) -> Color"))
      .Function("RGB2Hue", [](engine::Color c) { return Q::RGB2Hue(c); })
      .Function("RandomInt", &Q::RandomInt)
      .Function("GetSystemYMDHMS", &Q::GetSystemYMDHMS)
      .Function("GetSystemYMD", &Q::GetSystemYMD)
      // Numbers, 2D and 3D vectors (a table with z is 3D).
      .Function(
          "Dp2Pixel",
          [](lua_State* L) -> int {
            // Plain numbers are settled first. The test is on the real type, so the string "12" is
            // not converted and fails the table check that follows.
            if (lua_type(L, 1) == LUA_TNUMBER) return Push(L, Q::Dp2Pixel(Arg<float>(L, 1)));
            // This must come before the lookup of z, because lua_rawget may only be used on a
            // table. ThrowBadArg leaves the function by throwing, so nothing below runs for a
            // wrong type.
            if (!lua_istable(L, 1)) engine::lua_detail::ThrowBadArg(L, 1, "number or vector");
            lua_pushliteral(L, "z");
            // lua_rawget replaces the key with its value and returns that value's type. {x=1, y=2}
            // gives nil and is 2D, while {x=1, y=2, z=0} is 3D because zero is not nil. The access
            // is raw, so a z supplied through a metatable does not count.
            const bool is3 = lua_rawget(L, 1) != LUA_TNIL;
            // Removes the looked-up value so the stack is as the script left it before the vector
            // is read.
            lua_pop(L, 1);
            // The result has the same number of dimensions as the argument, since each branch
            // calls the overload for its own vector type.
            return is3 ? Push(L, Q::Dp2Pixel(Arg<Vec3>(L, 1)))
                       : Push(L, Q::Dp2Pixel(Arg<Vec2>(L, 1)));
          },
          engine::LuaSig("(value: number|Vec2|Vec3) -> number|Vec2|Vec3"))
      .Function(
          "Pixel2Dp",
          [](lua_State* L) -> int {
            // Accepts the same three shapes as Dp2Pixel and picks among them by the same rules; a
            // change to one of the two dispatchers belongs in the other as well.
            if (lua_type(L, 1) == LUA_TNUMBER) return Push(L, Q::Pixel2Dp(Arg<float>(L, 1)));
            if (!lua_istable(L, 1)) engine::lua_detail::ThrowBadArg(L, 1, "number or vector");
            lua_pushliteral(L, "z");
            const bool is3 = lua_rawget(L, 1) != LUA_TNIL;
            lua_pop(L, 1);
            return is3 ? Push(L, Q::Pixel2Dp(Arg<Vec3>(L, 1)))
                       : Push(L, Q::Pixel2Dp(Arg<Vec2>(L, 1)));
          },
          engine::LuaSig("(value: number|Vec2|Vec3) -> number|Vec2|Vec3"))
      .Function("IsPointInPoly",
                [](Vec2 p, std::vector<Vec2> poly) { return Q::IsPointInPoly(p, poly); })
      // Answers (onSegment, closest, distance).
      .Function(
          "ClosestPointOnLine",
          [](lua_State* L) -> int {
            // Both are filled in by the bridge through references, and start at zero so they hold
            // defined values before the call.
            Vec2 closest{0};
            float distance = 0;
            // The answer is stored before anything is pushed. With the call nested in Push's
            // argument list, C++ would be free to read closest and distance before the bridge had
            // written them.
            const bool on = Q::ClosestPointOnLine(Arg<Vec2>(L, 1), Arg<Vec2>(L, 2), Arg<Vec2>(L, 3),
                                                  closest, distance);
            return Push(L, on, closest, distance);
          },
          engine::LuaSig("(point: Vec2, a: Vec2, b: Vec2) -> boolean, Vec2, number"))
      .Function("IsPointOnLine", &Q::IsPointOnLine)
      .Function("CalcLineIntersection", &Q::CalcLineIntersection)
      .Function("CalcIncludedAngle",
                [](Vec3 from, Vec3 to) { return Q::CalcIncludedAngle(from, to); })
      .Function(
          "OptimizePolygon",
          [](lua_State* L) -> int {
            const std::vector<Vec2> points = Arg<std::vector<Vec2>>(L, 1);
            // An empty polygon is refused before it reaches the bridge. The check throws a C++
            // exception, so the vector already built is destroyed on the way out.
            if (points.empty()) throw engine::LuaArgError("OptimizePolygon needs a point");
            std::vector<Vec2> out;
            // The result goes into a separate vector and the script's own table is left unchanged.
            // The tolerance is 1 unless given.
            Q::OptimizePolygon(points, out, Opt<float>(L, 2, 1.f));
            return Push(L, out);
          },
          engine::LuaSig("(points: Vec2[], tolerance?: number) -> Vec2[]"))
      .Function("ParsePositionString", [](S t) { return Q::ParsePositionString(t); })
      .Function("ParseVector2String",
                [](S t) { return Q::ParseVector2String(CheckPrintout(t, 2)); })
      .Function("ParseVector3String",
                [](S t) { return Q::ParseVector3String(CheckPrintout(t, 3)); });
}

// Native text crosses as an opaque record: scripts never see an address.
void InstallNativeText(engine::LuaEnv& env) {
  using T = std::shared_ptr<QZUtils::NativeText>;
  // The record offers one property with a getter and no setter, so a script can ask whether the
  // text was released but cannot change that by assignment. The shared pointer keeps the object
  // itself alive for as long as the script holds it.
  env.ExposeRecord<QZUtils::NativeText>("QZUtils.NativeText")
      .Property("released", [](QZUtils::NativeText* t) { return t->released(); });
  env.Expose("QZUtils")
      .Function(
          "CreateAnsi",
          [](lua_State* L) -> int {
            // The optional keeps a missing text apart from an empty one: no argument passes
            // nullopt, while "" passes an empty string.
            return Push(L, QZUtils::CreateAnsi(Opt<std::optional<S>>(L, 1, std::nullopt)));
          },
          engine::LuaSig("(text?: string) -> QZUtils.NativeText"))
      .Function("ReleaseAnsi", [](T text) { QZUtils::ReleaseAnsi(text); })
      .Function("AnsiToStr", [](T text) { return QZUtils::AnsiToStr(text); });
}

}  // namespace

// The entry point for this part and the one function here visible outside the file. Each group
// adds to the same QZUtils name, as do those of the scene part, so function names have to stay
// distinct across all of them.
void InstallQZUtilsDevice(engine::LuaEnv& env) {
  InstallNativeText(env);
  InstallDevice(env);
  InstallSystemUi(env);
  InstallFiles(env);
  InstallMaths(env);
}

}  // namespace mossbay::script_api
