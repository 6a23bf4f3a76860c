// ASCII lower case: channel names, keys and URL schemes are ASCII; other UTF-8 bytes pass
// unchanged, and the locale plays no part.
#pragma once

#include <string>
#include <string_view>

namespace mossbay {

inline std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace mossbay
