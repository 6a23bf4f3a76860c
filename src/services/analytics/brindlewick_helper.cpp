/*
 * Builds, signs and posts analytics events, and derives the session events from pauses, resumes
 * and a repeating tick. Init must come first: it stores the id and key, creates the one component
 * and connects the offline queue to it. An event passes through TrackQVEvent, which queues it when
 * offline or hands it to StartPost and SendNow; OnUpdate later collects the outcome and routes
 * failures to QVBrokenNetworkLog, which may call back for another post. The static methods reach
 * the component through the shared TrackerState, while the session index, its last end and the
 * install flag live in the preference store.
 */
#include "src/services/analytics/brindlewick_helper.h"

#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/device/system_info.h"
#include "engine/net/reachability.h"
#include "engine/net/web_request.h"
#include "engine/storage/preference_store.h"
#include "src/bridge/platform/qz_utils_device.h"
#include "src/foundation/extensions/g.h"
#include "src/foundation/settings/setting_reader.h"
#include "src/services/analytics/brindlewick_envelope.h"
#include "src/services/analytics/qv_broken_network_log.h"
#include "src/services/analytics/qv_utils.h"
#include "src/services/analytics/wren_cs_utils.h"

namespace mossbay {

namespace {

// State behind the static methods. Init tests `instance` with live(), so a tracker that no longer
// exists is replaced by the next Init.
struct TrackerState {
  std::string appId;
  std::string scriptKey;
  std::string key;
  engine::Ref<BrindlewickHelper> instance;
  bool startLogin = false;
};

TrackerState& S() {
  return engine::StaticReset::Hold([] { return TrackerState{}; });
}

engine::PreferenceStore& Prefs() {
  return engine::PreferenceStore::Instance();
}

std::int64_t NowMillis() {
  return engine::Time::WallUnixMillis();
}

// Rounds down for times before 1970 too, where plain division would round toward zero: -1 gives
// -1, -1000 gives -1 and -1001 gives -2.
std::int64_t FloorSeconds(std::int64_t millis) {
  return millis >= 0 ? millis / 1000 : -((-millis + 999) / 1000);
}

// A missing settings asset counts as false, which selects the longer background event in
// OnTickBySecond.
bool IsSingleGameApp() {
  const std::shared_ptr<SettingAsset> s = SettingReader::Asset();
  return s && s->isSingleGameApp;
}

// "1" is Wi-Fi, "2" any other network and "3" none. Wi-Fi is asked first, so "2" is reached only
// without it.
std::string NetworkStyle() {
  if (QZUtils::IsWifiNetworkAvailable()) return "1";
  if (QZUtils::IsNetworkAvailable()) return "2";
  return "3";
}

std::string Int(std::int64_t v) {
  return std::to_string(v);
}

// The envelope for the log: device identifiers only in debug builds.
std::string Loggable(analytics::EnvelopeFields fields) {
  // `fields` is a copy, so hiding the id changes the logged text and not the envelope that is sent
  // or signed.
  if (!engine::Application::IsDebugBuild()) fields.uid = "<hidden>";
  return analytics::BuildEnvelope(fields);
}

}  // namespace

std::string& BrindlewickHelper::AppID() {
  return S().appId;
}
const std::string& BrindlewickHelper::AppKey() {
  return S().key;
}
BrindlewickHelper* BrindlewickHelper::Instance() {
  return S().instance.get();
}
bool& BrindlewickHelper::sIsStartLogin() {
  return S().startLogin;
}
std::string BrindlewickHelper::QV_URL() {
  return G::ANALYTICS_TRACK_URL();
}

// A repeated call replaces the id and key but keeps a live component. Both are stored before the
// component is added because the events sent from OnCreate read them.
void BrindlewickHelper::Init(const std::string& appId, const std::string& appKey) {
  TrackerState& s = S();
  s.appId = appId;
  s.scriptKey = appKey;
  // A key in the settings wins, so builds need not carry it in their scripts.
  const std::string setting = G::ANALYTICS_APP_KEY();
  s.key = setting.empty() ? appKey : setting;
  if (!s.instance.live()) {
    engine::SceneObject* o = engine::SceneObject::Create("__Brindlewick__Helper__");
    BrindlewickHelper* tracker = o->AddComponent<BrindlewickHelper>();
    o->KeepAcrossLoads();
    s.instance = tracker;
    // The callbacks hold no tracker pointer; the static functions look up the instance at each
    // call and do nothing without one.
    QVBrokenNetworkLog::Init(
        o->transform(), [](const std::string& json) { ResendTrackQVEvent(json); },
        [](const std::string& body, const engine::HttpHeaders& headers, int attempt, double delay) {
          ResendTrackQVEvent(body, headers, attempt, delay);
        });
  }
  // Has to follow the assignment of `instance`, since Track drops events while there is none.
  if (engine::Application::IsDebugBuild()) Track(std::string(QV_EVENT_DAMN_IT));
}

void BrindlewickHelper::Track(const std::string& eventName,
                              const std::vector<std::string>& values) {
  BrindlewickHelper* tracker = Instance();
  if (!tracker) {
    engine::Log::Warning(
        "未正确初始化[BrindlewickHelper],请在游戏启动调用BrindlewickHelper.Init!"
        "此次操作将不做统计!");
    return;
  }
  // An event with too many values is dropped whole rather than cut to the first eight.
  if (values.size() > kMaxValues) {
    engine::Log::Warning("Brindlewick 统计参数不能超过8个!此次操作将不做统计!");
    return;
  }
  tracker->TrackQVEvent(eventName, values);
}

// Sends four values: the two ids, the failure's name and the network's name. Unlike Track, it does
// nothing, without a warning, when there is no tracker.
void BrindlewickHelper::TrackADS(int actionID, int originID, ADS_FAILED failed) {
  // Indexed by the enum's value, so the order must match ADS_FAILED: Timeout is 4 and gives
  // "Timeout". A value outside 0 to 5 gives an empty reason.
  static constexpr const char* kNames[] = {
      "", "NetworkNotReachable", "NotReady", "UserCancel", "Timeout", "Cooldown"};
  const int index = static_cast<int>(failed);
  const std::string reason = index >= 0 && index < 6 ? kNames[index] : "";
  std::string network = "NotReachable";
  if (QZUtils::IsWifiNetworkAvailable()) {
    network = "ReachableViaLocalAreaNetwork";
  } else if (QZUtils::IsNetworkAvailable()) {
    network = "ReachableViaCarrierDataNetwork";
  }
  if (BrindlewickHelper* tracker = Instance()) {
    tracker->TrackQVEvent(QV_EVENT_ADS, {Int(actionID), Int(originID), reason, network});
  }
}

void BrindlewickHelper::TriggerAppStartEvent() {
  engine::Log::Info("---------->>>>>TriggerAppStartEvent");
  // Set before the resume path runs, so that its login event carries "1"; Resume then clears the
  // flag. Without a tracker the flag stays set until a later resume.
  sIsStartLogin() = true;
  OnApplicationPause(false);
}

void BrindlewickHelper::OnApplicationPause(bool paused) {
  BrindlewickHelper* tracker = Instance();
  if (!tracker) return;
  if (paused) {
    tracker->Pause();
  } else {
    tracker->Resume();
  }
}

void BrindlewickHelper::OnPause(bool paused) {
  OnApplicationPause(paused);
}

int BrindlewickHelper::Level() {
  return Prefs().GetInt("QV_LEVEL", 0);
}

void BrindlewickHelper::SetLevel(int level) {
  Prefs().SetInt("QV_LEVEL", level);
  Prefs().Save();
}

std::string BrindlewickHelper::GetIpAddress() {
  return engine::SystemInfo::Get().localIpAddress;
}

std::int64_t BrindlewickHelper::ConvertFromUnixTimestamp(double seconds) {
  return static_cast<std::int64_t>(std::llround(seconds * 1000.0));
}

// Rounds down, unlike the time in an event, which goes to the nearest second: 1999 gives 1 here
// and 2 there.
std::int64_t BrindlewickHelper::ConvertToUnixTimestamp(std::int64_t unixMillis) {
  return FloorSeconds(unixMillis);
}

// Shifts both times by the same UTC offset and compares whole days. At an offset of 60 minutes,
// 82,799,999 falls on day 0 and 82,800,000 on day 1, because the latter becomes exactly
// 86,400,000.
bool BrindlewickHelper::CheckDateChange(std::int64_t aMillis, std::int64_t bMillis) {
  const std::int64_t offset = std::int64_t{engine::Time::WallUtcOffsetMinutes()} * 60'000;
  constexpr std::int64_t kDay = 86'400'000;
  auto day = [&](std::int64_t m) {
    const std::int64_t local = m + offset;
    // Rounds down so that the day before the epoch is -1 and does not merge with day 0.
    return local >= 0 ? local / kDay : -((-local + kDay - 1) / kDay);
  };
  return day(aMillis) != day(bMillis);
}

engine::HttpHeaders BrindlewickHelper::HeadersFor(const std::string& body) {
  return {{"Content-Type", "application/json"}, {"sign", analytics::SignOf(body, AppKey())}};
}

// Does not check the number of values; Track does that for scripts.
void BrindlewickHelper::TrackQVEvent(std::string_view name,
                                     const std::vector<std::string>& values) {
  analytics::EnvelopeFields fields;
  fields.appId = AppID();
  fields.uid = QZUtils::GetDeviceUID().value_or("");
  fields.version = engine::Application::Version();
  fields.confVersion =
      analytics::ConfigurationVersion(fields.version, WrenCSUtils::GetABConfVersionEndNumString());
  fields.level = Level();
  fields.unixSeconds = analytics::RoundedUnixSeconds(NowMillis());
  fields.action = std::string(name);
  fields.values = values;
  // Built before the network is checked, so a queued event keeps the time, level and version of
  // the moment it happened.
  std::string json = analytics::BuildEnvelope(fields);
  if (!engine::Reachability::IsReachable()) {
    // Only the body is queued. Its sign is computed when it is sent again, with the key in use by
    // then.
    QVBrokenNetworkLog::AddNewLog(std::move(json));
    return;
  }
  if (engine::Log::Enabled()) {
    engine::Log::Info("<color=#00FF00>TRACK-QV-EVENT:</color> <color=#F020F0>" + std::string(name) +
                      "</color>\n" + Loggable(fields));
  }
  // A separate statement, because the sign must be computed before `json` is moved from, and the
  // order in which call arguments are evaluated is not fixed.
  engine::HttpHeaders headers = HeadersFor(json);
  StartPost(std::move(json), std::move(headers), 0, 0);
}

void BrindlewickHelper::ResendTrackQVEvent(const std::string& json) {
  BrindlewickHelper* tracker = Instance();
  if (!tracker) return;
  if (engine::Application::IsDebugBuild()) {
    engine::Log::Info("<color=#00FF00>RESEND-TRACK-QV-EVENT:</color>\n" + json);
  } else {
    engine::Log::Info("<color=#00FF00>RESEND-TRACK-QV-EVENT:</color>");
  }
  // Starts at attempt 0: an event from the offline queue has not used any of its re-posts.
  tracker->StartPost(json, HeadersFor(json), 0, 0);
}

void BrindlewickHelper::ResendTrackQVEvent(const std::string& body,
                                           const engine::HttpHeaders& headers, int attempt,
                                           double delaySeconds) {
  BrindlewickHelper* tracker = Instance();
  if (!tracker) return;
  engine::Log::Info("<color=#00FF00>RESENDFAILED-TRACK-QV-EVENT:</color>");
  // The body is unchanged, so the headers of the failed post, sign included, are used again.
  tracker->StartPost(body, headers, attempt, delaySeconds);
}

void BrindlewickHelper::StartPost(std::string body, engine::HttpHeaders headers, int attempt,
                                  double delay) {
  if (delay > 0) {
    StartRoutine(Post(std::move(body), std::move(headers), attempt, delay));
  } else {
    SendNow(std::move(body), std::move(headers), attempt);
  }
}

// Takes its arguments by value because a coroutine keeps them in its frame; references could
// dangle by the time the wait ends.
engine::Routine BrindlewickHelper::Post(std::string body, engine::HttpHeaders headers, int attempt,
                                        double delay) {
  co_await engine::WaitRealSeconds(delay);
  SendNow(std::move(body), std::move(headers), attempt);
}

void BrindlewickHelper::SendNow(std::string body, engine::HttpHeaders headers, int attempt) {
  engine::WebRequestOptions options;
  options.url = QV_URL();
  options.method = engine::HttpMethod::Post;
  options.uploadBody = std::move(body);
  options.headers = std::move(headers);
  options.keepAnswer = false;  // only the outcome counts
  auto request = std::make_shared<engine::WebRequest>(std::move(options));
  const engine::WebRequest* key = request.get();
  // The hook captures the plain pointer: a shared_ptr to the request, stored inside that request,
  // would keep it alive forever.
  request->SetOnDone([this, key] { done_.push_back(key); });
  request->Send();
  // From here pending_ owns the request, and `attempt` is kept for deciding whether a failure may
  // be posted again.
  pending_.emplace(key, Pending{std::move(request), attempt});
}

void BrindlewickHelper::OnUpdate() {
  if (done_.empty()) return;
  // Done hooks run at the end of a frame, so a post sent this frame is never handled yet;
  // routing a failure may send again, so the finished ones are taken out first.
  for (const engine::WebRequest* key : done_) {
    auto it = pending_.find(key);
    // A key that is no longer pending has been handled already and is skipped.
    if (it == pending_.end()) continue;
    finished_.push_back(std::move(it->second));
    pending_.erase(it);
  }
  done_.clear();
  for (Pending& p : finished_) {
    if (p.request->HasError()) {
      engine::Log::Info("QV error is :" + p.request->Error());
      const engine::WebRequestOptions& sent = p.request->options();
      // The body and headers passed here belong to the request, which finished_ keeps alive until
      // the loop is over.
      QVBrokenNetworkLog::AddNewLog(p.request->Error(), sent.uploadBody, sent.headers, p.attempt);
    } else {
      engine::Log::Info("QV request successed");
    }
  }
  finished_.clear();
}

double BrindlewickHelper::SecondsSinceSessionStart() const {
  return static_cast<double>(NowMillis() - sessionStartMillis_) / 1000.0;
}

// The first run prepares the A/B values, then sends the install and device events; later runs go
// straight to LoginInit and the tick.
void BrindlewickHelper::OnCreate() {
  sessionStartMillis_ = NowMillis();
  if (Prefs().GetInt("_QV_INSTALL", 0) == 0) {
    // Comes before the install event because TrackQVEvent asks WrenCSUtils for the digit that may
    // end confVersion.
    WrenCSUtils::SetInstallABConfVersion();
    AbTest::InstallInit();
    // Stored before the events go out, so a run that ends in between does not report the install
    // twice.
    Prefs().SetInt("_QV_INSTALL", 1);
    Prefs().Save();
    TrackQVEvent(QV_EVENT_INSTALL, {QZUtils::GetAnalyticsStyleDeviceType().value_or(""),
                                    QZUtils::GetDeviceOSFullname().value_or(""), "0",
                                    engine::SystemInfo::Get().timeZoneStandardName});
    TrackDeviceInfo();
  }
  AbTest::LoginInit();
  CallRepeating("OnTickBySecond", 1, 1, [this] { OnTickBySecond(); });
}

// Fills all eight values; the last one packs three facts with "|", so that 4096 and 50 begin it as
// "4096|50|".
void BrindlewickHelper::TrackDeviceInfo() {
  const engine::SystemInfoFacts& d = engine::SystemInfo::Get();
  TrackQVEvent(QV_EVENT_DEVICEINFO,
               {d.deviceModel, d.operatingSystem, Int(d.systemMemoryMb), d.graphicsDeviceName,
                Int(d.graphicsMemoryMb), d.graphicsDeviceType,
                analytics::TextureFormatRuns(d.supportedTextureFormats),
                Int(d.maxTextureSize) + "|" + Int(d.graphicsShaderLevel) + "|" + d.processorType});
}

// The four empty texts hold v1 to v4, which keeps the address at v5, the start flag at v6 and the
// network at v7.
void BrindlewickHelper::SendLogin() {
  TrackQVEvent(QV_EVENT_LOGIN,
               {"", "", "", "", GetIpAddress(), sIsStartLogin() ? "1" : "0", NetworkStyle()});
}

void BrindlewickHelper::Resume() {
  engine::Log::Info("------------>>>>>>>>>>OnApplicationPause");
  // The order matters: the login reads the start flag before it is cleared, and UpdateSessionIndex
  // compares the new session start with the stored end of the last one.
  SendLogin();
  sIsStartLogin() = false;
  sessionStartMillis_ = NowMillis();
  UpdateSessionIndex();
}

// Decides whether a resume continues the last session. With an end stored at 1000, a start at 1060
// keeps the index and 1061 raises it. A start before the stored end, as after the clock is set
// back, also raises it.
void BrindlewickHelper::UpdateSessionIndex() {
  const std::string stored(Prefs().GetString(SESSION_OVER_KEY, "0"));
  std::int64_t over = 0;
  try {
    over = std::stoll(stored);
  } catch (const std::exception&) {
    // An unreadable end counts as 0, like a missing one, so the gap exceeds the threshold and a
    // new session begins.
    over = 0;
  }
  const std::int64_t start = FloorSeconds(sessionStartMillis_);
  if (start < over || start - over > SESSION_INTERUPTION_THRESHOLD) {
    Prefs().SetInt(SESSION_INDEX_KEY, Prefs().GetInt(SESSION_INDEX_KEY, 0) + 1);
    Prefs().Save();
  }
}

void BrindlewickHelper::Pause() {
  QVUtils* utils = QVUtils::Instance();
  // Settled before mainappPlaytime is read, and the total is zeroed after the event so that the
  // next report does not count the same time again.
  if (utils) utils->SettlePlayTime();
  const double mainApp = utils ? utils->mainappPlaytime : 0;
  TrackQVEvent(QV_EVENT_BACKGROUND,
               {analytics::NumberText(SecondsSinceSessionStart()),
                Int(Prefs().GetInt("DownloadedGamesCount", 0)), analytics::NumberText(mainApp)});
  if (utils) utils->mainappPlaytime = 0;
  TrackSessionRecord2();
}

// Stores the end that UpdateSessionIndex reads on the next resume, even when no event follows.
// Lengths are rounded down: 1999 ms is reported as 1, while 900 ms or a negative span sends
// nothing.
void BrindlewickHelper::TrackSessionRecord2() {
  const std::int64_t now = NowMillis();
  Prefs().SetString(SESSION_OVER_KEY, Int(FloorSeconds(now)));
  const std::int64_t seconds = FloorSeconds(now - sessionStartMillis_);
  if (seconds > 0) {
    TrackQVEvent(QV_EVENT_SESSION, {Int(seconds), Int(Prefs().GetInt(SESSION_INDEX_KEY, 0))});
  }
}

// Acts on two seconds of the local day: 23:59:59 closes the day's session and 00:00:00 opens the
// next. Other ticks do nothing.
void BrindlewickHelper::OnTickBySecond() {
  const engine::LocalCalendarTime t = engine::Time::WallLocalNow();
  if (t.hour == 23 && t.minute == 59 && t.second == 59) {
    QVUtils* utils = QVUtils::Instance();
    if (utils) utils->SettlePlayTime();
    std::vector<std::string> values = {analytics::NumberText(SecondsSinceSessionStart())};
    // A single-game app reports only the session length at the day's end; others add the game
    // count and main app time as v2 and v3.
    if (!IsSingleGameApp()) {
      values.push_back(Int(Prefs().GetInt("DownloadedGamesCount", 0)));
      values.push_back(analytics::NumberText(utils ? utils->mainappPlaytime : 0));
    }
    if (utils) utils->mainappPlaytime = 0;
    TrackQVEvent(QV_EVENT_BACKGROUND, values);
    TrackQVEvent(QV_EVENT_SESSION, {Int(FloorSeconds(NowMillis() - sessionStartMillis_)),
                                    Int(Prefs().GetInt(SESSION_INDEX_KEY, 0))});
  } else if (t.hour == 0 && t.minute == 0 && t.second == 0) {
    SendLogin();
    sessionStartMillis_ = NowMillis();
    // Midnight raises the index without the 60-second test, since the session is split by the date
    // and not by a pause.
    Prefs().SetInt(SESSION_INDEX_KEY, Prefs().GetInt(SESSION_INDEX_KEY, 0) + 1);
    Prefs().Save();
  }
}

void RegisterBrindlewickTypes() {
  engine::Types::Register<BrindlewickHelper>("BrindlewickHelper").Base<engine::Behaviour>();
  RegisterQVBrokenNetworkLogTypes();
}

}  // namespace mossbay
