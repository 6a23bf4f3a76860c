/*
 * Loads what a packed main app offers to games: which package holds each asset or scene, and the
 * dependency manifest. LoadMainAppIndex fills both from two files in the app's folder; Closure
 * reads only the manifest, so it must not be called on an empty index.
 */
#include "tools/packer/mainapp_index.h"

#include <system_error>

#include "src/content/core/common.h"
#include "src/content/core/resources_manifest.h"

namespace mossbay::packer {

namespace fs = std::filesystem;

std::vector<std::string> MainAppIndex::Closure(const std::string& name) const {
  std::vector<std::string> all = manifest->GetAllDependencies(name);
  all.push_back(name);
  return all;
}

bool LoadMainAppIndex(const fs::path& folder, bool required, MainAppIndex* out,
                      std::string* error) {
  const fs::path resources = folder / Common::RESOURCES_MANIFEST_FILE_NAME;
  const fs::path dependencies = folder / Common::MAIN_MANIFEST_FILE_NAME;
  std::error_code ec;
  // Only when both files are absent does the folder count as having no main app. If just one is
  // there, loading goes on and fails below, even when the app is not required.
  if (!fs::is_regular_file(resources, ec) && !fs::is_regular_file(dependencies, ec)) {
    if (!required) return true;
    *error = "no packed main app in " + folder.string();
    return false;
  }
  ResourcesManifest manifest;
  if (!manifest.Load(resources.string())) {
    *error = "cannot read " + resources.string();
    return false;
  }
  out->manifest = Common::LoadMainManifestByPath(dependencies.string());
  if (!out->manifest) {
    *error = "cannot read the dependency manifest " + dependencies.string();
    return false;
  }
  for (const auto& [name, bundle] : manifest.Data.AssetBundles) {
    // A path listed in several packages stays with the first one met.
    for (const std::string& asset : bundle.Assets) out->packageOfAsset.try_emplace(asset, name);
    for (const std::string& scene : bundle.Scenes) out->packageOfAsset.try_emplace(scene, name);
  }
  return true;
}

}  // namespace mossbay::packer
