// The device side's channel helper: which features the distribution channel allows, its notch
// answers, the language it prescribes, and the channel's name. Every question asks the device
// side again; only the channel name is cached. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"

namespace mossbay {

class QZChannelUtils {
 public:
  // The device-side channel helper class; its package is fixed per build.
  static constexpr std::string_view kChannelClass = "qz.utils.ChannelUtils";

  static constexpr int ACTION_RETURN_STR_IS_ALLOW_INFO = 1101;
  static constexpr int ACTION_RETURN_STR_IS_ALLOW_LIKEUS = 1102;
  static constexpr int ACTION_RETURN_STR_IS_ALLOW_CONTACTUS = 1103;
  static constexpr int ACTION_RETURN_STR_IS_ALLOW_RATEUS = 1104;
  static constexpr int ACTION_RETURN_STR_IS_ALLOW_READ_BTN = 1106;
  static constexpr int ACTION_RETURN_STR_IS_ALLOW_MOREGAME = 1107;  // never sent
  static constexpr int ACTION_RETURN_STR_IS_ALLOW_FORPARENT = 1108;
  static constexpr int ACTION_RETURN_STR_GET_SYSTEM_LANGUAGE = 1402;
  static constexpr int ACTION_RETURN_STR_IS_NOTCHSCREEN = 1501;
  static constexpr int ACTION_RETURN_STR_GET_NOTCH_WIDTH = 1502;

  // The helper's answer to `action`; null when it gives none.
  static std::optional<std::string> CallAction_RetStr(int action, std::string_view param = {});
  // True only for the answer "Y" (null is false).
  static bool CallAction_RetBool(int action);

  static bool IsAllowInfo();
  static bool IsAllowLikeUs();
  static bool IsAllowContactUs();
  static bool IsAllowRateUs();
  static bool IsAllowReadBtn();
  static bool IsAllowForParent();
  // Not a device question: whether the promotion client has fetched a non-empty more-game list.
  static bool IsAllowMoreGame();
  static bool IsNotchScreen();
  // The notch width the device reports; 0 for null or an answer that is not a whole number.
  static int GetNotchWidth();

  // Chinese or English: the channel's "chinese"/"english" answer, else the device language.
  static engine::SystemLanguage GetLanguageByChannel();

  // The promotion client sits above the bridge, so it tells the bridge how to read its
  // more-game state; until it does (or after a null), IsAllowMoreGame is false.
  using MoreGameEnabledSource = bool (*)();
  static void SetMoreGameEnabledSource(MoreGameEnabledSource source);

 private:
  QZChannelUtils() = delete;
};

}  // namespace mossbay

namespace mossbay::QZUtils {

// The channel's name ("unknown" for an empty answer), cached from the first non-null answer;
// null while the device side gives none (the next call asks again).
std::optional<std::string> GetChannelName();

}  // namespace mossbay::QZUtils
