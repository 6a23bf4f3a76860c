// Fetches a list of packages named in a resources manifest from one base address into one
// folder, over a fixed number of resumable transfers. Compressed packages come as name + ".7z"
// and are unpacked after arrival. A package counts as fetched only when its bytes match its hash
// in the given dependency manifest; otherwise it is deleted and listed as failed.
//
// Threads: transfer callbacks arrive on the HTTP client's threads under the transfer's lock and
// then take the batch lock (always in that order; the batch never calls into a transfer while
// holding its own lock). Arrived files are unpacked and checked on the batch's own thread, which
// takes the batch lock only. The main thread polls IsDone, ErrorCode and the sizes without a lock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/background_work.h"
#include "src/content/core/error_code.h"
#include "src/content/transfer/http_asy_download.h"

namespace engine {
class PackageManifest;
}

namespace mossbay {

class ResourcesManifest;

class AssetBundleDownloader {
 public:
  static constexpr std::int32_t CONCURRENCE_DOWNLOAD_NUMBER = 1;

  // `url` is the base address (a package's request goes to url + its file name);
  // `connectionLimit` (above 0) caps the transfers this batch runs at once.
  AssetBundleDownloader(std::string url, int connectionLimit);
  // Aborts the transfers without raising their callbacks.
  ~AssetBundleDownloader();
  AssetBundleDownloader(const AssetBundleDownloader&) = delete;
  AssetBundleDownloader& operator=(const AssetBundleDownloader&) = delete;

  // Starts fetching `names` into `root`. Without a resources manifest or dependency manifest:
  // done at once with ParameterError, false.
  bool Start(const std::string& root, std::vector<std::string> names,
             std::shared_ptr<const ResourcesManifest> manifest,
             std::shared_ptr<const engine::PackageManifest> hashes);
  bool Start(const std::string& root, const std::string& name,
             std::shared_ptr<const ResourcesManifest> manifest,
             std::shared_ptr<const engine::PackageManifest> hashes);
  // Passed on to every transfer; afterwards the batch starts no further transfers.
  void Cancel();
  void Abort();

  const std::string& URL() const { return url_; }
  std::string Root() const;
  // Nothing is left to fetch.
  bool IsDone() const { return isDone_; }
  emErrorCode ErrorCode() const { return errorCode_; }
  bool IsFailed() const { return ErrorCode() != emErrorCode::None; }
  // Bytes received by all transfers of this batch.
  std::int64_t CompletedSize() const { return completedSize_; }
  // Bytes to fetch: CompressSize of compressed packages, Size of the others.
  std::int64_t TotalSize() const { return totalSize_; }

  // Copies, taken under the lock.
  std::vector<std::string> ImcompleteDownloads() const;
  std::vector<std::string> CompleteDownloads() const;
  std::vector<std::string> FailedDownloads() const;

 private:
  struct Slot;
  struct Job;
  struct Arrival;

  void StartTransfers(Slot* own);
  void OnNotify(Slot* slot, HttpAsyDownload& download, std::int64_t bytes);
  void OnError(Slot* slot, HttpAsyDownload& download);
  // Unpacks and checks an arrived file; false (file deleted) when it is not the package.
  // `streamed` is the hash the transfer took of a plain package's bytes as they arrived.
  bool AcceptArrived(const std::string& fileName, const engine::PackageHash& streamed) const;
  void FailNameLocked(const std::string& name, const std::string& fileName);
  void UpdateStateLocked();
  std::vector<Slot*> SlotsLocked() const;
  // Arrived files are checked on a thread of the batch's own, so the next transfer runs
  // meanwhile instead of waiting behind a hash on the client's thread.
  void VerifyLoop();
  void RecordArrivedLocked(const std::string& fileName, bool accepted);

  const std::string url_;
  const int connectionLimit_;
  std::atomic<bool> isDone_{false};
  std::atomic<emErrorCode> errorCode_{emErrorCode::None};
  std::atomic<std::int64_t> completedSize_{0};
  std::atomic<std::int64_t> totalSize_{0};

  mutable std::mutex lock_obj_;
  std::string root_;
  std::vector<std::string> incomplete_;
  std::vector<std::string> complete_;
  std::vector<std::string> failed_;
  bool stopped_ = false;
  std::shared_ptr<const ResourcesManifest> resources_manifest_;
  std::shared_ptr<const engine::PackageManifest> hashes_;
  std::vector<std::unique_ptr<Slot>> downloads_;

  std::thread verifier_;
  std::condition_variable verifyCv_;
  std::deque<Arrival> toVerify_;
  std::vector<std::string> checking_;  // file names queued or being checked
  bool quitVerifier_ = false;
};

}  // namespace mossbay
