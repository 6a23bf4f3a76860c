// Building numbered-action parameters safely (private to the platform facades).
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace mossbay::bridge_detail {

// The fields joined by `sep`; null, with a warning naming `operation`, when a field holds `sep`
// (the device side would split it into other fields).
std::optional<std::string> JoinParamFields(std::string_view operation, std::string_view sep,
                                           std::initializer_list<std::string_view> fields);

// Whether a link may be opened: http, https or the store's market scheme, in any case.
bool IsAllowedLinkScheme(std::string_view url);

// The separators parameter fields are joined with.
inline constexpr std::string_view kBar = "|";
inline constexpr std::string_view kTripleBar = "|||";
inline constexpr std::string_view kComma = ",";

// A string question's answer is exactly `expected` (a null answer never is).
inline bool AnswerIs(const std::optional<std::string>& answer, std::string_view expected) {
  return answer && *answer == expected;
}

// "1" or "0".
inline std::string_view Flag(bool value) {
  return value ? "1" : "0";
}

}  // namespace mossbay::bridge_detail
