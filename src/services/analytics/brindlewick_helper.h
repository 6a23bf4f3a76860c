// The analytics tracker: one signed POST per event to the collector's "/track.do", the app's
// own events (install with device information, login at start and on resume, background on
// pause, session records, the day-change pair) and the scripts' events through Track. Offline
// events go to the offline queue. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/net/http_client.h"
#include "engine/net/web_request.h"

namespace mossbay {

class BrindlewickHelper : public engine::Behaviour {
 public:
  enum class ADS_FAILED { None = 0, NetworkNotReachable, NotReady, UserCancel, Timeout, Cooldown };

  static constexpr std::string_view QV_EVENT_DAMN_IT = "damnit";
  static constexpr std::string_view QV_EVENT_INSTALL = "install";
  static constexpr std::string_view QV_EVENT_DEVICEINFO = "deviceinfo";
  static constexpr std::string_view QV_EVENT_LOGIN = "login";
  static constexpr std::string_view QV_EVENT_LEVELSTART = "levelStart";
  static constexpr std::string_view QV_EVENT_LEVELEND = "levelEnd";
  static constexpr std::string_view QV_EVENT_BACKGROUND = "background";
  static constexpr std::string_view QV_EVENT_ADS = "ads";
  static constexpr std::string_view QV_EVENT_SKINS = "skins";
  static constexpr std::string_view QV_EVENT_MISSION = "mission";
  static constexpr std::string_view QV_EVENT_MISSIONSKIP = "missionSkip";
  static constexpr std::string_view QV_EVENT_SESSION = "sessionRecord";
  static constexpr std::string_view SESSION_START_KEY = "SessionStart";
  static constexpr std::string_view SESSION_END_KEY = "SessionEnd";
  static constexpr std::string_view SESSION_TIME_KEY = "SessionTime";
  static constexpr std::string_view SESSION_INDEX_KEY = "SessionIndex";
  static constexpr std::string_view SESSION_OVER_KEY = "SessionOver";
  static constexpr std::int64_t SESSION_INTERUPTION_THRESHOLD = 60;
  static constexpr std::size_t kMaxValues = 8;

  static std::string& AppID();
  // The key events are signed with: the setting's key when there is one, else the scripts'.
  static const std::string& AppKey();
  static BrindlewickHelper* Instance();
  static bool& sIsStartLogin();
  // The collector's "/track.do" address (from the settings).
  static std::string QV_URL();

  static void Init(const std::string& appId, const std::string& appKey);
  // A script event with at most eight parameter texts.
  static void Track(const std::string& eventName, const std::vector<std::string>& values = {});
  static void TrackADS(int actionID, int originID, ADS_FAILED failed);
  static void TriggerAppStartEvent();
  static void OnApplicationPause(bool paused);
  static int Level();
  static void SetLevel(int level);
  static bool IsBrindlewickEnabled() { return true; }
  static std::string GetIpAddress();

  void UpdateSessionIndex();
  void TrackSessionRecord2();
  void TrackDeviceInfo();

  // Unix milliseconds where the current session began.
  std::int64_t sessionStartTime() const { return sessionStartMillis_; }

  // Date helpers over Unix seconds (UTC).
  // Unix milliseconds of Unix seconds.
  static std::int64_t ConvertFromUnixTimestamp(double seconds);
  static std::int64_t ConvertToUnixTimestamp(std::int64_t unixMillis);
  // True when the two Unix-millisecond times fall on different local days.
  static bool CheckDateChange(std::int64_t aMillis, std::int64_t bMillis);

  // The re-send operations the offline queue calls.
  static void ResendTrackQVEvent(const std::string& json);
  static void ResendTrackQVEvent(const std::string& body, const engine::HttpHeaders& headers,
                                 int attempt, double delaySeconds);

  // One event as sent: built, queued when offline, posted otherwise.
  void TrackQVEvent(std::string_view name, const std::vector<std::string>& values);
  // The headers of a body: JSON content type and its sign.
  static engine::HttpHeaders HeadersFor(const std::string& body);

  void OnCreate() override;
  void OnUpdate() override;
  void OnPause(bool paused) override;

 private:
  // A post on its way; its request keeps the body and headers a failure is routed with.
  struct Pending {
    std::shared_ptr<engine::WebRequest> request;
    int attempt = 0;
  };
  void Resume();
  void Pause();
  void OnTickBySecond();
  void SendLogin();
  void StartPost(std::string body, engine::HttpHeaders headers, int attempt, double delay);
  engine::Routine Post(std::string body, engine::HttpHeaders headers, int attempt, double delay);
  void SendNow(std::string body, engine::HttpHeaders headers, int attempt);
  double SecondsSinceSessionStart() const;

  std::int64_t sessionStartMillis_ = 0;
  // Posts are not each watched by a routine of their own, nor each looked at every frame: a
  // reconnect starts thousands. A post's done hook names it, and the next frame handles it.
  std::unordered_map<const engine::WebRequest*, Pending> pending_;
  std::vector<const engine::WebRequest*> done_;
  std::vector<Pending> finished_;
};

void RegisterBrindlewickTypes();

}  // namespace mossbay
