// The manifest loaders of a game folder.
#include <filesystem>
#include <system_error>

#include "engine/assets/package.h"
#include "engine/assets/package_manifest.h"
#include "src/content/core/common.h"
#include "src/content/core/resources_manifest.h"
#include "src/content/core/resources_packages.h"

namespace mossbay {

std::shared_ptr<engine::PackageManifest> Common::LoadMainManifestByPath(
    const std::string& fullName) {
  // The non-throwing overload turns a failed file check into a null result instead of an
  // exception. An empty name, which a refused join produces, ends here too.
  std::error_code ec;
  if (fullName.empty() || !std::filesystem::is_regular_file(fullName, ec)) return nullptr;
  std::shared_ptr<engine::Package> package = engine::Package::LoadFromFile(fullName);
  if (!package) return nullptr;
  // The asset has to be taken while the package is still loaded, so this comes before the unload.
  // A null asset is passed on as it is, and callers need one null check for each way this can
  // fail.
  std::shared_ptr<engine::PackageManifest> manifest =
      package->LoadAsset<engine::PackageManifest>(engine::PackageManifest::kAssetName);
  // The manifest object outlives its package: it is kept, the file is closed.
  package->Unload(false);
  return manifest;
}

std::shared_ptr<engine::PackageManifest> Common::LoadMainManifest(std::string_view gameName) {
  return LoadMainManifestByPath(GetFileFullName(MAIN_MANIFEST_FILE_NAME, gameName));
}

// Unlike the main manifest loader, this never returns null: the outcome of Load is not looked at
// here, so a caller has to judge by the contents of the object.
std::shared_ptr<ResourcesManifest> Common::LoadResourcesManifestByPath(
    const std::string& fullName) {
  auto manifest = std::make_shared<ResourcesManifest>();
  manifest->Load(fullName);
  return manifest;
}

std::shared_ptr<ResourcesManifest> Common::LoadResourcesManifest(std::string_view gameName) {
  return LoadResourcesManifestByPath(GetFileFullName(RESOURCES_MANIFEST_FILE_NAME, gameName));
}

// Follows the same contract as the resources manifest loader, with a non-null object whatever Load
// did.
std::shared_ptr<ResourcesPackages> Common::LoadResourcesPackagesByPath(
    const std::string& fullName) {
  auto packages = std::make_shared<ResourcesPackages>();
  packages->Load(fullName);
  return packages;
}

std::shared_ptr<ResourcesPackages> Common::LoadResourcesPackages(std::string_view gameName) {
  return LoadResourcesPackagesByPath(GetFileFullName(RESOURCES_PACKAGE_FILE_NAME, gameName));
}

}  // namespace mossbay
