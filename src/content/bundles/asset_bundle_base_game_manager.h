// Base of the two bundle managers (main app and running mini-game). A launched manager holds its
// game's dependency manifest, resources manifest and package lists, and serves assets and scenes
// by project path: it loads the packages holding them, with their dependencies, from the
// installed game folder, restoring a lost package file from the shipped assets on first use.
// Loaded packages stay in per-kind static tables until ShutDown. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/assets/package.h"
#include "engine/assets/package_manifest.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "src/content/core/error_code.h"
#include "src/content/core/resources_manifest.h"
#include "src/content/core/resources_packages.h"
#include "src/foundation/core/mono_singleton.h"

namespace mossbay {

template <class T>
class AssetBundleBaseGameManager : public MonoSingleton<T> {
 public:
  using PackagePtr = std::shared_ptr<engine::Package>;
  // Bundle name to loaded package.
  using PackageTable = std::map<std::string, PackagePtr, std::less<>>;
  using NameList = std::vector<std::string>;

  // --- state and launch ---
  bool IsReady() const { return isReady_; }
  emErrorCode ErrorCode() const { return errorCode_; }
  bool IsFailed() const { return errorCode_ != emErrorCode::None; }
  std::uint32_t Version() const { return version_; }
  const std::shared_ptr<engine::PackageManifest>& MainManifest() const { return mainManifest_; }
  const std::shared_ptr<::mossbay::ResourcesManifest>& ResourcesManifest() const {
    return resourcesManifest_;
  }
  const std::shared_ptr<::mossbay::ResourcesPackages>& ResourcesPackages() const {
    return resourcesPackages_;
  }
  // Ready or failed: what the launch sequence and the Lua hosts wait for.
  bool WaitForLaunch() const { return IsReady() || IsFailed(); }
  // Sets ErrorCode and logs "[AssetBundleError] - <code name>" (+ "\n" + message).
  void Error(emErrorCode errorCode, const std::string& message);
  // Unloads the temporary packages; state and manifests stay until the next Launch.
  void ShutDown();

  // --- asset and scene requests: none / false unless ready ---
  // The two unload flags are accepted and have no effect.
  std::shared_ptr<engine::Object> LoadAsset(std::type_index type, std::string asset,
                                            bool unload_assetbundle = true,
                                            bool unload_all_loaded_objects = false) {
    return LoadAssetLogged(type, std::move(asset), unload_assetbundle, unload_all_loaded_objects,
                           "AssetBundleSubGameManager.LoadAsset is falid!  ");
  }
  template <class U>
  std::shared_ptr<U> LoadAsset(std::string asset, bool unload_assetbundle = true,
                               bool unload_all_loaded_objects = false) {
    return std::dynamic_pointer_cast<U>(LoadAssetLogged(
        std::type_index(typeid(U)), std::move(asset), unload_assetbundle, unload_all_loaded_objects,
        "AssetBundleSubGameManager.LoadAsset is failed!\n"));
  }
  std::shared_ptr<engine::AssetLoadOperation> LoadAssetAsync(
      std::type_index type, std::string asset, bool unload_assetbundle = true,
      bool unload_all_loaded_objects = false);
  template <class U>
  std::shared_ptr<engine::AssetLoadOperation> LoadAssetAsync(
      std::string asset, bool unload_assetbundle = true, bool unload_all_loaded_objects = false) {
    return LoadAssetAsync(std::type_index(typeid(U)), std::move(asset), unload_assetbundle,
                          unload_all_loaded_objects);
  }
  // `scene_name` is the level name.
  std::shared_ptr<engine::SceneLoadOperation> LoadSceneAsync(
      const std::string& scene_name, engine::LoadSceneMode mode, bool unload_assetbundle = true,
      bool unload_all_loaded_objects = false);

