// Banners, interstitials, Chartboost, the feed list and the offerwall of QZUtils.
#include <charconv>
#include <optional>
#include <string>

#include "engine/storage/preference_store.h"
#include "src/bridge/ads/qz_utils_ads.h"
#include "src/bridge/math/qz_utils_parse.h"
#include "src/bridge/platform/action_params.h"
#include "src/bridge/platform/qz_utils_device.h"

namespace mossbay::QZUtils {

namespace {

using bridge_detail::AnswerIs;
using bridge_detail::Flag;
using bridge_detail::JoinParamFields;
using bridge_detail::kBar;
using bridge_detail::kComma;
using bridge_detail::kTripleBar;

// "0.00": two decimals in the "C" locale, whatever the process locale is.
std::string TwoDecimals(float value) {
  // Fixed notation writes the integer part in full: the largest float needs 39 digits, and sign,
  // point and two decimals make 43 characters, so 64 are enough. 12.5 gives "12.50".
  char buffer[64];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  if (ec != std::errc()) return "0.00";
  // to_chars writes no terminating zero, so the text has to end at the returned pointer.
  return std::string(buffer, end);
}

}  // namespace

void ShowAds(std::string_view adsId, char adSize, int x, int y) {
  const std::string size(1, adSize);
  const std::string xText = std::to_string(x);
  const std::string yText = std::to_string(y);
  // For id "a1", kind '1', centred at the top, the text is "1,-2,-1,0,0,a1,0,0". A comma in the id
  // would shift the fields after it, so the join then gives no value and nothing is sent.
  const std::optional<std::string> param =
      JoinParamFields("ShowAds", kComma, {size, xText, yText, "0", "0", adsId, "0", "0"});
  if (param) CallAction_Void(_ACTION_VOID_SHOW_ADS, *param);
}

void HideAds() {
  CallAction_Void(_ACTION_VOID_HIDE_ADS);
}

bool IsAdsVisible() {
  return AnswerIs(CallAction_Retstr(_ACTION_RETSTR_ADS_VISIBLE), "Y");
}

bool IsAdsReallyVisible() {
  return AnswerIs(CallAction_Retstr(_ACTION_RETSTR_ADS_REALLY_VISIBLE), "Y");
}

engine::Vec2 GetAdsRealSize(char adSize) {
  const std::optional<std::string> answer =
      CallAction_Retstr(_ACTION_RETSTR_GET_ADS_REAL_SIZE, std::string(1, adSize));
  // Only a missing answer takes the (0, 0) branch here; an answer that came, whatever its text, is
  // left to ParsePositionString.
  return answer ? ParsePositionString(*answer) : engine::Vec2(0, 0);
}

void PrepareAdsFullScreen(std::string_view interstitialId) {
  CallAction_Void(_ACTION_VOID_PREPARE_ADS_FULLSCREEN, interstitialId);
}

void ShowAdsFullScreen() {
  CallAction_Void(_ACTION_VOID_SHOW_ADS_FULLSCREEN);
}

bool IsInterstitialReady() {
  return AnswerIs(CallAction_Retstr(ACTION_RETSTR_INTERSTITIAL_READY), "1");
}

void ShowChartboost(ChartboostLocation location) {
  // The location travels as its decimal number, so LevelComplete goes out as "3"; renumbering the
  // enum changes what the device side receives.
  CallAction_Void(ACTION_VOID_CHARTBOOST, std::to_string(static_cast<std::int32_t>(location)));
}

void ShowChartboostOnPlayButton() {
  // Has to stay in front of the preference code: a call refused within the 3 s leaves the store
  // untouched.
  if (!CanClick("playClick", 3)) return;
  engine::PreferenceStore& prefs = engine::PreferenceStore::Instance();
  // A missing key reads as 1, so a new install counts as a first play. Once the 0 is stored, later
  // calls skip both the write and the save.
  if (prefs.GetInt(kFirstPlayKey, 1) == 1) {
    prefs.SetInt(kFirstPlayKey, 0);
    prefs.Save();
  }
}

void ChartboostParentControlPass(bool didPass) {
  CallAction_Void(_ACTION_VOID_CB_PARENTCONTROL_RESULT, Flag(didPass));
}

void SetUseReplacementInterstitial(bool enabled) {
  CallAction_Void(_ACTION_VOID_USE_REPLACEMENT_INTERSTITIAL, Flag(enabled));
}

bool IsUseNewAndroidAdRule() {
  // A missing key reads as 0, so the answer is false until a 1 has been stored.
  return engine::PreferenceStore::Instance().GetInt(kNewOrvelAndroidNativeVersionKey, 0) == 1;
}

void setGDPRAdsConsent(bool consent) {
  CallAction_Void(_ACTION_VOID_GDPR_AD_STATUS, Flag(consent));
}

void ShowFeedList(float x, float y, float width, float height) {
  // Formatted numbers never hold the separator, so the join cannot refuse.
  std::string param = TwoDecimals(x);
  // The first number is already in the text, so each pass puts a separator before its own: (0,
  // 10.5, 320, 50) becomes "0.00|||10.50|||320.00|||50.00".
  for (float value : {y, width, height}) {
    param += kTripleBar;
    param += TwoDecimals(value);
  }
  CallAction_Void(_ACTION_VOID_SHOW_FEEDLIST, param);
}

void HideFeedList() {
  CallAction_Void(_ACTION_VOID_HIDE_FEEDLIST);
}

bool IsOfferwallReady() {
  return AnswerIs(CallAction_Retstr(_ACTION_RETSTR_IS_OFFERWALL_READY), "1");
}

void ShowOfferwall() {
  CallAction_Void(_ACTION_VOID_SHOW_OFFERWALL);
}

void CheckOfferwallRewardOnStartup() {
  CallAction_Void(_ACTION_VOID_CHECK_OFFERWALL_REWARD);
}

int GetOnOfferwallCallbackInvokeListCount() {
  return static_cast<int>(OnOfferwallCallback.SubscriberCount());
}

}  // namespace mossbay::QZUtils
