/*
 * Computes MD5 as uppercase hexadecimal text and CRC-32 as a number or as Base64, over memory,
 * text or files. Text overloads turn their input into bytes and pass it to the byte versions. File
 * versions feed one running state through ForEachChunk, so a large file needs only one chunk of
 * memory and gives the same result as its bytes hashed at once. File failures are logged and
 * returned as a status; the in-memory versions return plain values.
 */
#include "src/foundation/crypt/crypt_utils.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <array>
#include <memory>
#include <vector>

#include "src/foundation/crypt/crypt_io.h"
#include "src/foundation/crypt/crypt_text.h"

namespace mossbay {
namespace {

using namespace crypt_detail;
using DigestCtx = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// Streams a file through `consume` in chunks; Ok, OpenFailed or ReadFailed.
template <class Consume>
CryptStatus ForEachChunk(const std::filesystem::path& path, Consume&& consume) {
  InputFile in(path);
  if (!in.is_open()) return CryptStatus::OpenFailed;
  std::vector<std::uint8_t> chunk(kIoChunk);
  for (;;) {
    long n = in.Read(chunk.data(), chunk.size());
    if (n < 0) return CryptStatus::ReadFailed;
    if (n == 0) return CryptStatus::Ok;
    // The span points into a buffer that the next read overwrites, so `consume` must not keep it.
    // It is never empty, and an empty file leads to no call at all.
    consume(std::span<const std::uint8_t>(chunk.data(), static_cast<std::size_t>(n)));
  }
}

std::uint32_t Crc32Update(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
  // Passing the previous result back in continues the checksum across chunks. crc32_z takes a
  // size_t length, so large spans need no splitting.
  return static_cast<std::uint32_t>(crc32_z(crc, bytes.data(), bytes.size()));
}

std::string Crc32ToBase64(std::uint32_t crc) {
  // Shifts put the lowest byte first on any host. A value of 1 becomes 01 00 00 00 and then
  // "AQAAAA=="; four bytes always make eight characters ending in "==".
  std::array<std::uint8_t, 4> le = {
      static_cast<std::uint8_t>(crc), static_cast<std::uint8_t>(crc >> 8),
      static_cast<std::uint8_t>(crc >> 16), static_cast<std::uint8_t>(crc >> 24)};
  return Base64Encode(le);
}

}  // namespace

const char* CryptStatusName(CryptStatus status) {
  // There is no default case, so that compilers can warn when a new status has no name here; the
  // return after the switch covers values outside the enum.
  switch (status) {
    case CryptStatus::Ok:
      return "Ok";
    case CryptStatus::OpenFailed:
      return "OpenFailed";
    case CryptStatus::ReadFailed:
      return "ReadFailed";
    case CryptStatus::WriteFailed:
      return "WriteFailed";
    case CryptStatus::SameFile:
      return "SameFile";
    case CryptStatus::BadHeader:
      return "BadHeader";
    case CryptStatus::TooLarge:
      return "TooLarge";
    case CryptStatus::DamagedStream:
      return "DamagedStream";
    case CryptStatus::BadKey:
      return "BadKey";
    case CryptStatus::BadIv:
      return "BadIv";
    case CryptStatus::BadInput:
      return "BadInput";
    case CryptStatus::UnknownType:
      return "UnknownType";
    case CryptStatus::LibraryFailed:
      return "LibraryFailed";
    case CryptStatus::Cancelled:
      return "Cancelled";
  }
  return "Unknown";
}

std::string CryptUtils::Md5(std::span<const std::uint8_t> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // MD5 of memory cannot fail short of the library being unusable.
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
  // MD5 yields 16 bytes, so the text has 32 digits, for empty input too.
  return UpperHex({digest, length});
}

std::string CryptUtils::Md5(std::string_view text) {
  return Md5(AsBytes(text));
}

std::string CryptUtils::Md5(std::string_view text, TextEncoding encoding) {
  // The temporary string from TextBytes lives until the end of this full expression, so the span
  // into it stays valid while it is hashed.
  return Md5(AsBytes(TextBytes(text, encoding)));
}

CryptResult<std::string> CryptUtils::Md5FromFile(const std::filesystem::path& path) {
  // The smart pointer frees the context on each return below.
  DigestCtx ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) {
    return {Fail("Md5FromFile", CryptStatus::LibraryFailed, path.string())};
  }
  CryptStatus status = ForEachChunk(path, [&](std::span<const std::uint8_t> chunk) {
    EVP_DigestUpdate(ctx.get(), chunk.data(), chunk.size());
  });
  // After a read error the context holds only part of the file, so no digest is taken from it.
  if (status != CryptStatus::Ok) return {Fail("Md5FromFile", status, path.string())};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(ctx.get(), digest, &length);
  return {CryptStatus::Ok, UpperHex({digest, length})};
}

std::uint32_t CryptUtils::CRC32(std::span<const std::uint8_t> bytes) {
  // Zero is the starting value for a CRC, and so also the result for empty input.
  return Crc32Update(0, bytes);
}

std::uint32_t CryptUtils::CRC32(std::string_view text) {
  return CRC32(AsBytes(text));
}

std::uint32_t CryptUtils::CRC32(std::string_view text, TextEncoding encoding) {
  return CRC32(AsBytes(TextBytes(text, encoding)));
}

CryptResult<std::uint32_t> CryptUtils::CRC32FromFile(const std::filesystem::path& path) {
  std::uint32_t crc = 0;
  // `crc` carries the state from chunk to chunk, and it is returned only if the whole file was
  // read.
  CryptStatus status = ForEachChunk(
      path, [&](std::span<const std::uint8_t> chunk) { crc = Crc32Update(crc, chunk); });
  if (status != CryptStatus::Ok) return {Fail("CRC32FromFile", status, path.string())};
  return {CryptStatus::Ok, crc};
}

std::string CryptUtils::CRC32Base64(std::span<const std::uint8_t> bytes) {
  return Crc32ToBase64(CRC32(bytes));
}

std::string CryptUtils::CRC32Base64(std::string_view text) {
  return Crc32ToBase64(CRC32(text));
}

std::string CryptUtils::CRC32Base64(std::string_view text, TextEncoding encoding) {
  return Crc32ToBase64(CRC32(text, encoding));
}

CryptResult<std::string> CryptUtils::CRC32Base64FromFile(const std::filesystem::path& path) {
  CryptResult<std::uint32_t> crc = CRC32FromFile(path);
  // CRC32FromFile has already logged the failure, so only the status is passed on.
  if (!crc.ok()) return {crc.status};
  return {CryptStatus::Ok, Crc32ToBase64(crc.value)};
}

}  // namespace mossbay
