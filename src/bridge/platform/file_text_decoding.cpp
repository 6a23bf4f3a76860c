/*
 * Picks an encoding, from a byte-order mark if there is one and otherwise from the caller, and
 * produces UTF-8 text. UTF-8 and ASCII are handled byte by byte without iconv; the UTF-16 and
 * UTF-32 forms go through a conversion loop that carries on after bad input.
 */
#include "src/bridge/platform/file_text_decoding.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace mossbay::bridge_detail {

namespace {

using QZUtils::TextEncoding;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

struct IconvName {
  const char* name;
  std::size_t unit;  // bytes skipped past an invalid unit
};

IconvName NameOf(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf16LE:
      return {"UTF-16LE", 2};
    case TextEncoding::Utf16BE:
      return {"UTF-16BE", 2};
    case TextEncoding::Utf32LE:
      return {"UTF-32LE", 4};
    case TextEncoding::Utf32BE:
      return {"UTF-32BE", 4};
    default:
      return {"UTF-8", 1};
  }
}

// Converts with iconv, replacing what does not decode.
std::string ConvertToUtf8(std::string_view bytes, IconvName from) {
  iconv_t cd = iconv_open("UTF-8", from.name);
  // iconv_open reports failure as -1, not null; the text is then empty.
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out;
  std::vector<char> chunk(16 * 1024);
  // iconv's signature wants a non-const pointer, although it only advances it and does not write
  // to the input.
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* outPtr = chunk.data();
    std::size_t outLeft = chunk.size();
    const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    // Saved at once, because the append below may allocate and change errno.
    const int err = errno;
    out.append(chunk.data(), chunk.size() - outLeft);
    if (rc != static_cast<std::size_t>(-1)) break;
    // The chunk is full; iconv has already moved in and inLeft past what it converted, so the next
    // round resumes there.
    if (err == E2BIG) continue;
    out += kReplacement;
    if (err == EINVAL || inLeft <= from.unit) break;  // a truncated last unit
    in += from.unit;
    // In UTF-16LE the bytes 41 00 00 DC 42 00 hold a lone surrogate: "A" is written, U+FFFD stands
    // for the two bad bytes, and "B" follows.
    inLeft -= from.unit;
  }
  iconv_close(cd);
  return out;
}

}  // namespace

ByteOrderMark DetectByteOrderMark(std::string_view bytes) {
  const auto starts = [bytes](std::string_view mark) {
    return bytes.substr(0, mark.size()) == mark;
  };
  using namespace std::string_view_literals;
  // UTF-32LE first: its mark begins with the UTF-16LE one.
  if (starts("\xFF\xFE\x00\x00"sv)) return {TextEncoding::Utf32LE, 4};
  // The sv suffix keeps the zero bytes. A plain literal would end at its first zero, leaving an
  // empty mark that matches every input.
  if (starts("\x00\x00\xFE\xFF"sv)) return {TextEncoding::Utf32BE, 4};
  if (starts("\xEF\xBB\xBF"sv)) return {TextEncoding::Utf8, 3};
  if (starts("\xFF\xFE"sv)) return {TextEncoding::Utf16LE, 2};
  if (starts("\xFE\xFF"sv)) return {TextEncoding::Utf16BE, 2};
  return {};
}

std::string DecodeFileText(std::string_view bytes, TextEncoding encoding) {
  const ByteOrderMark mark = DetectByteOrderMark(bytes);
  if (mark.length > 0) {
    encoding = mark.encoding;
    bytes.remove_prefix(mark.length);
  }
  switch (encoding) {
    case TextEncoding::Utf8:
      return std::string(bytes);
    case TextEncoding::Ascii: {
      std::string out(bytes);
      for (char& c : out) {
        if (static_cast<unsigned char>(c) > 127) c = '?';
      }
      return out;
    }
    default:
      return ConvertToUtf8(bytes, NameOf(encoding));
  }
}

}  // namespace mossbay::bridge_detail
