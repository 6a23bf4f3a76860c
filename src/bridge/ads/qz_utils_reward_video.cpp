// The reward-video state of QZUtils: the key of the video last started and the per-key reward
// flags. The dispatch sets the flag of the last key when the reward is reported.
#include <optional>
#include <string>

#include "src/bridge/ads/qz_utils_ads.h"

namespace mossbay::QZUtils {

void PlayGetFreeRewardVideo(std::string_view getFreeLockKey, bool removeThisGetFreeUnlocked) {
  s_lastWatchGetFreeLockKey = getFreeLockKey;
  if (removeThisGetFreeUnlocked) SetGetFreeUnlocked(getFreeLockKey, false);
  CallAction_Void(ACTION_VOID_ADCOLONY_PLAY_VIDEO, getFreeLockKey);
}

bool IsGetFreeRewardVideoReady(bool, std::string_view getFreeLockKey) {
  const std::optional<std::string> answer =
      CallAction_Retstr(ACTION_RETSTR_ADCOLONY_IS_READY, getFreeLockKey);
  return answer && *answer == "1";
}

bool IsGetFreeUnlocked(std::string_view getFreeLockKey) {
  const auto it = s_getFreeUnlockedMap.find(getFreeLockKey);
  return it != s_getFreeUnlockedMap.end() && it->second;
}

void SetGetFreeUnlocked(std::string_view getFreeLockKey, bool value) {
  const auto it = s_getFreeUnlockedMap.find(getFreeLockKey);
  if (it != s_getFreeUnlockedMap.end()) {
    it->second = value;
  } else {
    s_getFreeUnlockedMap.emplace(std::string(getFreeLockKey), value);
  }
}

void ClearGetFreeUnlocked() {
  s_getFreeUnlockedMap.clear();
}

std::string GetLastRewardVideoLockKey() {
  return s_lastWatchGetFreeLockKey;
}

}  // namespace mossbay::QZUtils
