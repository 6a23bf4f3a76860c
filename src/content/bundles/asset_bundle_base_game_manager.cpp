// State, launch finish and the asset and scene requests of the bundle managers.
#include "src/content/bundles/asset_bundle_base_game_manager.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "src/content/bundles/asset_bundle_manager.h"
#include "src/content/bundles/asset_bundle_sub_game_manager.h"
#include "src/content/core/common.h"
#include "src/foundation/core/text_case.h"

namespace mossbay {

namespace {
// Keeps the order of first appearance. Empty names are dropped, so the result of a failed scene
// lookup can be passed in unchecked.
void AddOnce(std::vector<std::string>& list, const std::string& name) {
  if (!name.empty() && std::find(list.begin(), list.end(), name) == list.end())
    list.push_back(name);
}
}  // namespace

// Records the failure and logs it as a warning, without throwing or stopping the caller. A later
// error overwrites an earlier one, and the stored code decides in PreprocessFinished whether the
// manager becomes ready.
template <class T>
void AssetBundleBaseGameManager<T>::Error(emErrorCode errorCode, const std::string& message) {
  errorCode_ = errorCode;
  std::string text = std::string("[AssetBundleError] - ") + ErrorCodeName(errorCode);
  if (!message.empty()) text += "\n" + message;
  engine::Log::Warning(text);
}

template <class T>
void AssetBundleBaseGameManager<T>::ShutDown() {
  waitForDisposeCount_ = 0;
  UnloadAllAssetBundle(true);
}

// A manager that is not ready, for example between BeginLaunch and a successful finish, skips the
// shutdown.
template <class T>
void AssetBundleBaseGameManager<T>::OnDestroy() {
  if (isReady_) ShutDown();
}

// Puts the manager back to not ready, so the asset and scene requests answer null until
// PreprocessFinished succeeds. The error code must be cleared here, or one from an earlier launch
// would keep the new one from becoming ready. Running routines are stopped so that they do not
// carry on into this launch.
template <class T>
void AssetBundleBaseGameManager<T>::BeginLaunch() {
  Tables();
  isReady_ = false;
  errorCode_ = emErrorCode::None;
  this->StopAllRoutines();
}

// Last step of a launch, run after BeginLaunch. It loads the main manifest, the resources manifest
// and the package list in that order, and sets the ready flag at the end, when the data behind the
// lookups is in place. A failed manifest load records its error and returns before that flag is
// touched.
template <class T>
bool AssetBundleBaseGameManager<T>::PreprocessFinished(const std::string& game) {
  mainManifest_ = Common::LoadMainManifest(game);
  if (!mainManifest_) {
    Error(emErrorCode::LoadMainManifestFailed, "Can't load MainManifest file!");
    return false;
  }
  // The common loader answers an empty manifest for a missing or broken file; the launch must
  // know which it was.
  auto manifest = std::make_shared<::mossbay::ResourcesManifest>();
  if (!manifest->Load(Common::GetFileFullName(Common::RESOURCES_MANIFEST_FILE_NAME, game))) {
    Error(emErrorCode::LoadResourcesManiFestFailed, "Can't load ResourcesInfo file!");
    return false;
  }
  // Stored only after a successful load, so a failure leaves the earlier manifest in the member.
  resourcesManifest_ = std::move(manifest);
  // The result is not checked: without a package list the launch still succeeds, and only the
  // lookup by package answers nothing.
  resourcesPackages_ = Common::LoadResourcesPackages(game);
  version_ = resourcesManifest_->Data.Version;
  // True from this method means the files were loaded, not that the manager is ready: an error
  // recorded since BeginLaunch keeps the flag false.
  isReady_ = errorCode_ == emErrorCode::None;
  return true;
}

// --- requests ---------------------------------------------------------------------------------

// The first package listed for `asset` that loads: it answers the request whether or not it
// holds the asset. `listed` is false when no package is listed at all.
template <class T>
typename AssetBundleBaseGameManager<T>::PackagePtr
AssetBundleBaseGameManager<T>::FirstLoadingPackage(const std::string& asset, bool* listed) {
  std::optional<NameList> names = FindAllAssetBundleNameByAsset(asset);
  *listed = names.has_value();
  if (!names) return nullptr;
  for (const std::string& name : *names) {
    // If the first listed package fails to load and the second succeeds, the second is returned. A
    // null result with `listed` true means that every listed package failed.
    if (PackagePtr package = LoadAssetBundleAndDependencies(name)) return package;
  }
  return nullptr;
}

// Looks up the packages of an asset, loads one and takes the asset from it. Not being ready, an
// unlisted asset, packages that do not load and an exception all end in null; for the exception,
// `failText` starts the logged line.
template <class T>
std::shared_ptr<engine::Object> AssetBundleBaseGameManager<T>::LoadAssetLogged(
    std::type_index type, std::string asset, bool unload_assetbundle,
    bool unload_all_loaded_objects, const char* failText) {
  if (!isReady_) return nullptr;
  try {
    // Lookup and load both use the lower-case name, so "UI/Icon.PNG" is requested as
    // "ui/icon.png".
    asset = AsciiLower(asset);
    bool listed = false;
    PackagePtr package = FirstLoadingPackage(asset, &listed);
    // An unlisted asset returns before the dispose step, since nothing was loaded for it. A listed
    // one whose packages all failed still goes through that step.
    if (!listed) return nullptr;
    // The asset is fetched before the dispose call, while the package is still held by the local
    // pointer.
    std::shared_ptr<engine::Object> result = package ? package->LoadAsset(asset, type) : nullptr;
    DisposeAssetBundleTemporary(unload_assetbundle, unload_all_loaded_objects);
    return result;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string(failText) + e.what() + "\n");
  }
  return nullptr;
}

