// Package loading with dependencies, the on-demand restore of lost package files, and the
// package tables of the bundle managers.
#include <filesystem>
#include <system_error>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/checked_path.h"
#include "src/content/bundles/asset_bundle_base_game_manager.h"
#include "src/content/bundles/asset_bundle_manager.h"
#include "src/content/bundles/asset_bundle_sub_game_manager.h"
#include "src/content/core/common.h"
#include "src/content/core/file_helper.h"
#include "src/foundation/core/text_case.h"

namespace mossbay {

namespace {
// The error_code overload keeps a failing check from throwing. An empty path, a folder or an
// unreadable entry all count as "no file".
bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}
}  // namespace

// One set of tables exists per manager type T, shared by its instances, so main-app and mini-game
// packages never mix in a table.
template <class T>
typename AssetBundleBaseGameManager<T>::PackageTables& AssetBundleBaseGameManager<T>::Tables() {
  static PackageTables tables;
  // The initializer runs once, on the first call, so the reset callback is registered a single
  // time and after the tables are built. The callback empties the tables in place, so references
  // handed out earlier stay valid.
  static const bool registered = [] {
    engine::StaticReset::Register(&tables, [] {
      UnloadTable(tables.permanent, false);
      UnloadTable(tables.cache, false);
      UnloadTable(tables.temporary, false);
    });
    return true;
  }();
  (void)registered;
  return tables;
}

// Each manager turns down names that don't hold its own game folder. With a mini-game "slots"
// running, "mainapp/ui" gets null from the first call and is then loaded by the main-app manager.
// The package lands in the table of the manager that loaded it, not of the one that was asked.
template <class T>
typename AssetBundleBaseGameManager<T>::PackagePtr
AssetBundleBaseGameManager<T>::LoadFromEitherManager(const std::string& name) {
  PackagePtr package;
  if (AssetBundleSubGameManager* sub = AssetBundleSubGameManager::Instance())
    package = sub->LoadAssetBundle(name);
  if (!package) {
    if (AssetBundleManager* main = AssetBundleManager::Instance())
      package = main->LoadAssetBundle(name);
  }
  return package;
}

template <class T>
typename AssetBundleBaseGameManager<T>::PackagePtr
AssetBundleBaseGameManager<T>::LoadAssetBundleAndDependencies(const std::string& assetbundlename) {
  if (assetbundlename.empty()) {
    engine::Log::Error("assetbundlename is null!");
    return nullptr;
  }
  // The dependency list comes from the asked manager's own manifest, whichever manager then loads
  // the packages.
  if (!mainManifest_) {
    engine::Log::Error("Main manifest is null!");
    return nullptr;
  }
  // Whichever manager was asked, the mini-game's folder is looked in first: its packages may
  // depend on main-app packages.
  for (const std::string& dependency : mainManifest_->GetAllDependencies(assetbundlename)) {
    // The returned pointer can be dropped because the temporary table keeps the package loaded.
    // When a later dependency is missing, the ones already loaded stay in their tables until those
    // are unloaded.
    if (!LoadFromEitherManager(dependency)) {
      engine::Log::Error(assetbundlename + "'s Dependencie AssetBundle can't find. Name is " +
                         dependency + "!");
      return nullptr;
    }
  }
  return LoadFromEitherManager(assetbundlename);
}

template <class T>
typename AssetBundleBaseGameManager<T>::PackagePtr AssetBundleBaseGameManager<T>::LoadAssetBundle(
    const std::string& assetbundlename) {
  return LoadAssetBundle(assetbundlename, Common::MAINAPP);
}

template <class T>
typename AssetBundleBaseGameManager<T>::PackagePtr AssetBundleBaseGameManager<T>::LoadAssetBundle(
    const std::string& assetbundlename, std::string_view subapp) {
  if (assetbundlename.empty() || !mainManifest_) return nullptr;
  PackageTable& temporary = Tables().temporary;
  if (auto it = temporary.find(assetbundlename); it != temporary.end()) return it->second;
  const std::string game = AsciiLower(subapp);
  // Package names start with their game folder: that is how a manager knows its own.
  if (AsciiLower(assetbundlename).find(game) == std::string::npos) return nullptr;

  PackagePtr package;
  const std::string installed = Common::GetFileFullName(assetbundlename, game);
  if (installed.empty()) return nullptr;  // refused name, logged by the join
  // Only a missing file is restored. One that is there but doesn't load gives null and is left as
  // it is.
  if (IsFile(installed)) {
    package = engine::Package::LoadFromFile(installed);
  } else {
    // A package lost from the installed folder (or never copied) comes back from the shipped
    // assets at its first use.
    const std::string shipped = Common::GetInitialFileFullName(assetbundlename, game);
    engine::CheckedPath restored = engine::CheckedJoinAll(Common::PATH(), {game, assetbundlename});
    // Nothing is written unless both the shipped source and the target path were accepted.
    if (shipped.empty() || !restored) return nullptr;
    const std::string target = restored.path.generic_string();
    FileHelper::SyncCopyStreamingAssetsToFile(shipped, target);
    // The copy is judged by its target being there afterwards, so a package that isn't shipped
    // ends in null.
    if (IsFile(target)) package = engine::Package::LoadFromFile(target);
  }
  // A failed load is not stored, so the next request tries the file again.
  if (package) temporary[assetbundlename] = package;
  return package;
}

