/*
 * Derives packed and unpacked package names by editing the ".7z" text, and passes the file work to
 * CryptUtils, whose status is reduced to a bool.
 */
#include "src/content/download/compress.h"

#include <filesystem>
#include <system_error>

#include "src/foundation/crypt/crypt_utils.h"

namespace mossbay {

std::string Compress::GetCompressFileName(std::string_view name) {
  return std::string(name) + EXTENSION;
}

bool Compress::IsCompressFile(std::string_view name) {
  return name.find(EXTENSION) != std::string_view::npos;
}

std::string Compress::GetDefaultFileName(std::string_view name) {
  std::string out(name);
  const std::string_view ext = EXTENSION;
  // Searching again from the erase position, not past it, catches repeats: in "a.7z.7z" the first
  // erase at 1 leaves "a.7z", and the next search finds 1 again.
  for (std::size_t at = out.find(ext); at != std::string::npos; at = out.find(ext, at)) {
    out.erase(at, ext.size());
  }
  return out;
}

bool Compress::DecompressFile(const std::string& src, const std::string& dst,
                              std::uint64_t maxBytes) {
  std::error_code ec;
  // The error_code overload makes a failed file lookup give false instead of throwing.
  if (src.empty() || !std::filesystem::is_regular_file(src, ec)) return false;
  LzmaDecodeLimits limits;
  limits.maxOutputBytes = maxBytes;
  const std::string out = dst.empty() ? GetDefaultFileName(src) : dst;
  return CryptUtils::DecompressFileLZMA(src, out, limits) == CryptStatus::Ok;
}

bool Compress::CompressFile(const std::string& src, const std::string& dst) {
  const std::string out = dst.empty() ? GetCompressFileName(src) : dst;
  return CryptUtils::CompressFileLZMA(src, out) == CryptStatus::Ok;
}

}  // namespace mossbay
