#include "src/content/bundles/asset_bundle_sub_game_manager.h"

#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/checked_path.h"
#include "src/content/bundles/launch_settings.h"
#include "src/content/core/common.h"
#include "src/content/core/pack_claims.h"
#include "src/content/core/resources_manifest.h"
#include "src/foundation/core/text_case.h"

namespace mossbay {

namespace fs = std::filesystem;

namespace {

bool Exists(const fs::path& path) {
  std::error_code ec;
  return !path.empty() && fs::exists(path, ec);
}

void RemoveFile(const std::string& path) {
  std::error_code ec;
  if (!path.empty()) fs::remove(path, ec);
}

std::string FinishedKey(const std::string& game) {
  return AssetBundleSubGameManager::kCopyFinishedKeyPrefix + game;
}

}  // namespace

void AssetBundleSubGameManager::Launch(const std::string& gamePackName) {
  gamePackName_ = AsciiLower(gamePackName);
  BeginLaunch();
  // A launch while the game's own update runs waits for its commit (see PackClaims).
  StartRoutine(PackClaims::LaunchAfterCommits(gamePackName_, Preprocess()));
}

bool AssetBundleSubGameManager::Relaunch(const std::string& gamePackName) {
  if (IsReady()) {
    if (gamePackName_ == gamePackName) return false;
    ShutDown();
  }
  Launch(gamePackName);
  return true;
}

AssetBundleSubGameManager::PackagePtr AssetBundleSubGameManager::LoadAssetBundle(
    const std::string& assetbundlename) {
  if (gamePackName_.empty()) return nullptr;
  return LoadAssetBundle(assetbundlename, AsciiLower(gamePackName_));
}

engine::Routine AssetBundleSubGameManager::Preprocess() {
  const std::string game = gamePackName_;
  const std::string manifestName = Common::RESOURCES_MANIFEST_FILE_NAME;

  // The game name comes from scripts: nothing is created, copied or deleted for a refused one.
  engine::CheckedPath folder = engine::CheckedJoin(Common::PATH(), game);
  if (!folder) {
    engine::Log::Error("Game folder \"" + game + "\" is refused: " + folder.reason());
    Error(emErrorCode::LoadMainManifestFailed, "Can't load MainManifest file!");
    engine::Log::Error("AssetBundleSubGameManager Launch Fail!");
    co_return;
  }
  {
    std::error_code ec;
    fs::create_directories(folder.path, ec);
  }

  const std::string installed = Common::GetFileFullName(manifestName, game);
  if (Exists(installed)) {
    // Apart from the download's staged manifest, which must not pass for the shipped one.
    const std::string cached = Common::GetLaunchFileFullName(manifestName, game);
    RemoveFile(cached);  // a stale file must not pass for the shipped manifest
    co_await Common::StartCopyFile(Common::GetInitialFileFullName(manifestName, game), cached);
    // A game that is not shipped has no shipped manifest: it counts as version 0.
    ::mossbay::ResourcesManifest shipped;
    shipped.Load(cached);
    ::mossbay::ResourcesManifest current;
    const std::uint32_t shippedVersion = shipped.Data.Version;
    bool doCopy = false;
    if (!current.Load(installed)) {
      engine::Log::Info("COPY TRUE: ResourcesManifest Null");
      doCopy = true;
    } else if (current.Data.Version < shippedVersion) {
      engine::Log::Info("COPY TRUE: Current Version smaller than Resource Version :" +
                        std::to_string(current.Data.Version) + "  <  " +
                        std::to_string(shippedVersion));
      doCopy = true;
    } else if (current.Data.Version == shippedVersion &&
               launch_settings::GetInt(FinishedKey(game), 1) == 0) {
      engine::Log::Info("COPY TRUE: Current Version == Resource Version :" +
                        std::to_string(current.Data.Version) + "  ==  " +
                        std::to_string(shippedVersion) + "      CopyAllInitialFiles_IsFinish:0");
      doCopy = true;
    } else if (launch_settings::IsSingleGameApp() &&
               launch_settings::AppVersionName() != launch_settings::GetString(kCopiedVersionKey)) {
      engine::Log::Info("do_initial_copy ===> Sub true");
      doCopy = true;
      launch_settings::SetNeedHotFix();
    }
    RemoveFile(cached);
    if (doCopy) co_await CopyAllInitialFiles();
  } else {
    co_await CopyAllInitialFiles();
  }

  if (PreprocessFinished(game)) {
    engine::Log::Info("AssetbundleSubGameManager launch finish:" + game);
  } else {
    engine::Log::Error("AssetBundleSubGameManager Launch Fail!");
  }
}

engine::Routine AssetBundleSubGameManager::CopyAllInitialFiles() {
  const std::string game = gamePackName_;
  engine::Log::Info("SubGameManager => CopyAllInitialFiles");
  // Saved before anything is copied, so a copy cut short is redone on the next launch.
  launch_settings::SetIntDurable(FinishedKey(game), 0);
  // For a game not shipped with the app these fail (logged) and keep the installed files.
  for (const char* name : Common::MAIN_CONFIG_NAME_ARRAY)
    co_await Common::StartCopyInitialFile(name, game);

  ::mossbay::ResourcesManifest manifest;
  if (!manifest.Load(Common::GetFileFullName(Common::RESOURCES_MANIFEST_FILE_NAME, game))) {
    engine::Log::Warning("Can't load ResourcesManifest file!");
    co_return;
  }
  if (!launch_settings::IsNeedHotFix()) {
    launch_settings::SetIntDurable(FinishedKey(game), 1);
    co_return;
  }

  engine::Log::Info("SubGameManager => CopyAllInitialFiles : " + game);
  const fs::path gameFolder =
      fs::path(Common::GetFileFullName(Common::RESOURCES_MANIFEST_FILE_NAME, game)).parent_path();
  std::vector<std::string> bundles;
  std::set<fs::path> emptied;
  // Old package content goes first, all of it before anything is copied, so no package copied
  // in this run is deleted again. A package folder that is the game folder itself is not
  // removed (the game's configuration files live there): only the package file goes.
  for (const auto& [key, bundle] : manifest.Data.AssetBundles) {
    if (!AsciiLower(bundle.AssetBundleName).starts_with(game)) continue;
    engine::Log::Info("SubGameManager => CopyAllInitialFiles : " + bundle.AssetBundleName);
    const std::string target = Common::GetFileFullName(bundle.AssetBundleName, game);
    if (target.empty()) continue;  // refused name, logged by the join
    bundles.push_back(bundle.AssetBundleName);
    const fs::path packageFolder = fs::path(target).parent_path();
    std::error_code ec;
    if (packageFolder == gameFolder) {
      fs::remove(target, ec);
    } else if (!emptied.contains(packageFolder) && Exists(packageFolder)) {
      engine::Log::Info("Delete directory:" + packageFolder.generic_string());
      fs::remove_all(packageFolder, ec);
      emptied.insert(packageFolder);
    }
  }
  for (const std::string& name : bundles) {
    std::error_code ec;
    fs::create_directories(fs::path(Common::GetFileFullName(name, game)).parent_path(), ec);
    if (launch_settings::IsRealtimeHotFix()) {
      // Restored at its first use by the on-demand copy.
      co_await engine::WaitNextFrame();
    } else {
      co_await Common::StartCopyInitialFile(name, game);
    }
  }
  StartRoutine(launch_settings::RecordWhenSynced([game] {
    launch_settings::SetIntDurable(FinishedKey(game), 1);
    launch_settings::SetStringDurable(kCopiedVersionKey, launch_settings::AppVersionName());
  }));
  engine::Log::Info("SubGameManager => CopyAllInitialFiles End");
}

}  // namespace mossbay
