// Banners, interstitials, Chartboost, the feed list, the offerwall and the reward video of
// QZUtils. Progress arrives through the events of the native-callback dispatch (qz_utils.h).
// Readiness questions are true only for the answer "1", visibility ones only for "Y"; no answer
// is false. Main thread only.
//
// Values joined into a parameter with its separator ("," or "|||") must not hold it: such a
// send is refused and logged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/value_types.h"
#include "src/bridge/qz_utils.h"

namespace mossbay::QZUtils {

// Banner positions; other values are pixel coordinates.
inline constexpr int ADPOS_X_LEFT = -1;
inline constexpr int ADPOS_X_CENTER = -2;
inline constexpr int ADPOS_Y_TOP = -1;
inline constexpr int ADPOS_Y_BOTTOM = -2;
// Banner sizes.
inline constexpr int ADWH_AUTO = 0;
inline constexpr int ADWH_FULLSCREEN = -1;
// Banner kinds.
inline constexpr char ADSIZE_BANNER = '1';
inline constexpr char ADSIZE_IAB_MRECT = '2';
inline constexpr char ADSIZE_IAB_BANNER = '3';
inline constexpr char ADSIZE_IAB_LEADERBOARD = '4';
inline constexpr char ADSIZE_BANNER_AUTO = '5';

// Where a Chartboost ad is asked for.
enum class ChartboostLocation : std::int32_t {
  Default = 0,
  Startup = 1,
  HomeScreen = 2,
  LevelComplete = 3,
};

// Preference keys read and written here.
inline constexpr std::string_view kFirstPlayKey = "isFirstPlay";

// --- Banners and interstitials ---

// Action 12: "<adSize>,<x>,<y>,0,0,<adsId>,0,0".
void ShowAds(std::string_view adsId, char adSize, int x, int y);
void HideAds();
bool IsAdsVisible();
bool IsAdsReallyVisible();
// The banner's real size as the device reports it for `adSize`, "(w,h)"; (0, 0) for no answer.
engine::Vec2 GetAdsRealSize(char adSize);
void PrepareAdsFullScreen(std::string_view interstitialId);
void ShowAdsFullScreen();
bool IsInterstitialReady();
void ShowChartboost(ChartboostLocation location);
// Asks for no ad on this platform: at most once per 3 s of real time it clears the
// "isFirstPlay" preference (saving the store) the first time it finds it set.
void ShowChartboostOnPlayButton();
// The answer to the ad network's parental gate (announced by action 81).
void ChartboostParentControlPass(bool didPass);
void SetUseReplacementInterstitial(bool enabled);
// Preference "IsNewOrvelAndroidNativeVersion" is 1 (written at start-up).
bool IsUseNewAndroidAdRule();
void setGDPRAdsConsent(bool consent);

// --- Feed list and offerwall ---

// Action 139: the four numbers with two decimals ("C" locale), joined by "|||".
void ShowFeedList(float x, float y, float width, float height);
void HideFeedList();
bool IsOfferwallReady();
void ShowOfferwall();
void CheckOfferwallRewardOnStartup();
// Handlers subscribed to OnOfferwallCallback.
int GetOnOfferwallCallbackInvokeListCount();

// --- Reward video ---

// Remembers the key as the last one (the reward events report it), by default records it as
// not rewarded, then asks the device side to play the video (action 51).
void PlayGetFreeRewardVideo(std::string_view getFreeLockKey, bool removeThisGetFreeUnlocked = true);
// Action 52 with the key; `flag` plays no part.
bool IsGetFreeRewardVideoReady(bool flag = true, std::string_view getFreeLockKey = {});
// A bare text would silently pick the bool overload above: pass the flag first.
bool IsGetFreeRewardVideoReady(const char* getFreeLockKey) = delete;
// Whether the reward was reported for a video watched under the key in this run.
bool IsGetFreeUnlocked(std::string_view getFreeLockKey);
void SetGetFreeUnlocked(std::string_view getFreeLockKey, bool value);
void ClearGetFreeUnlocked();
std::string GetLastRewardVideoLockKey();

}  // namespace mossbay::QZUtils
