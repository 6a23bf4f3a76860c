// The messages the device side sends to the app's receiving object, and the text of a
// "Native_Callback" answer: tag, value and action joined by "#$#".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::string_view kDefaultReceiverName = "_DUDorivurTessel_";
inline constexpr std::string_view kNativeCallbackMessage = "Native_Callback";
inline constexpr std::string_view kEnterBackgroundMessage = "ApplicationDidEnterBackground";
inline constexpr std::string_view kEnterForegroundMessage = "ApplicationWillEnterForeground";
inline constexpr std::string_view kCallbackSeparator = "#$#";

// False when `value` holds the separator: the answer would no longer split into three fields.
inline bool IsCallbackFieldValid(std::string_view value) {
  return value.find(kCallbackSeparator) == std::string_view::npos;
}

// "<tag>#$#<value>#$#<action>", numbers in decimal.
inline std::string NativeCallbackText(std::int32_t tag, std::string_view value,
                                      std::int32_t action) {
  std::string text = std::to_string(tag);
  text += kCallbackSeparator;
  text += value;
  text += kCallbackSeparator;
  text += std::to_string(action);
  return text;
}

}  // namespace engine
