/*
 * Works out which packages of a pack have to change and installs them as one set. The calls build
 * on each other: StartConfig puts the new configuration files into staging, Decide loads them and
 * fills a plan, StartBatch downloads the plan's missing packages, and Commit checks the result and
 * hands it to InstallJournal. Decide also sets the two new manifests that SizeOf, StartBatch and
 * Commit depend on, so it has to run before them. A package counts as present only when its file's
 * hash matches the new dependency manifest, whether it lies in staging or in the installed folder.
 */
#include "src/content/download/pack_update.h"

#include <algorithm>
#include <system_error>

#include "engine/assets/package_manifest.h"
#include "engine/core/log.h"
#include "engine/storage/checked_path.h"
#include "src/content/core/common.h"
#include "src/content/core/download_cache.h"
#include "src/content/core/resources_manifest.h"
#include "src/content/core/resources_packages.h"
#include "src/content/download/asset_bundle_downloader.h"
#include "src/content/download/install_journal.h"
#include "src/content/download/package_check.h"
#include "src/content/transfer/download_content.h"
#include "src/content/transfer/file_download.h"
#include "src/foundation/core/text_case.h"

namespace mossbay {

namespace fs = std::filesystem;

namespace {

// A refused name gives an empty path, which FoldersOk later reports as unusable.
std::filesystem::path Under(const std::string& root, const std::string& name) {
  const engine::CheckedPath joined = engine::CheckedJoin(root, name);
  if (!joined) {
    engine::Log::Error("PackUpdate - refused the pack name \"" + name + "\": " + joined.reason());
    return {};
  }
  return joined.path;
}

// A missing file and one that does not load both give null, so callers handle them alike.
std::shared_ptr<ResourcesManifest> LoadResources(const fs::path& file) {
  auto manifest = std::make_shared<ResourcesManifest>();
  std::error_code ec;
  if (!fs::is_regular_file(file, ec) || !manifest->Load(file.string())) return nullptr;
  return manifest;
}

}  // namespace

PackUpdate::PackUpdate(const std::string& packName, std::string recordPath)
    : game_(AsciiLower(packName)), recordPath_(std::move(recordPath)) {
  // An empty name leaves both folders empty, so FoldersOk is false.
  if (game_.empty()) return;
  staging_ = Under(Common::CACHE_PATH(), game_);
  installed_ = Under(Common::PATH(), game_);
}

std::unique_ptr<FileDownload> PackUpdate::StartConfig(const std::string& url,
                                                      const std::string& name) const {
  std::error_code ec;
  fs::create_directories(staging_, ec);
  // Configuration files carry no hash and are small: fetched whole every time, so a part of
  // another version's file (or a resume from it) can never pass for this one.
  const fs::path file = staging_ / name;
  fs::remove(file, ec);
  fs::remove(file.string() + DownloadContent::TEMP_EXTENSION_NAME, ec);
  auto download = std::make_unique<FileDownload>(url, staging_.string(), name);
  download->Start();
  return download;
}

// The plan is cleared first, so it is empty whenever an error is returned.
PackUpdate::Outcome PackUpdate::Decide(bool freshInstall, Plan* plan) {
  *plan = Plan{};
  newResources_ = LoadResources(staging_ / Common::RESOURCES_MANIFEST_FILE_NAME);
  newPackages_ =
      Common::LoadMainManifestByPath((staging_ / Common::MAIN_MANIFEST_FILE_NAME).string());
  if (!newResources_) {
    return {emErrorCode::LoadNewResourcesManiFestFailed,
            "Can't load new verion ResourcesManifest!"};
  }
  if (!newPackages_) {
    return {emErrorCode::LoadNewMainManifestFailed, "Can't find new version MainManifest!"};
  }
  // The named asset lists are installed with the manifests, so they must parse as well.
  ResourcesPackages lists;
  if (!lists.Load((staging_ / Common::RESOURCES_PACKAGE_FILE_NAME).string())) {
    // Dropping both manifests makes StartBatch return null and Commit refuse, as after the two
    // failures above.
    newResources_.reset();
    newPackages_.reset();
    return {emErrorCode::LoadResourcesPackagesFailed, "Can't load new version ResourcesPackage!"};
  }

  const auto oldResources = LoadResources(installed_ / Common::RESOURCES_MANIFEST_FILE_NAME);
  const auto oldPackages =
      Common::LoadMainManifestByPath((installed_ / Common::MAIN_MANIFEST_FILE_NAME).string());

  std::vector<std::string> chosen;
  // Without a readable installed dependency manifest, only a fresh install chooses every package.
  // An update then chooses nothing, and Commit's check of the installed files decides whether it
  // can go on.
  if (freshInstall && (!oldResources || !oldPackages)) {
    chosen = newPackages_->GetAllAssetBundles();
  } else if (oldPackages) {
    // One bit for each list a name appears in. A package new in both manifests has 2 + 8 = 10 and
    // is chosen; one found in all four lists has 15 and becomes a candidate; one found only in the
    // old lists has 1 + 4 = 5 and is removed.
    enum : int { OldPackages = 1, NewPackages = 2, OldResources = 4, NewResources = 8 };
    std::vector<std::pair<std::string, int>> marks;
    // A name seen again gets another bit instead of a second entry, so each name is sorted into
    // one group at most.
    auto mark = [&](const std::string& name, int bit) {
      for (auto& [n, m] : marks) {
        if (n == name) {
          m |= bit;
          return;
        }
      }
      marks.emplace_back(name, bit);
    };
    for (const auto& n : oldPackages->GetAllAssetBundles()) mark(n, OldPackages);
    for (const auto& n : newPackages_->GetAllAssetBundles()) mark(n, NewPackages);
    if (oldResources) {
      for (const auto& [n, b] : oldResources->Data.AssetBundles) mark(n, OldResources);
    }
    for (const auto& [n, b] : newResources_->Data.AssetBundles) mark(n, NewResources);
    std::vector<std::string> candidates;
    for (const auto& [name, m] : marks) {
      // Tested first, so a name new to the resources manifest is chosen without looking at its
      // installed file. If the old resources manifest did not load, this holds for every name in
      // the new one.
      if ((m & NewResources) && !(m & OldResources)) {
        chosen.push_back(name);
      } else if ((m & OldPackages) && (m & NewPackages)) {
        candidates.push_back(name);
      } else if (m & OldPackages) {
        plan->remove.push_back(name);
      }
    }
    // Kept only when the installed file is the new package: a changed package is fetched
    // even when its installed file went missing, and so is a lost or damaged unchanged one.
    for (const std::string& name : candidates) {
      if (!InstalledMatches(name)) chosen.push_back(name);
    }
  }
  // `install` keeps all chosen names while `fetch` gets only those not yet staged whole. With a, b
  // and c chosen and b already staged, install is a, b, c and fetch is a, c.
  plan->install = chosen;
  // What an earlier attempt already staged counts once its bytes prove to be the package.
  for (const std::string& name : chosen) {
    const engine::CheckedPath staged = engine::CheckedJoin(staging_, name);
    if (staged && PackageFileMatches(staged.path, *newPackages_, name)) continue;
    plan->fetch.push_back(name);
  }
  return {};
}

bool PackUpdate::Owns(const std::string& name) const {
  return game_ == Common::MAINAPP || name.find(Common::MAINAPP) == std::string::npos;
}

// False as well before Decide has loaded the new manifest, since there is nothing to compare with.
bool PackUpdate::InstalledMatches(const std::string& name) const {
  const engine::CheckedPath installed = engine::CheckedJoin(installed_, name);
  return installed && newPackages_ && PackageFileMatches(installed.path, *newPackages_, name);
}

std::int64_t PackUpdate::SizeOf(const std::vector<std::string>& names) const {
  std::int64_t total = 0;
  if (!newResources_) return 0;
  for (const std::string& name : names) {
    // A name the resources manifest does not list adds nothing. A compressed package counts with
    // its compressed size: one of 900 bytes compressed to 300, plus an uncompressed one of 200,
    // gives 500.
    if (const auto* bundle = newResources_->Find(name)) {
      total += bundle->IsCompress ? bundle->CompressSize : bundle->Size;
    }
  }
  return total;
}

std::unique_ptr<AssetBundleDownloader> PackUpdate::StartBatch(
    const std::string& url, const std::vector<std::string>& names) const {
  if (!newResources_ || !newPackages_) return nullptr;
  auto batch = std::make_unique<AssetBundleDownloader>(url, 1);
  batch->Start(staging_.string(), names, newResources_, newPackages_);
  return batch;
}

PackUpdate::Outcome PackUpdate::Commit(const Plan& plan) const {
  if (!newPackages_) {
    return {emErrorCode::LoadNewMainManifestFailed, "Can't find new version MainManifest!"};
  }
  // The packages fetched after Decide have not been checked by this class yet, and the others may
  // have changed since, so all are hashed again. A mismatch returns before any file has moved.
  for (const std::string& name : plan.install) {
    const engine::CheckedPath staged = engine::CheckedJoin(staging_, name);
    if (!staged || !PackageFileMatches(staged.path, *newPackages_, name)) {
      return {emErrorCode::DownloadAssetBundleFailed, name + " is not staged whole"};
    }
  }
  // What stays must be the new content too, or the committed game would not be whole; the next
  // run's comparison then fetches what is missing.
  for (const std::string& name : newPackages_->GetAllAssetBundles()) {
    // Packages of the main app are not this pack's to check, and those in the plan were checked in
    // staging just above.
    if (!Owns(name) ||
        std::find(plan.install.begin(), plan.install.end(), name) != plan.install.end()) {
      continue;
    }
    if (!InstalledMatches(name)) {
      return {emErrorCode::DownloadAssetBundleFailed,
              name + " is neither staged nor installed whole"};
    }
  }
  std::vector<std::string> moves = plan.install;
  // The dependency manifest goes last: until it is in place the old configuration rules.
  moves.push_back(Common::RESOURCES_PACKAGE_FILE_NAME);
  moves.push_back(Common::RESOURCES_MANIFEST_FILE_NAME);
  moves.push_back(Common::MAIN_MANIFEST_FILE_NAME);
  std::vector<std::string> deletes;
  for (const std::string& name : plan.remove) {
    // The journal deletes after it moves, so a name in both lists would be installed and then
    // removed again.
    if (std::find(moves.begin(), moves.end(), name) == moves.end()) deletes.push_back(name);
  }
  // False can also mean that some files have moved already; the journal is then still in staging
  // for Recover to complete.
  if (!InstallJournal::Commit(staging_, installed_, moves, deletes)) {
    return {emErrorCode::DownloadAssetBundleFailed, "the new content could not be installed"};
  }
  return {};
}

// Reads the manifest from staging, so it works even if Decide never ran. It must be called before
// a successful Commit or RemoveStaging: either one takes the manifest out of staging, and nothing
// would be recorded.
void PackUpdate::SaveRecord(const std::vector<std::string>& fetched) const {
  std::error_code ec;
  if (recordPath_.empty() || !fs::is_directory(staging_, ec)) return;
  const auto packages =
      Common::LoadMainManifestByPath((staging_ / Common::MAIN_MANIFEST_FILE_NAME).string());
  if (!packages) return;
  DownloadCache record;
  record.Load(recordPath_);
  for (const std::string& name : fetched) {
    const engine::PackageHash hash = packages->GetAssetBundleHash(name);
    if (!hash.isValid() || record.IsExist(name)) continue;
    engine::Log::Info(std::to_string(record.Data.AssetBundles.size()) + " - Cache Add:" + name);
    record.Data.AssetBundles[name] = DownloadCacheData::AssetBundle{name, hash.hex};
  }
  if (record.HasData()) record.Save(recordPath_);
}

void PackUpdate::RemoveStaging() const {
  std::error_code ec;
  // The path is empty when the pack name was empty or refused; there is no folder to remove then.
  if (!staging_.empty()) fs::remove_all(staging_, ec);
}

}  // namespace mossbay