// --- unloading --------------------------------------------------------------------------------

template <class T>
void AssetBundleBaseGameManager<T>::UnloadTable(PackageTable& table,
                                                bool unload_all_loaded_objects) {
  // The table is emptied before the first Unload, so code reached from there can't find a package
  // that is going away or disturb this loop.
  PackageTable packages;
  packages.swap(table);
  for (auto& [name, package] : packages) {
    if (package) package->Unload(unload_all_loaded_objects);
  }
}

// Stops at the first table holding the name: if it is in both cache and temporary, this call
// unloads the cached package and a second call the temporary one. An unknown name does nothing.
template <class T>
void AssetBundleBaseGameManager<T>::UnloadAssetBundle(const std::string& assetbundlename,
                                                      bool unload_all_loaded_objects) {
  PackageTables& tables = Tables();
  for (PackageTable* table : {&tables.permanent, &tables.cache, &tables.temporary}) {
    auto it = table->find(assetbundlename);
    if (it == table->end()) continue;
    PackagePtr package = std::move(it->second);
    table->erase(it);
    if (package) package->Unload(unload_all_loaded_objects);
    return;
  }
}

template <class T>
void AssetBundleBaseGameManager<T>::UnloadAssetBundleTemporary(bool unload_all_loaded_objects) {
  UnloadTable(Tables().temporary, unload_all_loaded_objects);
  engine::Resources::UnloadUnused();
}

template <class T>
void AssetBundleBaseGameManager<T>::UnloadAssetBundleCache(bool unload_all_loaded_objects) {
  UnloadTable(Tables().cache, unload_all_loaded_objects);
}

template <class T>
void AssetBundleBaseGameManager<T>::UnloadAssetBundlePermanent(bool unload_all_loaded_objects) {
  UnloadTable(Tables().permanent, unload_all_loaded_objects);
}

template <class T>
void AssetBundleBaseGameManager<T>::UnloadAllAssetBundle(bool unload_all_loaded_objects) {
  UnloadAssetBundleTemporary(unload_all_loaded_objects);
}

template <class T>
void AssetBundleBaseGameManager<T>::SaveAssetBundleToCache() {
  PackageTables& tables = Tables();
  // A name already cached takes the newer package. Clearing the temporary table afterwards unloads
  // nothing, as the cache now shares those pointers.
  for (auto& [name, package] : tables.temporary) tables.cache.insert_or_assign(name, package);
  tables.temporary.clear();
}

template <class T>
void AssetBundleBaseGameManager<T>::DisposeAssetBundleTemporary(bool, bool) {}

// Calls at 0 s and 0.5 s raise the count to 2; the first wakes at 1 s and leaves 1, the second
// wakes at 1.5 s, reaches 0 and unloads. The count must rise before the wait for this to work.
template <class T>
engine::Routine AssetBundleBaseGameManager<T>::WaitForDisposeTemporary(bool) {
  ++waitForDisposeCount_;
  co_await engine::WaitSeconds(1);
  --waitForDisposeCount_;
  if (waitForDisposeCount_ == 0) UnloadAssetBundleTemporary(false);
}

// The operation is taken by value so it outlives the frames waited. A null one unloads the cache
// without waiting, and packages cached during the wait go too.
template <class T>
engine::Routine AssetBundleBaseGameManager<T>::WaitUnloadAssetBundleCacheFor(
    std::shared_ptr<engine::AsyncOperation> operation) {
  while (operation && !operation->IsDone()) co_await engine::WaitNextFrame();
  UnloadAssetBundleCache(false);
}

// The template bodies above are in a source file, so other units link against these
// instantiations. A further manager type needs its own line here.
template class AssetBundleBaseGameManager<AssetBundleManager>;
template class AssetBundleBaseGameManager<AssetBundleSubGameManager>;

}  // namespace mossbay
