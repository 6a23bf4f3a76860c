// Content layout: where each game's installed, shipped and staged files live, the content
// server's package addresses, the shipped-file copy routines and the manifest loaders.
//
//   PATH/<game>/AssetBundle, PATH/<game>/ResourcesManifest.cfg, PATH/<game>/ResourcesPackage.cfg
//   PATH/<game>/<bundle name>           (a bundle name may hold "/")
//   INITIAL_PATH/<game>/...             the same layout in the shipped assets
//   CACHE_PATH/<game>/...               files being downloaded
//   CACHE_PATH/Launch/<game>/...        shipped files a launch compares with the installed ones
// Game folder names are lower case. Main thread.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/routine.h"

namespace engine {
class PackageManifest;
class Transform;
}  // namespace engine

namespace mossbay {

class ResourcesManifest;
class ResourcesPackages;

class Common {
 public:
  static constexpr const char* ROOT_FOLDER_NAME = "AssetBundle";
  static constexpr const char* MAIN_MANIFEST_FILE_NAME = "AssetBundle";
  static constexpr const char* RESOURCES_MANIFEST_FILE_NAME = "ResourcesManifest.cfg";
  static constexpr const char* RESOURCES_PACKAGE_FILE_NAME = "ResourcesPackage.cfg";
  static constexpr const char* MAINAPP = "mainapp";
  static constexpr const char* EXTENSION = "_ab";
  static constexpr const char* NATIVE_MANIFEST_EXTENSION = ".manifest";
  // Folder in CACHE_PATH for the launches' compare copies, apart from every game's staging
  // folder; game folders are lower case, so no game takes this name.
  static constexpr const char* LAUNCH_FOLDER_NAME = "Launch";

  // A game's configuration files, copied and downloaded before its packages. The named asset
  // lists travel with the two manifests so an installed game never lacks them.
  static constexpr std::array<const char*, 3> MAIN_CONFIG_NAME_ARRAY = {
      "AssetBundle", "ResourcesManifest.cfg", "ResourcesPackage.cfg"};

  // PERSISTENT_DATA_PATH + "/AssetBundle": the installed content root.
  static std::string PATH();
  // STREAMING_ASSETS_PATH + "/AssetBundle": the shipped content root.
  static std::string INITIAL_PATH();
  // PATH + "/Cache": the download staging root.
  static std::string CACHE_PATH();
  // CACHE_PATH + "/DownloadCache.cfg": the main app's download-cache record.
  static std::string DOWNLOADCACHE_FILE_PATH();

  // Root (PATH when the setting asset's IsNeedHotFix is set, else INITIAL_PATH) + "/" +
  // lower-case game + "/" + file. The game and the file go through the checked join: a name
  // that could leave the root gives "" (logged), and nothing may be done for it.
  static std::string GetFileFullName(std::string_view file, std::string_view gamename);
  static std::string GetInitialFileFullName(std::string_view file, std::string_view gamename);
  static std::string GetCacheFileFullName(std::string_view file, std::string_view gamename);
  // CACHE_PATH + "/Launch/" + lower-case game + "/" + file: where a launch compares the shipped
  // configuration, never where a download stages the new one.
  static std::string GetLaunchFileFullName(std::string_view file, std::string_view gamename);

  // Routines copying one shipped file (see FileHelper::CopyStreamingAssetsToFile).
  static engine::Routine StartCopyFile(std::string str, std::string dest);
  // From GetInitialFileFullName to GetFileFullName of the lower-case game; a refused name
  // copies nothing.
  static engine::Routine StartCopyInitialFile(std::string local_name, std::string gameName);

  // url + "/" (unless it ends in one) + "AssetBundle/".
  static std::string CalcAssetBundleDownloadURL(std::string_view url);
  // url + "/" (unless it ends in one) + "game/" + gamename (as given) + "/" + version +
  // "/AssetBundle/", the version being the game's entry in the installed catalogue summary, or
  // the main app's when the game has none. "" when no summary is installed or it has no
  // version for the game: callers report InvalidURL.
  static std::string CalcAssetBundleDownloadURLBySubGame(std::string_view url,
                                                         std::string_view gamename);

  // Names from the root down to `trans`, joined by "/"; "" for null.
  static std::string CalcTransformHierarchyPath(const engine::Transform* trans);

  // The dependency manifest in the package file `fullName`: null when the file is missing, is
  // no package, or holds no "AssetBundleManifest". The package is unloaded again.
  static std::shared_ptr<engine::PackageManifest> LoadMainManifestByPath(
      const std::string& fullName);
  static std::shared_ptr<engine::PackageManifest> LoadMainManifest(std::string_view gameName);

  // Always a wrapper; an empty one when the file is missing or does not parse.
  static std::shared_ptr<ResourcesManifest> LoadResourcesManifestByPath(
      const std::string& fullName);
  static std::shared_ptr<ResourcesManifest> LoadResourcesManifest(std::string_view gameName);
  static std::shared_ptr<ResourcesPackages> LoadResourcesPackagesByPath(
      const std::string& fullName);
  static std::shared_ptr<ResourcesPackages> LoadResourcesPackages(std::string_view gameName);

 private:
  Common() = delete;
};

}  // namespace mossbay
