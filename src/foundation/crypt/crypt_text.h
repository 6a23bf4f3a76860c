// Private helpers of CryptUtils: text to bytes, Base64 and hexadecimal text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "src/foundation/crypt/crypt_utils.h"

namespace mossbay::crypt_detail {

// The bytes of a UTF-8 text in the given encoding.
std::string TextBytes(std::string_view text, CryptUtils::TextEncoding encoding);

inline std::span<const std::uint8_t> AsBytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string Base64Encode(std::span<const std::uint8_t> bytes);
// None for text that is not valid Base64.
std::optional<std::string> Base64Decode(std::string_view text);

std::string UpperHex(std::span<const std::uint8_t> bytes);

// Logs "<operation>: <status name> <detail>" as an error and returns the status.
CryptStatus Fail(std::string_view operation, CryptStatus status, std::string_view detail);

}  // namespace mossbay::crypt_detail