// Follows the same path as LoadAssetLogged but returns the load operation instead of the asset.
// Callers must check for null, which stands for the same failures.
template <class T>
std::shared_ptr<engine::AssetLoadOperation> AssetBundleBaseGameManager<T>::LoadAssetAsync(
    std::type_index type, std::string asset, bool unload_assetbundle,
    bool unload_all_loaded_objects) {
  if (!isReady_) return nullptr;
  try {
    asset = AsciiLower(asset);
    bool listed = false;
    PackagePtr package = FirstLoadingPackage(asset, &listed);
    if (!listed) return nullptr;
    std::shared_ptr<engine::AssetLoadOperation> request =
        package ? package->LoadAssetAsync(asset, type) : nullptr;
    DisposeAssetBundleTemporary(unload_assetbundle, unload_all_loaded_objects);
    return request;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("AssetBundleSubGameManager.LoadAsset is falid!\n") + e.what());
  }
  return nullptr;
}

template <class T>
std::shared_ptr<engine::SceneLoadOperation> AssetBundleBaseGameManager<T>::LoadSceneAsync(
    const std::string& scene_name, engine::LoadSceneMode mode, bool unload_assetbundle,
    bool unload_all_loaded_objects) {
  if (!isReady_) return nullptr;
  try {
    // A scene maps to a single bundle, so there is no second candidate to try. An unknown scene
    // returns null silently, while a bundle that fails to load is logged.
    const std::string bundle = FindAssetBundleNameByScene(scene_name);
    if (bundle.empty()) return nullptr;
    // Must come before the scene load, which is given only the scene's name and needs the bundle's
    // content to be available.
    if (!LoadAssetBundleAndDependencies(bundle)) {
      engine::Log::Warning("AssetBundleManager.LoadScene() - Can't Load AssetBundle(" + bundle +
                           ")");
      return nullptr;
    }
    std::shared_ptr<engine::SceneLoadOperation> operation =
        engine::Scenes::LoadAsync(scene_name, mode);
    DisposeAssetBundleTemporary(unload_assetbundle, unload_all_loaded_objects);
    return operation;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("AssetBundleManager.LoadAsset is falid!\n") + e.what());
  }
  return nullptr;
}

// --- lookups ----------------------------------------------------------------------------------

