// Walks UTF-8 text one character (code point) at a time, as scripts' strings hold it. An
// ill-formed sequence counts as one character with a negative code point. Private to the folder.
#pragma once

#include <unicode/utf8.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace mossbay::game_utils_detail {

// Calls fn(codePoint, bytes) for each character of `text` in order. Texts of 2 GiB or more are
// refused with std::length_error (the decoder counts in 32 bits).
template <class F>
void ForEachChar(std::string_view text, F&& fn) {
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error("text too long");
  }
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  while (i < length) {
    const std::int32_t begin = i;
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    fn(c, text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(i - begin)));
  }
}

// The first character of `text`, or -1 when empty; `count` receives the number of characters.
inline UChar32 FirstChar(std::string_view text, int& count) {
  UChar32 first = -1;
  count = 0;
  ForEachChar(text, [&](UChar32 c, std::string_view) {
    if (count++ == 0) first = c;
  });
  return first;
}

}  // namespace mossbay::game_utils_detail
