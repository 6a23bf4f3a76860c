/*
 * Turns questions to the device side into typed answers. The feature checks send an action number
 * through CallAction_RetStr to a static Java method, and CallAction_RetBool reduces the text to a
 * bool; the notch width and language readers interpret the same kind of text themselves.
 * IsAllowMoreGame is different: it calls a function that SetMoreGameEnabledSource must have
 * installed first. That function and the cached channel name share one state object, reached
 * through State().
 */
#include "src/bridge/platform/qz_channel_utils.h"

#include "engine/device/java_bridge.h"
#include "src/bridge/parse_int32.h"
#include "src/bridge/qz_utils.h"

namespace mossbay {

namespace {

struct ChannelState {
  std::optional<std::string> channelName;  // QZUtils::sChannelName
  QZChannelUtils::MoreGameEnabledSource moreGameSource = nullptr;
};

ChannelState& State() {
  return engine::StaticReset::Hold([] { return ChannelState{}; });
}

}  // namespace

std::optional<std::string> QZChannelUtils::CallAction_RetStr(int action, std::string_view param) {
  return engine::JavaBridge::CallStaticString(kChannelClass, "android_call_action_return_string",
                                              {std::int32_t{action}, std::string(param)});
}

bool QZChannelUtils::CallAction_RetBool(int action) {
  // The answer is tested for null before it is compared, and the comparison is exact, so "y" or
  // "Yes" counts as false.
  const std::optional<std::string> answer = CallAction_RetStr(action);
  return answer && *answer == "Y";
}

bool QZChannelUtils::IsAllowInfo() {
  return CallAction_RetBool(ACTION_RETURN_STR_IS_ALLOW_INFO);
}
bool QZChannelUtils::IsAllowLikeUs() {
  return CallAction_RetBool(ACTION_RETURN_STR_IS_ALLOW_LIKEUS);
}
bool QZChannelUtils::IsAllowContactUs() {
  return CallAction_RetBool(ACTION_RETURN_STR_IS_ALLOW_CONTACTUS);
}
bool QZChannelUtils::IsAllowRateUs() {
  return CallAction_RetBool(ACTION_RETURN_STR_IS_ALLOW_RATEUS);
}
bool QZChannelUtils::IsAllowReadBtn() {
  return CallAction_RetBool(ACTION_RETURN_STR_IS_ALLOW_READ_BTN);
}
bool QZChannelUtils::IsAllowForParent() {
  return CallAction_RetBool(ACTION_RETURN_STR_IS_ALLOW_FORPARENT);
}
bool QZChannelUtils::IsNotchScreen() {
  return CallAction_RetBool(ACTION_RETURN_STR_IS_NOTCHSCREEN);
}

bool QZChannelUtils::IsAllowMoreGame() {
  const MoreGameEnabledSource source = State().moreGameSource;
  return source != nullptr && source();
}

void QZChannelUtils::SetMoreGameEnabledSource(MoreGameEnabledSource source) {
  State().moreGameSource = source;
}

int QZChannelUtils::GetNotchWidth() {
  const std::optional<std::string> answer = CallAction_RetStr(ACTION_RETURN_STR_GET_NOTCH_WIDTH);
  if (!answer) return 0;
  // A result of 0 can mean no answer, unparsable text or a reported width of 0; callers cannot
  // tell them apart.
  return bridge_detail::ParseInt32(*answer).value_or(0);
}

engine::SystemLanguage QZChannelUtils::GetLanguageByChannel() {
  using engine::SystemLanguage;
  const std::optional<std::string> answer =
      CallAction_RetStr(ACTION_RETURN_STR_GET_SYSTEM_LANGUAGE);
  // Case-sensitive on purpose: any other spelling falls back to the device language.
  if (answer && *answer == "chinese") return SystemLanguage::Chinese;
  if (answer && *answer == "english") return SystemLanguage::English;
  // Reached for null and for unknown text. With the answer "Chinese" on a French device, for
  // example, neither comparison matches and the default case gives English.
  switch (static_cast<SystemLanguage>(engine::Application::SystemLanguage())) {
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
    case SystemLanguage::ChineseTraditional:
      return SystemLanguage::Chinese;
    default:
      return SystemLanguage::English;
  }
}

std::optional<std::string> QZUtils::GetChannelName() {
  std::optional<std::string>& name = State().channelName;
  if (!name) name = CallAction_Retstr(_ACTION_RETSTR_GET_ORVEL_CHANNEL_NAME);
  // The replacement is written into the cached slot, so an empty answer is final: later calls
  // return "unknown" without asking again.
  if (name && name->empty()) *name = "unknown";
  return name;
}

}  // namespace mossbay
