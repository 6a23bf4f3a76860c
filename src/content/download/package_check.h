// The check every downloaded package passes before it counts: its bytes hash to its entry in
// the dependency manifest it was fetched for. Safe on any thread.
#pragma once

#include <filesystem>
#include <string_view>

namespace engine {
class PackageManifest;
struct PackageHash;
}  // namespace engine

namespace mossbay {

// False when the manifest has no valid hash for `name`, or the file is missing or differs.
bool PackageFileMatches(const std::filesystem::path& file, const engine::PackageManifest& hashes,
                        std::string_view name);
// The same check for a file whose hash was taken while it was written: `actual` stands for
// its bytes. False when `actual` or the manifest's hash is invalid, or the file is missing.
bool PackageHashMatches(const std::filesystem::path& file, const engine::PackageHash& actual,
                        const engine::PackageManifest& hashes, std::string_view name);

}  // namespace mossbay
