// File bytes to UTF-8 text (private to the file helpers).
#pragma once

#include <string>
#include <string_view>

#include "src/bridge/platform/qz_utils_files.h"

namespace mossbay::bridge_detail {

// The encoding a byte-order mark at the start of `bytes` names, and the mark's length (0: none).
struct ByteOrderMark {
  QZUtils::TextEncoding encoding = QZUtils::TextEncoding::Utf8;
  std::size_t length = 0;
};
ByteOrderMark DetectByteOrderMark(std::string_view bytes);

// Decodes `bytes`; a byte-order mark decides instead of `encoding` and is dropped. UTF-8 bytes
// are kept as they are; ASCII turns bytes above 127 into "?"; invalid UTF-16/32 units become
// U+FFFD.
std::string DecodeFileText(std::string_view bytes, QZUtils::TextEncoding encoding);

}  // namespace mossbay::bridge_detail
