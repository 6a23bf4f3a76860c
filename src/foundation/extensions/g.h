// Global constants: shared waits, the cache-age rule, the promotion endpoints and report
// vocabulary, and the default store links. Server addresses come from ServerSettingAsset; an
// address missing from it reads as "" (and the record's absence is logged by its reader).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/routine.h"

namespace mossbay {

class G {
 public:
  // Shared waits of scaled game time; routines yield these instead of making new ones.
  static inline const engine::Wait QuarterSeconds = engine::WaitSeconds(0.25);
  static inline const engine::Wait HalfSeconds = engine::WaitSeconds(0.5);
  static inline const engine::Wait OneSecond = engine::WaitSeconds(1);
  static inline const engine::Wait TwoSeconds = engine::WaitSeconds(2);
  static inline const engine::Wait FiveSeconds = engine::WaitSeconds(5);
  static inline const engine::Wait TenSeconds = engine::WaitSeconds(10);

  static constexpr int CACHE_DATA_HOURS = 24;

  // The framework's script folder below the content root.
  static constexpr std::string_view FrameworkLuaScriptsPath =
      "DUDorivurTesselCorvana/LuaBinding/LuaScripts/";

  // Endpoints: a setting's server address followed by the fixed path.
  static std::string BASE_PROMOTE_URL();     // promotion server + "/promote_app"
  static std::string AD_ICON_ENTRY_URL();    // promotion server + "/promote_app/more/icon_info/v1"
  static std::string BASE_URL();             // more-game management server
  static std::string AD_URL_MANAGE_INFO();   // ... + "/moregame_manage/app/an/ad_manage_info/v0827"
  static std::string AD_URL_INTERSITIAL();   // interstitial server + "/cross_promote_manage/..."
  static std::string REPORT_BASE_URL();      // report server + "/v2"
  static std::string REPORT_URL_AD();        // report server + "/v2/promo"
  static std::string ANALYTICS_TRACK_URL();  // analytics server + "/track.do"
  static std::string ANALYTICS_APP_KEY();    // the analytics signing key setting; "" when unset
  static std::string TIME_SERVER_1();        // time server 1 + "/tm"
  static std::string TIME_SERVER_2();        // time server 2 + "/tm"
  static std::string MESSAGE_HOST();         // message-package host prefix; "" when unset
  static std::string DEFAULT_URL_IOS();
  static std::string DEFAULT_URL_IOS_EDU();
  // Google channel: the maker's Google Play page; otherwise "market://details?id=" followed by
  // the app's bundle identifier (empty when the device side gives none).
  static std::string DEFAULT_URL_ANDROID();

  // Promotion report vocabulary.
  static constexpr std::string_view AD_ACTION_GET = "get";
  static constexpr std::string_view AD_ACTION_BUFFER = "buffer";
  static constexpr std::string_view AD_ACTION_SHOW = "show";
  static constexpr std::string_view AD_ACTION_CLICK = "click";
  static constexpr std::string_view AD_ACTION_INSTALL = "install";
  static constexpr std::string_view GAME_ACTION_LAUNCH = "launch";
  static constexpr std::string_view GAME_ACTION_INSTALL = "install";
  static constexpr std::string_view GAME_ACTION_ACTIVE = "active";
  static constexpr std::string_view GAME_ACTION_SESSION_IN = "sessionIn";
  static constexpr std::string_view GAME_ACTION_SESSION_OUT = "sessionOut";
  static constexpr std::string_view AD_SOURCE_INNER = "inner";
  static constexpr std::string_view AD_SOURCE_OUTER = "outer";
  static constexpr std::string_view AD_SOURCE_MOREGAME = "moregame";
  static constexpr std::string_view AD_SHOW_TYPE_SPLASH = "splash";
  static constexpr std::string_view AD_SHOW_TYPE_BANNER = "banner";
  static constexpr std::string_view AD_SHOW_TYPE_INTER = "inter";
  static constexpr std::string_view AD_SHOW_TYPE_VIDEO = "video";
  static constexpr std::string_view AD_SHOW_TYPE_FLOAT = "float";
  static constexpr std::string_view AD_SHOW_TYPE_MOREGAME_BUTTON_MAIN_ENTRY =
      "moregame_butt_main_entry";
  static constexpr std::string_view AD_SHOW_TYPE_MOREGAME_BUTTON_GAME_OWN =
      "moregame_butt_game_own";
  static constexpr std::string_view AD_SHOW_TYPE_MOREGAME_PROMOTION = "moregame_promotion";

  // False when no file is at `path`; otherwise whether its last write is at most
  // CACHE_DATA_HOURS hours before now (the engine's wall clock). A future write counts as valid.
  static bool IsCacheValid(const std::filesystem::path& path);

 private:
  G() = delete;
};

}  // namespace mossbay
