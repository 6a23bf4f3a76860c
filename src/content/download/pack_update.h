// The steps a game download and the main-app update share for one pack: its staging and
// installed folders, the configuration files fetched into staging, the choice of packages to
// fetch and delete, the package batch (into staging) and the commit into the installed folder.
// Main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "src/content/core/error_code.h"

namespace engine {
class PackageManifest;
}

namespace mossbay {

class AssetBundleDownloader;
class FileDownload;
class ResourcesManifest;

class PackUpdate {
 public:
  struct Outcome {
    emErrorCode code = emErrorCode::None;
    std::string message;
    bool ok() const { return code == emErrorCode::None; }
  };
  struct Plan {
    std::vector<std::string> fetch;    // to download into staging
    std::vector<std::string> install;  // staged packages moved in at the commit (fetch included)
    std::vector<std::string> remove;   // installed packages the new configuration drops
  };

  // `packName` as given; its folders are lower case. `recordPath` is its download-cache record.
  PackUpdate(const std::string& packName, std::string recordPath);

  // The pack's name passed the checked join under both roots.
  bool FoldersOk() const { return !staging_.empty() && !installed_.empty(); }
  const std::filesystem::path& Staging() const { return staging_; }
  const std::filesystem::path& Installed() const { return installed_; }
  const std::string& RecordPath() const { return recordPath_; }

  // Fetches url + name whole into the staging folder (created when missing): what an earlier
  // attempt left of that file is dropped first.
  std::unique_ptr<FileDownload> StartConfig(const std::string& url, const std::string& name) const;

  // Loads both configurations and decides what to fetch and delete. With `freshInstall`, a
  // pack without a readable installed configuration fetches every package of the new one.
  Outcome Decide(bool freshInstall, Plan* plan);
  // Whether the package belongs to this pack: a mini-game's run leaves the main app's
  // packages (names holding "mainapp") to the main app.
  bool Owns(const std::string& name) const;
  // Bytes the names take on the server, from the new resources manifest.
  std::int64_t SizeOf(const std::vector<std::string>& names) const;
  // A batch on `url` fetching `names` into the staging folder; null after Decide failed.
  std::unique_ptr<AssetBundleDownloader> StartBatch(const std::string& url,
                                                    const std::vector<std::string>& names) const;
  // Checks every staged package of the plan once more, and that every other package of the new
  // dependency manifest this pack owns is installed with its new hash, then commits the staged
  // packages with the configuration. Fails (nothing moved) when the result would not be whole.
  Outcome Commit(const Plan& plan) const;
  // Adds the fetched packages with their new hashes to the download-cache record.
  void SaveRecord(const std::vector<std::string>& fetched) const;
  // Removes this pack's staging folder and nothing else.
  void RemoveStaging() const;

 private:
  // The installed file of `name` is the package the new dependency manifest names.
  bool InstalledMatches(const std::string& name) const;

  std::string game_;
  std::filesystem::path staging_;
  std::filesystem::path installed_;
  std::string recordPath_;
  std::shared_ptr<ResourcesManifest> newResources_;
  std::shared_ptr<engine::PackageManifest> newPackages_;
};

}  // namespace mossbay
