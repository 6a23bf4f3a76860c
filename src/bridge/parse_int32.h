// Strict decimal parsing of the device side's numeric fields.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace mossbay::bridge_detail {

// A decimal 32-bit integer, optionally negative, with nothing else around it.
inline std::optional<int> ParseInt32(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace mossbay::bridge_detail
