/*
 * Turns text and raw bytes into each other for the crypt functions and gives them one way to
 * report a failure. Base64 goes through OpenSSL's EVP coder, whose lengths are ints, so the
 * encoder works in slices and the decoder refuses very long text. The functions keep no state
 * between calls.
 */
#include "src/foundation/crypt/crypt_text.h"

#include <openssl/evp.h>

#include <limits>
#include <memory>

#include "engine/core/log.h"

namespace mossbay::crypt_detail {

std::string TextBytes(std::string_view text, CryptUtils::TextEncoding encoding) {
  if (encoding == CryptUtils::TextEncoding::Utf8) return std::string(text);
  // One "?" per character: a lead byte stands for its character, its continuation bytes are
  // skipped; a stray continuation byte counts as a character of its own.
  std::string out;
  // The result is never longer than the text. The bytes 61 C3 A9 become "a?", and a lone A9 after
  // an ASCII letter becomes "?".
  out.reserve(text.size());
  bool inCharacter = false;
  for (unsigned char c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      inCharacter = false;
    } else if (c >= 0xC0) {
      out.push_back('?');
      inCharacter = true;
    } else if (!inCharacter) {
      out.push_back('?');
    }
  }
  return out;
}

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  // EVP_EncodeBlock takes an int length; encode in slices that are a multiple of 3 bytes.
  constexpr std::size_t kSlice = 3 * (1 << 20);
  std::size_t pos = 0;
  // Runs once even for empty input, which gives an empty string. Only the last slice can carry
  // padding, so the pieces join into one valid text.
  do {
    std::size_t n = std::min(kSlice, bytes.size() - pos);
    std::size_t at = out.size();
    // The extra byte is for the terminating NUL that EVP_EncodeBlock writes: 5 bytes need 4 * ((5
    // + 2) / 3) = 8 characters plus 1. The second resize drops it.
    out.resize(at + 4 * ((n + 2) / 3) + 1);
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + at),
                                  bytes.data() + pos, static_cast<int>(n));
    out.resize(at + static_cast<std::size_t>(written));
    pos += n;
  } while (pos < bytes.size());
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 2)) {
    return std::nullopt;
  }
  std::unique_ptr<EVP_ENCODE_CTX, decltype(&EVP_ENCODE_CTX_free)> ctx(EVP_ENCODE_CTX_new(),
                                                                      &EVP_ENCODE_CTX_free);
  if (!ctx) return std::nullopt;
  // Four characters yield at most three bytes, and the 3 added cover an incomplete last group.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  int n = 0;
  int tail = 0;
  EVP_DecodeInit(ctx.get());
  if (EVP_DecodeUpdate(ctx.get(), dst, &n, reinterpret_cast<const unsigned char*>(text.data()),
                       static_cast<int>(text.size())) < 0) {
    return std::nullopt;
  }
  // Fails when characters of an unfinished group are left over.
  if (EVP_DecodeFinal(ctx.get(), dst + n, &tail) < 0) return std::nullopt;
  out.resize(static_cast<std::size_t>(n + tail));
  return out;
}

std::string UpperHex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    // High half first, always two digits: 0x0B gives "0B".
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0F]);
  }
  return out;
}

CryptStatus Fail(std::string_view operation, CryptStatus status, std::string_view detail) {
  std::string line(operation);
  line += ": ";
  line += CryptStatusName(status);
  if (!detail.empty()) {
    line += ' ';
    line += detail;
  }
  engine::Log::Error(line);
  // Handing the status back lets a caller log and return in one statement.
  return status;
}

}  // namespace mossbay::crypt_detail