template <class T>
bool AssetBundleBaseGameManager<T>::IsExist(const std::string& assetbundlename) const {
  if (!isReady_ || assetbundlename.empty()) return false;
  const std::string file = Common::GetFileFullName(assetbundlename, Common::MAINAPP);
  std::error_code ec;
  return !file.empty() && std::filesystem::is_regular_file(file, ec);
}

// One existing file among the listed packages is enough. The name goes to the manifest as given,
// without the lower-casing done by the loaders.
template <class T>
bool AssetBundleBaseGameManager<T>::IsAssetExist(const std::string& asset) const {
  std::optional<NameList> names = FindAllAssetBundleNameByAsset(asset);
  if (!names) return false;
  return std::any_of(names->begin(), names->end(),
                     [this](const std::string& name) { return IsExist(name); });
}

// Asks the manifest only: true means the scene is listed, not that its bundle file is on disk,
// which IsAssetExist does check for assets.
template <class T>
bool AssetBundleBaseGameManager<T>::IsSceneExist(const std::string& scene_name) const {
  return !FindAssetBundleNameByScene(scene_name).empty();
}

// Gives no value when the manager is not ready, has no manifest or does not list the asset. The
// first two are logged; the last is silent, so callers can use this as a plain query.
template <class T>
std::optional<std::vector<std::string>>
AssetBundleBaseGameManager<T>::FindAllAssetBundleNameByAsset(const std::string& asset) const {
  if (!isReady_) {
    const engine::SceneObject* owner = this->sceneObject();
    engine::Log::Error((owner ? owner->name() : std::string()) + " not ready, can not load " +
                       asset);
    return std::nullopt;
  }
  if (!resourcesManifest_) {
    engine::Log::Error("ResourceManifest is null, can not load " + asset);
    return std::nullopt;
  }
  const std::vector<std::string>* names = resourcesManifest_->GetAllAssetBundleName(asset);
  if (!names) return std::nullopt;
  // Returned as a copy, so the caller's list does not depend on the manifest staying loaded.
  return *names;
}

template <class T>
std::string AssetBundleBaseGameManager<T>::FindAssetBundleNameByScene(
    const std::string& scene_name) const {
  // Silent when not ready, unlike the lookup by asset. Empty text stands for no bundle.
  if (!isReady_ || !resourcesManifest_) return {};
  return resourcesManifest_->GetAssetBundleNameBySceneLevelName(scene_name).value_or("");
}

template <class T>
std::optional<std::vector<std::string>>
AssetBundleBaseGameManager<T>::FindAllAssetBundleFilesNameByPackage(
    const std::string& package_name) const {
  if (!isReady_ || !resourcesPackages_) return std::nullopt;
  const ResourcesPackagesData::Package* package = resourcesPackages_->Find(package_name);
  if (!package) return std::nullopt;
  NameList result;
  for (const std::string& path : package->AssetList) {
    std::optional<NameList> names = FindAllAssetBundleNameByAsset(path);
    // Only the first bundle of each asset counts. With assets listed in {a, b}, {a} and {c}, the
    // result is a, c; an unlisted asset adds nothing.
    if (names && !names->empty()) AddOnce(result, names->front());
  }
  // The template games' two test scenes belong to every package set.
  AddOnce(result, FindAssetBundleNameByScene("Game002_TestScene"));
  AddOnce(result, FindAssetBundleNameByScene("Game001_TestScene"));
  // A returned list therefore holds at least one name.
  if (result.empty()) return std::nullopt;
  return result;
}

// Loads the bundle itself to read its names, without asking for its dependencies. There is no
// ready check and no dispose call here, unlike in the asset requests.
template <class T>
std::optional<std::vector<std::string>> AssetBundleBaseGameManager<T>::FindAllAssetNames(
    const std::string& assetbundlename) {
  PackagePtr package = LoadAssetBundle(assetbundlename);
  if (!package) return std::nullopt;
  return package->GetAllAssetNames();
}

// The member definitions live in this source file, so the template must be instantiated here for
// each manager type; a further type without such a line would fail to link.
template class AssetBundleBaseGameManager<AssetBundleManager>;
template class AssetBundleBaseGameManager<AssetBundleSubGameManager>;

}  // namespace mossbay
