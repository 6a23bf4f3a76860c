#include "src/content/bundles/asset_bundle_manager.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "src/content/bundles/launch_settings.h"
#include "src/content/bundles/shipped_copy.h"
#include "src/content/core/common.h"
#include "src/content/core/pack_claims.h"
#include "src/content/core/resources_manifest.h"
#include "src/foundation/core/text_case.h"

namespace mossbay {

namespace fs = std::filesystem;

namespace {

bool Exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::exists(path, ec);
}

void RemoveFile(const std::string& path) {
  std::error_code ec;
  if (!path.empty()) fs::remove(path, ec);
}

}  // namespace

void AssetBundleManager::OnCreate() {
  MonoSingleton<AssetBundleManager>::OnCreate();
  // A duplicate is being destroyed; launching it would run a second copy over the first.
  if (Instance() != this) return;
  Launch();
}

void AssetBundleManager::Launch() {
  BeginLaunch();
  // A launch while the main app's update runs waits for its commit (see PackClaims).
  StartRoutine(PackClaims::LaunchAfterCommits(Common::MAINAPP, Preprocess()));
}

bool AssetBundleManager::Relaunch() {
  if (!IsReady() && !IsFailed()) return false;
  ShutDown();
  Launch();
  return true;
}

engine::Routine AssetBundleManager::Preprocess() {
  const std::string appVersion = launch_settings::AppVersionName();
  const std::string root = Common::PATH();
  const std::string manifestName = Common::RESOURCES_MANIFEST_FILE_NAME;

  // 1. Wipe the installed content once per app version when asked.
  const std::string clearedKey = kClearedKeyPrefix + appVersion;
  if (launch_settings::IsClearCache() && launch_settings::GetInt(clearedKey, 0) == 0) {
    const bool exists = Exists(root);
    engine::Log::Info(std::string("Delete cached assetbundle: ") + (exists ? "True" : "False"));
    std::error_code ec;
    if (exists) fs::remove_all(root, ec);
    if (ec) engine::Log::Error("Delete cached assetbundle failed: " + ec.message());
    launch_settings::SetIntDurable(clearedKey, 1);
  }

  // 2.
  if (!root.empty()) {
    std::error_code ec;
    fs::create_directories(root, ec);
  }

  // 3. Decide the copy.
  bool doCopy = false;
  const std::string installed = Common::GetFileFullName(manifestName, Common::MAINAPP);
  if (Exists(installed)) {
    const std::string cached = Common::GetLaunchFileFullName(manifestName, Common::MAINAPP);
    // A stale file there must not pass for the shipped manifest when the copy fails.
    RemoveFile(cached);
    co_await Common::StartCopyFile(Common::GetInitialFileFullName(manifestName, Common::MAINAPP),
                                   cached);
    ::mossbay::ResourcesManifest shipped;
    if (!shipped.Load(cached)) {
      RemoveFile(cached);
      Error(emErrorCode::PreprocessError, "Initial path don't contains ResourcesManifest.cfg!");
      co_return;
    }
    ::mossbay::ResourcesManifest current;
    const bool currentRead = current.Load(installed);
    if (!currentRead || current.Data.Version < shipped.Data.Version ||
        (current.Data.Version == shipped.Data.Version &&
         launch_settings::GetInt(kCopyFinishedKey, 1) == 0)) {
      doCopy = true;
    } else if (launch_settings::IsSingleGameApp() &&
               appVersion != launch_settings::GetString(kCopiedVersionKey)) {
      engine::Log::Info("do_initial_copy ===> Main true");
      doCopy = true;
      launch_settings::SetNeedHotFix();
    }
    RemoveFile(cached);
  } else {
    doCopy = true;
  }

  // 4. Only the persistent copy is ever written.
  if (launch_settings::IsNeedHotFix() && doCopy) co_await CopyAllInitialFiles();

  // 5.
  if (!PreprocessFinished(Common::MAINAPP)) engine::Log::Error("AssetBundleManager Launch Fail!");
}

engine::Routine AssetBundleManager::CopyAllInitialFiles() {
  // Saved before anything is copied, so a copy cut short is redone on the next start.
  launch_settings::SetIntDurable(kCopyFinishedKey, 0);
  // Copies of shipped files go in batches on a worker, at the disk's pace whatever the frame
  // rate: first the configuration files, in order, then the packages they list.
  std::vector<ShippedFileCopy> configuration;
  for (const char* name : Common::MAIN_CONFIG_NAME_ARRAY) {
    std::string source = Common::GetInitialFileFullName(name, Common::MAINAPP);
    std::string target = Common::GetFileFullName(name, Common::MAINAPP);
    if (!source.empty() && !target.empty()) configuration.push_back({source, target});
  }
  co_await CopyShippedFiles(std::move(configuration));

  ::mossbay::ResourcesManifest manifest;
  if (!manifest.Load(
          Common::GetFileFullName(Common::RESOURCES_MANIFEST_FILE_NAME, Common::MAINAPP))) {
    engine::Log::Warning("Can't load ResourcesManifest file!");
    co_return;
  }
  std::vector<ShippedFileCopy> packages;
  for (const auto& [key, bundle] : manifest.Data.AssetBundles) {
    if (!AsciiLower(bundle.AssetBundleName).starts_with(Common::MAINAPP)) continue;
    const std::string target = Common::GetFileFullName(bundle.AssetBundleName, Common::MAINAPP);
    const std::string source =
        Common::GetInitialFileFullName(bundle.AssetBundleName, Common::MAINAPP);
    if (target.empty() || source.empty()) continue;  // refused name, logged by the join
    std::error_code ec;
    fs::create_directories(fs::path(target).parent_path(), ec);
    packages.push_back({source, target});
  }
  co_await CopyShippedFiles(std::move(packages));
  StartRoutine(launch_settings::RecordWhenSynced([] {
    launch_settings::SetIntDurable(kCopyFinishedKey, 1);
    launch_settings::SetStringDurable(kCopiedVersionKey, launch_settings::AppVersionName());
  }));
}

}  // namespace mossbay
