/*
 * Compares a package file with the hash its manifest holds, either by hashing the file or by
 * taking a hash the caller already has. An invalid hash on either side counts as a mismatch, so
 * two invalid hashes never pass as equal.
 */
#include "src/content/download/package_check.h"

#include <system_error>

#include "engine/assets/package_manifest.h"

namespace mossbay {

bool PackageFileMatches(const std::filesystem::path& file, const engine::PackageManifest& hashes,
                        std::string_view name) {
  const engine::PackageHash expected = hashes.GetAssetBundleHash(name);
  // Checked first, so a name without a valid hash costs no reading of the file.
  if (!expected.isValid()) return false;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  const engine::PackageHash actual = engine::PackageHash::OfFile(file);
  return actual.isValid() && actual == expected;
}

bool PackageHashMatches(const std::filesystem::path& file, const engine::PackageHash& actual,
                        const engine::PackageManifest& hashes, std::string_view name) {
  const engine::PackageHash expected = hashes.GetAssetBundleHash(name);
  if (!expected.isValid() || !actual.isValid()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec) && actual == expected;
}

}  // namespace mossbay