  // Ready and the package file is installed in the main app's folder, whichever manager is asked.
  bool IsExist(const std::string& assetbundlename) const;
  // Some package listed for `asset` (not lower-cased) passes IsExist.
  bool IsAssetExist(const std::string& asset) const;
  bool IsSceneExist(const std::string& scene_name) const;
  // The bundles listed for `asset`; none (logged) when not ready or unknown.
  std::optional<NameList> FindAllAssetBundleNameByAsset(const std::string& asset) const;
  // "" when unknown.
  std::string FindAssetBundleNameByScene(const std::string& scene_name) const;
  std::optional<NameList> FindAllAssetBundleFilesNameByPackage(
      const std::string& package_name) const;
  std::optional<NameList> FindAllAssetNames(const std::string& assetbundlename);

  // --- package loading and unloading ---
  // The package with all its dependencies loaded, each looked for in the mini-game manager
  // first, then the main-app manager; null (logged) when any of them is missing.
  PackagePtr LoadAssetBundleAndDependencies(const std::string& assetbundlename);
  // This manager's own package (its name holds `subapp`), from the temporary table or the
  // installed folder; null when missing or bad.
  PackagePtr LoadAssetBundle(const std::string& assetbundlename, std::string_view subapp);
  // From this manager's game folder ("mainapp" here).
  virtual PackagePtr LoadAssetBundle(const std::string& assetbundlename);

  void UnloadAssetBundle(const std::string& assetbundlename, bool unload_all_loaded_objects);
  void UnloadAssetBundleTemporary(bool unload_all_loaded_objects);
  void UnloadAssetBundleCache(bool unload_all_loaded_objects);
  void UnloadAssetBundlePermanent(bool unload_all_loaded_objects);
  // The temporary table only.
  void UnloadAllAssetBundle(bool unload_all_loaded_objects);
  // Moves every temporary package into the cache table.
  void SaveAssetBundleToCache();
  // Does nothing: the hook the requests call after loading.
  void DisposeAssetBundleTemporary(bool unload_assetbundle, bool unload_all_loaded_objects);
  // Releases the temporary packages one second after the last of overlapping calls.
  engine::Routine WaitForDisposeTemporary(bool unload_all_loaded_objects);
  // Unloads the cache table once `operation` is done.
  engine::Routine WaitUnloadAssetBundleCacheFor(std::shared_ptr<engine::AsyncOperation> operation);

  // Read-only views of this kind's tables.
  static const PackageTable& TemporaryPackages() { return Tables().temporary; }
  static const PackageTable& CachedPackages() { return Tables().cache; }
  static const PackageTable& PermanentPackages() { return Tables().permanent; }
  std::int32_t WaitForDisposeCount() const { return waitForDisposeCount_; }

 protected:
  // Shuts down when ready; the base's quitting flag is not set here.
  void OnDestroy() override;

  // Launch helpers for the concrete managers.
  void BeginLaunch();
  // Loads the game folder's manifests; false after Error on a missing or unreadable one.
  bool PreprocessFinished(const std::string& game);

  struct PackageTables {
    PackageTable permanent;
    PackageTable cache;
    PackageTable temporary;
  };
  static PackageTables& Tables();

 private:
  // The asset request; `failText` starts the log line of an unexpected failure.
  std::shared_ptr<engine::Object> LoadAssetLogged(std::type_index type, std::string asset,
                                                  bool unload_assetbundle,
                                                  bool unload_all_loaded_objects,
                                                  const char* failText);
  PackagePtr FirstLoadingPackage(const std::string& asset, bool* listed);
  static void UnloadTable(PackageTable& table, bool unload_all_loaded_objects);
  // Loads one package, mini-game manager first, then the main-app manager.
  static PackagePtr LoadFromEitherManager(const std::string& name);

  bool isReady_ = false;
  emErrorCode errorCode_ = emErrorCode::None;
  std::shared_ptr<engine::PackageManifest> mainManifest_;
  std::shared_ptr<::mossbay::ResourcesManifest> resourcesManifest_;
  std::shared_ptr<::mossbay::ResourcesPackages> resourcesPackages_;
  std::uint32_t version_ = 0;
  std::int32_t waitForDisposeCount_ = 0;
};

}  // namespace mossbay
