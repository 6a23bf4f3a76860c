// The device side's own ad helper class: Chartboost levels and ad switches. Its sends are
// fire-and-forget and log nothing. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

namespace mossbay {

class QZAdUtils {
 public:
  // The device-side ad helper class; its package is fixed per build.
  static constexpr std::string_view kAdClass = "qz.utils.AdUtils";

  static constexpr int ACTION_VOID_SHOW_CHARTBOOST = 2000;
  static constexpr int ACTION_VOID_SET_AD_SWITCH = 2100;

  enum class ChartboostLevel : std::int32_t {
    LEVEL_START_UP = 0,
    LEVEL_CLICK_PLAY_BUTTON = 1,
    LEVEL_RESUME = 2,
    LEVEL_PICTURE = 3,
    LEVEL_LOADING_IN_GAME = 4,
    LEVEL_LOADING_OUT_GAME = 5,
  };

  // Kept for the scripts; nothing in the program reads it. False at the start of every run.
  static bool IOSInGameEnabled;

  // A new call on the ad helper's "android_call_action_void" for every send.
  static void CallAction_Void(int actiontype, std::string_view param = {});
  // Action 2000 with the level's number.
  static void ShowChartboost(ChartboostLevel level);
  // Action 2100 with the tag as given.
  static void SetAdSwitch(std::string_view switchTag);

 private:
  QZAdUtils() = delete;
};

}  // namespace mossbay
