// What a game may depend on in the packed main app: which main-app package holds each asset,
// and the main app's dependency manifest.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/assets/package_manifest.h"

namespace mossbay::packer {

struct MainAppIndex {
  std::unordered_map<std::string, std::string> packageOfAsset;  // lower path to package
  std::shared_ptr<engine::PackageManifest> manifest;

  bool empty() const { return !manifest; }
  // The main-app packages `name` needs, itself included, dependencies first.
  std::vector<std::string> Closure(const std::string& name) const;
};

// Reads <folder>/ResourcesManifest.cfg and <folder>/AssetBundle. A folder without them gives
// an empty index when `required` is false; otherwise, and for a broken one, false with `error`.
bool LoadMainAppIndex(const std::filesystem::path& folder, bool required, MainAppIndex* out,
                      std::string* error);

}  // namespace mossbay::packer
