/*
 * Turns Chartboost and ad-switch requests into one static Java call that carries an action number
 * and a text; both senders go through CallAction_Void.
 */
#include "src/bridge/ads/qz_ad_utils.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/device/java_bridge.h"

namespace mossbay {

bool QZAdUtils::IOSInGameEnabled = false;

namespace {

// Runs during static initialisation, so the reset to false is registered even when no method of
// the class is called.
const bool kResetRegistered = [] {
  engine::StaticReset::Register(&QZAdUtils::IOSInGameEnabled,
                                [] { QZAdUtils::IOSInGameEnabled = false; });
  return true;
}();

}  // namespace

void QZAdUtils::CallAction_Void(int actiontype, std::string_view param) {
  engine::JavaBridge::CallStatic(kAdClass, "android_call_action_void",
                                 {std::int32_t{actiontype}, std::string(param)});
}

void QZAdUtils::ShowChartboost(ChartboostLevel level) {
  CallAction_Void(ACTION_VOID_SHOW_CHARTBOOST, std::to_string(static_cast<std::int32_t>(level)));
}

void QZAdUtils::SetAdSwitch(std::string_view switchTag) {
  CallAction_Void(ACTION_VOID_SET_AD_SWITCH, switchTag);
}

}  // namespace mossbay
