// The online services for scripts: the analytics tracker, the A/B groups, the server clock,
// the play-time accounting and the promotion client. The analytics key never reaches scripts,
// and only the main app starts the tracker.
#include <chrono>
#include <string>
#include <vector>

#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"
#include "src/services/analytics/brindlewick_envelope.h"
#include "src/services/analytics/brindlewick_helper.h"
#include "src/services/analytics/qv_utils.h"
#include "src/services/analytics/server_clock.h"
#include "src/services/analytics/wren_cs_utils.h"
#include "src/services/promotion/promote_manager.h"

namespace mossbay::script_api {

namespace {

using S = std::string;
using B = BrindlewickHelper;

// A parameter's text as the tracker sends it: integers in decimal, other numbers in their
// shortest form, booleans as True/False, nil as "".
S ParamText(lua_State* L, int i) {
  // Absent arguments and nil both give an empty text, so a parameter keeps its place in the event
  // even without a value.
  switch (lua_type(L, i)) {
    case LUA_TNIL:
    case LUA_TNONE:
      return {};
    case LUA_TBOOLEAN:
      return lua_toboolean(L, i) ? "True" : "False";
    case LUA_TNUMBER:
      // Lua keeps integers and floats apart, so 3 becomes "3" here, while 3.0 is a float and goes
      // through NumberText.
      if (lua_isinteger(L, i)) return std::to_string(lua_tointeger(L, i));
      return analytics::NumberText(lua_tonumber(L, i));
    case LUA_TSTRING: {
      std::size_t n = 0;
      // The length is passed along so that a string with zero bytes inside is copied in full.
      const char* s = lua_tolstring(L, i, &n);
      return S(s, n);
    }
    default:
      // Tables, functions and userdata end here, since they have no text form for an event.
      throw engine::LuaArgError("event parameters are numbers, strings, booleans or nil");
  }
}

// A UTC date-time as the date tables scripts use.
int PushUtcDate(lua_State* L, std::int64_t unixSeconds) {
  using namespace std::chrono;
  const sys_seconds at{seconds(unixSeconds)};
  // floor rounds towards the past, also before 1970, so the time of day is never negative. For
  // 90061 seconds the day is 2 January 1970 and 3661 seconds remain, giving 1:01:01. For -1 the
  // day is 31 December 1969 and 86399 seconds remain, giving 23:59:59.
  const sys_days day = floor<days>(at);
  const year_month_day ymd(day);
  const hh_mm_ss<seconds> hms(at - day);
  lua_createtable(L, 0, 6);
  // The new table is on top of the stack. Pushing a value moves it to -2, and lua_setfield pops
  // that value, so the table is on top again for the next field.
  auto field = [&](const char* k, lua_Integer v) {
    lua_pushinteger(L, v);
    lua_setfield(L, -2, k);
  };
  field("year", static_cast<int>(ymd.year()));
  field("month", static_cast<unsigned>(ymd.month()));
  field("day", static_cast<unsigned>(ymd.day()));
  field("hour", hms.hours().count());
  field("min", hms.minutes().count());
  field("sec", hms.seconds().count());
  return 1;
}

void InstallTracker(engine::LuaEnv& env) {
  auto type = env.ExposeType<B>("BrindlewickHelper");
  // In a mini game's environment this step leaves Init off the type altogether, so there is no
  // function to call, instead of one that refuses.
  if (!IsMiniGameEnvironment(env)) {
    type.Function("Init", [](const S& appId, const S& appKey) { B::Init(appId, appKey); });
  }
  type.Function(
          "Track",
          [](lua_State* L) -> int {
            const S name = Arg<S>(L, 1);
            std::vector<S> values;
            const int top = lua_gettop(L);
            // Values start at argument 2, after the event name, and run to the top of the stack so
            // that nils are counted. Track("e", 1, nil, true) sends "1", an empty text and "True",
            // each in its own position.
            for (int i = 2; i <= top; ++i) values.push_back(ParamText(L, i));
            B::Track(name, values);
            return 0;
          },
          engine::LuaSig("(eventName: string, ...: any)"))
      .Function("TrackADS",
                [](int action, int origin, int failed) {
                  // Only this argument becomes an enum, so it is tested before the cast; action
                  // and origin are passed on as plain numbers.
                  if (failed < 0 || failed > 5) throw engine::LuaArgError("ADS_FAILED 0 to 5");
                  B::TrackADS(action, origin, static_cast<B::ADS_FAILED>(failed));
                })
      .Function("TriggerAppStartEvent", [] { B::TriggerAppStartEvent(); })
      .Function("OnApplicationPause", [](bool paused) { B::OnApplicationPause(paused); })
      .Function("IsBrindlewickEnabled", [] { return B::IsBrindlewickEnabled(); })
      .Function("GetIpAddress", [] { return B::GetIpAddress(); })
      .Function("ConvertToUnixTimestamp",
                [](std::int64_t millis) { return B::ConvertToUnixTimestamp(millis); })
      .Function("ConvertFromUnixTimestamp",
                [](double seconds) { return B::ConvertFromUnixTimestamp(seconds); })
      .Function("CheckDateChange",
                [](std::int64_t a, std::int64_t b) { return B::CheckDateChange(a, b); })
      .Function("Instance", [] { return B::Instance(); });
  // These need the object, so scripts call them with a colon on what Instance returns. The
  // functions above are called with a dot.
  type.Method("UpdateSessionIndex", [](B* b) { b->UpdateSessionIndex(); })
      .Method("TrackSessionRecord2", [](B* b) { b->TrackSessionRecord2(); })
      .Method("TrackDeviceInfo", [](B* b) { b->TrackDeviceInfo(); });
  // The event names are taken from the C++ constants, so scripts and native code use the same
  // spelling. A new event constant has to be added here before scripts can see it by name.
  type.Value("QV_EVENT_DAMN_IT", S(B::QV_EVENT_DAMN_IT))
      .Value("QV_EVENT_INSTALL", S(B::QV_EVENT_INSTALL))
      .Value("QV_EVENT_DEVICEINFO", S(B::QV_EVENT_DEVICEINFO))
      .Value("QV_EVENT_LOGIN", S(B::QV_EVENT_LOGIN))
      .Value("QV_EVENT_LEVELSTART", S(B::QV_EVENT_LEVELSTART))
      .Value("QV_EVENT_LEVELEND", S(B::QV_EVENT_LEVELEND))
      .Value("QV_EVENT_BACKGROUND", S(B::QV_EVENT_BACKGROUND))
      .Value("QV_EVENT_ADS", S(B::QV_EVENT_ADS))
      .Value("QV_EVENT_SKINS", S(B::QV_EVENT_SKINS))
      .Value("QV_EVENT_MISSION", S(B::QV_EVENT_MISSION))
      .Value("QV_EVENT_MISSIONSKIP", S(B::QV_EVENT_MISSIONSKIP))
      .Value("QV_EVENT_SESSION", S(B::QV_EVENT_SESSION))
      .Value("SESSION_INTERUPTION_THRESHOLD", B::SESSION_INTERUPTION_THRESHOLD);
  // These are read through functions on each access, unlike the fixed values above. As a Value,
  // AppID would keep whatever text it had at install time. It has no setter, while Level can be
  // assigned.
  StaticProperties()
      .Add<int>("Level", &B::Level, &B::SetLevel)
      .Add<S>("AppID", [] { return B::AppID(); })
      .Install(env, "BrindlewickHelper");
  // The numbers are written out here and not taken from the C++ enum, yet TrackADS casts what
  // scripts pass to that enum. A change to the enum must be repeated here and in the range check
  // of TrackADS.
  env.Expose("BrindlewickHelper.ADS_FAILED")
      .Value("None", std::int64_t{0})
      .Value("NetworkNotReachable", std::int64_t{1})
      .Value("NotReady", std::int64_t{2})
      .Value("UserCancel", std::int64_t{3})
      .Value("Timeout", std::int64_t{4})
      .Value("Cooldown", std::int64_t{5});
}

// WrenCSUtils is exposed as a plain table because its functions are static and no object exists.
// The group type crosses as a number, in GetCurrentABType as well as in sABType, and scripts
// compare it with the ABConfVersionType values below.
void InstallGroups(engine::LuaEnv& env) {
  using W = WrenCSUtils;
  env.Expose("WrenCSUtils")
      .Function("InitABConfVersion", [] { W::InitABConfVersion(); })
      .Function("IsOldUser", [] { return W::IsOldUser(); })
      .Function("GetCurrentABType", [] { return static_cast<int>(W::GetCurrentABType()); })
      .Function("GetABConfVersionEndNumString", [] { return W::GetABConfVersionEndNumString(); })
      .Function("SetInstallABConfVersion", [] { W::SetInstallABConfVersion(); })
      .Function("GetInstallABConfVersion", [] { return W::GetInstallABConfVersion(); })
      .Function("SetIsTestOldUser", [](bool v) { W::SetIsTestOldUser(v); })
      .Function("ChangeDeviceABConfVersion", [](int type) { W::ChangeDeviceABConfVersion(type); })
      .Function("GetPositionListByPath",
                [](const S& path) { return W::GetPositionListByPath(path); })
      .Function("GetPositionWithTextFile",
                [](const S& path, int n) { return W::GetPositionWithTextFile(path, n); });
  // Written out by hand like the ADS_FAILED table, so the values have to follow the C++ enum and
  // the range check of sABType.
  env.Expose("WrenCSUtils.ABConfVersionType")
      .Value("AType", std::int64_t{0})
      .Value("BType", std::int64_t{1})
      .Value("OldUserType", std::int64_t{2})
      .Value("NoneType", std::int64_t{3});
  StaticProperties()
      .Add<int>(
          "sABType", [] { return static_cast<int>(W::sABType()); },
          [](int v) {
            // Refuses a number outside the four named types before it is cast, so 4 raises an
            // error and the current type stays.
            if (v < 0 || v > 3) throw engine::LuaArgError("sABType must be 0 to 3");
            // sABType() returns a reference, so assigning to the call changes the stored type
            // itself.
            W::sABType() = static_cast<W::ABConfVersionType>(v);
          })
      .Install(env, "WrenCSUtils");
}

// Both time functions read the same clock: GetServerTimeNow gives scripts the number of seconds,
// and GetServerDateTimeNow splits that number into a table with PushUtcDate. Two separate calls
// can fall on either side of a second, so a script that needs both forms to agree should derive
// one from the other.
void InstallClock(engine::LuaEnv& env) {
  auto type = env.ExposeType<ServerClock>("ServerClock");
  type.Function("Instance", [] { return ServerClock::Instance(); })
      .Function("GetServerTimeNow", [] { return ServerClock::GetServerTimeNow(); })
      // The UTC date-time as {year, month, day, hour, min, sec}.
      .Function(
          "GetServerDateTimeNow",
          [](lua_State* L) -> int { return PushUtcDate(L, ServerClock::GetServerTimeNow()); },
          engine::LuaSig("() -> table"));
}

// Scripts take the object from Instance and call its methods with a colon. playtime and gameName
// are read-only, while mainappPlaytime is a plain field that scripts may also write.
void InstallPlayTime(engine::LuaEnv& env) {
  auto type = env.ExposeType<QVUtils>("QVUtils");
  type.Function("Instance", [] { return QVUtils::Instance(); });
  type.Method("StartGame", [](QVUtils* q, const S& name) { q->StartGame(name); })
      .Method("EndGame", [](QVUtils* q, const S& name) { q->EndGame(name); })
      .Method("EnterPage",
              [](QVUtils* q, const S& page, const S& last) { q->EnterPage(page, last); })
      .Method("SettlePlayTime", [](QVUtils* q) { q->SettlePlayTime(); })
      .Method("GetPagePlayTimeDictString",
              [](QVUtils* q) { return q->GetPagePlayTimeDictString(); })
      .Method("OnApplicationPause", [](QVUtils* q, bool paused) { q->OnApplicationPause(paused); })
      .Method("OnApplicationQuit", [](QVUtils* q) { q->OnApplicationQuit(); })
      .Property("playtime", [](QVUtils* q) { return q->playtime(); })
      .Property("gameName", [](QVUtils* q) { return q->gameName(); })
      .Property(
          "mainappPlaytime", [](QVUtils* q) { return q->mainappPlaytime; },
          [](QVUtils* q, double v) { q->mainappPlaytime = v; });
  // The value belongs to the class and not to the instance, so it is read and set on QVUtils
  // itself. The setter assigns through the reference that the function returns.
  StaticProperties()
      .Add<int>(
          "QVInterstitialSource", [] { return QVUtils::QVInterstitialSource(); },
          [](int v) { QVUtils::QVInterstitialSource() = v; })
      .Install(env, "QVUtils");
}

// Turns an optional result into a handle scripts can hold. An empty optional becomes a null
// handle, and otherwise the model is moved into an object of its own.
std::shared_ptr<DisplayModel> Shared(std::optional<DisplayModel> m) {
  return m ? std::make_shared<DisplayModel>(std::move(*m)) : nullptr;
}
// The list form does the same for each model and keeps the order; an empty list stays an empty
// list and not null. The parameter is taken by value, so moving out of its models leaves the
// caller's data as it was.
std::vector<std::shared_ptr<DisplayModel>> Shared(std::vector<DisplayModel> list) {
  std::vector<std::shared_ptr<DisplayModel>> out;
  for (DisplayModel& m : list) out.push_back(std::make_shared<DisplayModel>(std::move(m)));
  return out;
}

// The DisplayModel record comes first, then the PromoteManager whose getters return it. Those
// getters go through Shared, so the models scripts hold are objects separate from the manager's
// own.
void InstallPromotion(engine::LuaEnv& env) {
  env.ExposeRecord<DisplayModel>("DisplayModel")
      .Field("desc", &DisplayModel::desc)
      .Field("icon", &DisplayModel::icon)
      .Field("banner", &DisplayModel::banner)
      .Field("interstitial", &DisplayModel::interstitial)
      .Field("textureId", &DisplayModel::textureId)
      .Field("launchUrl", &DisplayModel::launchUrl)
      .Field("link", &DisplayModel::link)
      .Field("appName", &DisplayModel::appName)
      .Field("packageName", &DisplayModel::packageName)
      .Field("buttonText", &DisplayModel::buttonText)
      .Field("isNew", &DisplayModel::isNew)
      .Field("markType", &DisplayModel::markType)
      .Field("roundAngle", &DisplayModel::roundAngle);
  using P = PromoteManager;
  auto type = env.ExposeType<P>("PromoteManager");
  type.Function("Instance", [] { return P::Instance(); });
  // The getters for a single model give a null handle when there is nothing to show, so scripts
  // test the result before reading its fields. GetBanners and GetTables give lists, where the same
  // case is an empty list.
  type.Method("DoInit", [](P* p) { p->DoInit(); })
      .Method("GetRandomIcon", [](P* p) { return Shared(p->GetRandomIcon()); })
      .Method("GetEntryTexAction", [](P* p) { return Shared(p->GetEntryTexAction()); })
      .Method("GetRandomDefault", [](P* p) { return Shared(p->GetRandomDefault()); })
      .Method("GetTexture",
              [](P* p, const S& url, bool fetching) { return p->GetTexture(url, fetching); })
      .Method("GetBanners", [](P* p) { return Shared(p->GetBanners()); })
      .Method("GetTables", [](P* p) { return Shared(p->GetTables()); })
      .Method("GetInterstitialInfo", [](P* p) { return Shared(p->GetInterstitialInfo()); })
      .Method("GetTexAction", [](P* p) { return Shared(p->GetTexAction()); })
      .Method("PlayClickSound", [](P* p) { p->PlayClickSound(); })
      .Method("ReportAd",
              [](P* p, const S& promoteAppId, const S& actionType, const S& pictureId,
                 const S& adSource, const S& adShowType, const S& adLocation) {
                p->ReportAd(promoteAppId, actionType, pictureId, adSource, adShowType, adLocation);
              })
      .Method(
          "RequestImage",
          [](lua_State* L) -> int {
            P* p = Arg<P*>(L, 1);
            // This function reads its own arguments, so it also tests for the object itself. A
            // call with a dot instead of a colon can leave slot 1 without a manager.
            if (!p) throw engine::LuaArgError("method called without its object (use ':')");
            // Slot 1 is the object and slot 2 the address, so the callback is the third argument
            // even though scripts write it second.
            auto fn = CallbackArg<void(std::shared_ptr<engine::Texture>, S)>(L, 3);
            // The routine is started on the manager and the script goes on at once; the image
            // arrives through the callback. The lambda copies fn because it can run after this
            // function has returned.
            p->StartRoutine(p->RequestImage(Arg<S>(L, 2),
                                            [fn](std::shared_ptr<engine::Texture> t, const S& url) {
                                              // The callback is optional, so the image can be
                                              // requested without one and the result is then
                                              // dropped here.
                                              if (fn) fn(std::move(t), url);
                                            }));
            return 0;
          },
          engine::LuaSig("(url: string, callback?: fun(texture: Texture, url: string))"))
      .Property(
          "OnMoreGameEntryDataFinished",
          [](lua_State* L) -> int {
            P* p = Arg<P*>(L, 1);
            if (!p) throw engine::LuaArgError("property read without its object");
            // Reading tells only whether a handler is set and does not return the function.
            lua_pushboolean(L, static_cast<bool>(p->OnMoreGameEntryDataFinished));
            return 1;
          },
          [](lua_State* L) -> int {
            P* p = Arg<P*>(L, 1);
            if (!p) throw engine::LuaArgError("property set without its object");
            auto fn = CallbackArg<void(bool)>(L, 2);
            // An empty callback is stored as a null function. Wrapping it in std::function could
            // make an object that counts as set, and the getter would then report a handler after
            // a script assigned nil.
            p->OnMoreGameEntryDataFinished = fn ? std::function<void(bool)>(fn) : nullptr;
            return 0;
          },
          engine::LuaSig("fun(ok: boolean)?"))
      .Property("isInited", [](P* p) { return p->isInited(); })
      .Property("isMoreGameEnabled", [](P* p) { return p->isMoreGameEnabled(); })
      .Property("IsEntryDataReady", [](P* p) { return p->IsEntryDataReady(); })
      .Property("isChinese", [](P* p) { return p->isChinese(); })
      .Property("language", [](P* p) { return p->language(); })
      .Property("defaultIcon", [](P* p) { return p->defaultIcon(); })
      .Property("channel", [](P*) { return P::channel(); })
      .Property("appId", [](P*) { return P::appId(); })
      .Property("appKey", [](P*) { return P::appKey(); })
      .Property("udid", [](P*) { return P::udid(); })
      .Property("version", [](P*) { return P::version(); })
      .Property("deviceModel", [](P*) { return P::deviceModel(); })
      .Property("sessionId", [](P* p) { return p->sessionId(); })
      .Property("sessionFlag", [](P* p) { return p->sessionFlag(); });
}

}  // namespace

// Each call registers its own names and uses nothing from the others, so a new service gets its
// own installer and a line here.
void InstallServices(engine::LuaEnv& env) {
  InstallTracker(env);
  InstallGroups(env);
  InstallClock(env);
  InstallPlayTime(env);
  InstallPromotion(env);
}

}  // namespace mossbay::script_api
