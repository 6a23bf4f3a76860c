/*
 * Fetches a batch of packages over a limited number of parallel transfers and checks the arrivals
 * on one background thread. Start stops the earlier batch, waits for its checks and installs the
 * new lists, then StartTransfers pairs names with free slots. The callback of a finished transfer
 * queues the file for the verifier and puts its slot to the next name; a failed one records the
 * failure and goes on likewise. The batch is done when incomplete_ is empty. The name lists are
 * shared under lock_obj_, and transfers are started and stopped with that lock released.
 */
#include "src/content/download/asset_bundle_downloader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/assets/package_manifest.h"
#include "engine/core/log.h"
#include "engine/storage/checked_path.h"
#include "src/content/core/resources_manifest.h"
#include "src/content/download/compress.h"
#include "src/content/download/package_check.h"

namespace mossbay {

namespace fs = std::filesystem;

// Slots are added as needed and destroyed only with the downloader, so the raw Slot pointers held
// by jobs and callbacks stay valid when the vector grows.
struct AssetBundleDownloader::Slot {
  std::unique_ptr<HttpAsyDownload> download;
  bool busy = false;  // guarded by the batch lock
};

// Collected under the batch lock and started after it is released, since the callbacks take that
// lock themselves.
struct AssetBundleDownloader::Job {
  Slot* slot;
  std::string fileName;
  std::int64_t length;
  bool plain;  // fetched as the package itself, so the transfer hashes it
};

struct AssetBundleDownloader::Arrival {
  std::string fileName;
  std::shared_future<engine::PackageHash> streamed;  // no result for a compressed package
  // Begun when the file is queued and dropped at the end of its turn in VerifyLoop, so it spans
  // both the wait and the check.
  engine::BackgroundWork::Token work;
};

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// Takes out every equal entry, so a name given twice leaves the list in one go.
void Remove(std::vector<std::string>& list, const std::string& name) {
  list.erase(std::remove(list.begin(), list.end(), name), list.end());
}

std::string PackageNameOf(const std::string& fileName) {
  return Compress::IsCompressFile(fileName) ? Compress::GetDefaultFileName(fileName) : fileName;
}

}  // namespace

AssetBundleDownloader::AssetBundleDownloader(std::string url, int connectionLimit)
    : url_(std::move(url)), connectionLimit_(std::max(1, connectionLimit)) {}

AssetBundleDownloader::~AssetBundleDownloader() {
  std::vector<std::unique_ptr<Slot>> slots;
  {
    std::lock_guard<std::mutex> guard(lock_obj_);
    stopped_ = true;
    // Moved out under the lock but destroyed outside it: a callback still running may need the
    // lock to finish, and waiting for it while holding the lock would deadlock.
    slots.swap(downloads_);
  }
  // Each transfer waits for a callback still running on it, then drops its callbacks.
  slots.clear();
  {
    std::lock_guard<std::mutex> guard(lock_obj_);
    // Set only once the transfers are gone, because until then a callback could still queue a file
    // or create the verifier thread.
    quitVerifier_ = true;
  }
  verifyCv_.notify_all();
  if (verifier_.joinable()) verifier_.join();
}

void AssetBundleDownloader::VerifyLoop() {
  std::unique_lock<std::mutex> lock(lock_obj_);
  for (;;) {
    verifyCv_.wait(lock, [this] { return quitVerifier_ || !toVerify_.empty(); });
    // Quitting wins over a filled queue: files still waiting are left unchecked.
    if (quitVerifier_) return;
    Arrival arrival = std::move(toVerify_.front());
    const std::string& fileName = arrival.fileName;
    toVerify_.pop_front();
    // Unpacking and hashing can take long, so they run without the lock. The name stays in
    // checking_ meanwhile, which keeps StartTransfers from fetching the file again and Start from
    // replacing the manifests in use.
    lock.unlock();
    const bool accepted = AcceptArrived(
        fileName, arrival.streamed.valid() ? arrival.streamed.get() : engine::PackageHash{});
    lock.lock();
    Remove(checking_, fileName);
    RecordArrivedLocked(fileName, accepted);
    UpdateStateLocked();
    // Start waits on this same condition variable for checking_ to become empty.
    verifyCv_.notify_all();
  }
}

void AssetBundleDownloader::RecordArrivedLocked(const std::string& fileName, bool accepted) {
  const std::string name = PackageNameOf(fileName);
  if (accepted) {
    if (Contains(incomplete_, name)) {
      Remove(incomplete_, name);
      engine::Log::Info("AssetBundleDownloader: Download Succeed ->" + name + "  has " +
                        std::to_string(incomplete_.size()));
    }
    complete_.push_back(name);
  } else {
    FailNameLocked(name, fileName);
  }
}

bool AssetBundleDownloader::Start(const std::string& root, const std::string& name,
                                  std::shared_ptr<const ResourcesManifest> manifest,
                                  std::shared_ptr<const engine::PackageManifest> hashes) {
  return Start(root, std::vector<std::string>{name}, std::move(manifest), std::move(hashes));
}

bool AssetBundleDownloader::Start(const std::string& root, std::vector<std::string> names,
                                  std::shared_ptr<const ResourcesManifest> manifest,
                                  std::shared_ptr<const engine::PackageManifest> hashes) {
  std::vector<Slot*> slots;
  {
    std::lock_guard<std::mutex> guard(lock_obj_);
    // Keeps callbacks of the earlier batch from starting further transfers while these are being
    // aborted.
    stopped_ = true;
    slots = SlotsLocked();
  }
  for (Slot* slot : slots) slot->download->Abort();
  {
    // Checks of an earlier run use its manifests: they end before those change.
    std::unique_lock<std::mutex> lock(lock_obj_);
    verifyCv_.wait(lock, [this] { return checking_.empty(); });
  }

  // By now the earlier batch has been stopped, so a null manifest ends it too; its lists stay as
  // they were.
  if (!manifest || !hashes) {
    errorCode_ = emErrorCode::ParameterError;
    isDone_ = true;
    engine::Log::Error("AssetBundleDownloader: Start -> resources_manifest is null");
    return false;
  }
  std::int64_t total = 0;
  for (const std::string& name : names) {
    if (const auto* bundle = manifest->Find(name)) {
      // Counts the bytes to be transferred: a package with Size 100 and CompressSize 40 adds 40 if
      // compressed, else 100. Names not in the manifest add nothing.
      total += bundle->IsCompress ? bundle->CompressSize : bundle->Size;
    }
  }
  {
    std::lock_guard<std::mutex> guard(lock_obj_);
    incomplete_ = std::move(names);
    root_ = root;
    resources_manifest_ = std::move(manifest);
    hashes_ = std::move(hashes);
    complete_.clear();
    failed_.clear();
    stopped_ = false;
    isDone_ = false;
    errorCode_ = emErrorCode::None;
    completedSize_ = 0;
    totalSize_ = total;
    // An empty list of names makes the batch done right here.
    UpdateStateLocked();
  }
  engine::Log::Info("Download AssetBundle Size:" + std::to_string(total));
  StartTransfers(nullptr);
  return true;
}

void AssetBundleDownloader::StartTransfers(Slot* own) {
  std::vector<Job> jobs;
  std::string root;
  {
    std::lock_guard<std::mutex> guard(lock_obj_);
    if (stopped_) return;
    root = root_;
    // A copy, because FailNameLocked removes entries from incomplete_ during the loop.
    const std::vector<std::string> names = incomplete_;
    for (const std::string& name : names) {
      const auto* bundle = resources_manifest_->Find(name);
      if (!bundle) {
        engine::Log::Warning("AssetBundleDownloader.Download - AssetBundleName is invalid. ->" +
                             name);
        // Nothing could ever fetch it: it fails rather than keeping the batch waiting.
        FailNameLocked(name, name);
        continue;
      }
      const std::string fileName = bundle->IsCompress ? Compress::GetCompressFileName(name) : name;
      // Arrived and being checked: not a candidate, and its file may vanish under the join.
      if (Contains(checking_, fileName)) continue;
      const engine::CheckedPath target = engine::CheckedJoin(root_, fileName);
      if (!target) {
        engine::Log::Error("AssetBundleDownloader - refused the package name \"" + name +
                           "\": " + target.reason());
        FailNameLocked(name, fileName);
        continue;
      }
      bool carried = false;
      for (const auto& slot : downloads_) {
        if (slot->busy && slot->download->LocalName() == fileName) carried = true;
      }
      // A transfer picked in this pass is given its file name only after the lock is released, so
      // a name listed twice has to be caught here.
      for (const Job& job : jobs) {
        if (job.fileName == fileName) carried = true;
      }
      if (carried) continue;

      // From a callback only the calling transfer (already locked) or a new one may start, so
      // no thread ever holds two busy transfers' locks.
      Slot* free = nullptr;
      for (const auto& slot : downloads_) {
        if (!slot->busy && (own == nullptr || slot.get() == own)) {
          free = slot.get();
          break;
        }
      }
      // With a limit of 4 and two busy slots a third is made; at 4 busy slots the loop ends, and
      // the remaining names wait in incomplete_ for a callback.
      if (!free && static_cast<int>(downloads_.size()) < connectionLimit_) {
        downloads_.push_back(std::make_unique<Slot>());
        downloads_.back()->download = std::make_unique<HttpAsyDownload>(url_);
        free = downloads_.back().get();
      }
      if (!free) break;
      // Marked before the lock is released, so a callback on another thread cannot pick the same
      // slot.
      free->busy = true;
      jobs.push_back({free, fileName, bundle->IsCompress ? bundle->CompressSize : bundle->Size,
                      !bundle->IsCompress});
    }
    // Names refused above may have been the last ones, so the state is updated even when no job
    // came out of this pass.
    UpdateStateLocked();
  }
  for (const Job& job : jobs) {
    HttpAsyDownload& d = *job.slot->download;
    engine::Log::Info("<color=green>FILE</color>:\n" + d.URL() + job.fileName + " \n=>\n" + root +
                      "/" + job.fileName);
    Slot* slot = job.slot;
    // The manifest's hash is compared with the unpacked package, so hashing the compressed bytes
    // on the way would be of no use.
    d.SetContentHashing(job.plain);
    d.Start(
        root, job.fileName, job.length,
        [this, slot](HttpAsyDownload& t, std::int64_t n) { OnNotify(slot, t, n); },
        [this, slot](HttpAsyDownload& t) { OnError(slot, t); });
  }
}

void AssetBundleDownloader::OnNotify(Slot* slot, HttpAsyDownload& download, std::int64_t bytes) {
  // A byte count changes no list, so the state stays as it is: no lock on the way of the bytes.
  if (bytes > 0) {
    completedSize_ += bytes;
    return;
  }
  // Other notifications only refresh the state and leave the slot busy; a failed transfer is
  // recorded in OnError.
  if (!download.IsDone() || download.ErrorCode() != HttpAsyDownload::emErrorCode::None) {
    std::lock_guard<std::mutex> guard(lock_obj_);
    UpdateStateLocked();
    return;
  }
  const std::string fileName = download.LocalName();
  {
    std::lock_guard<std::mutex> guard(lock_obj_);
    // Freeing the slot and entering the file in checking_ share one locked step. In between, the
    // file would look neither carried nor arrived, and StartTransfers could fetch it again.
    slot->busy = false;
    checking_.push_back(fileName);
    toVerify_.push_back({fileName, download.ContentHash(), engine::BackgroundWork::Begin()});
    // The thread is created with the first arrival and serves later batches too.
    if (!verifier_.joinable()) verifier_ = std::thread([this] { VerifyLoop(); });
  }
  verifyCv_.notify_all();
  StartTransfers(slot);
  std::lock_guard<std::mutex> guard(lock_obj_);
  UpdateStateLocked();
}

void AssetBundleDownloader::OnError(Slot* slot, HttpAsyDownload& download) {
  {
    std::lock_guard<std::mutex> guard(lock_obj_);
    slot->busy = false;
    const std::string fileName = download.LocalName();
    const std::string name = PackageNameOf(fileName);
    if (Contains(incomplete_, name)) {
      engine::Log::Info("AssetBundleDownloader: Download Failed ->" + download.URL() + fileName +
                        "  has " + std::to_string(incomplete_.size()));
      // Done before StartTransfers runs, so a failed package is not tried again within this batch.
      Remove(incomplete_, name);
    }
    failed_.push_back(fileName);
    engine::Log::Error("FAILED:\n" + download.URL() + fileName + "      <----" +
                       HttpAsyDownload::ErrorCodeName(download.ErrorCode()));
  }
  StartTransfers(slot);
  std::lock_guard<std::mutex> guard(lock_obj_);
  UpdateStateLocked();
}

// Runs on the verifier thread without the lock. True means the package lies under its own name and
// matched its hash; a file that fails to unpack or match is deleted.
bool AssetBundleDownloader::AcceptArrived(const std::string& fileName,
                                          const engine::PackageHash& streamed) const {
  // Root and manifests are set before any transfer starts and stay until the next Start.
  const std::string name = PackageNameOf(fileName);
  const auto* bundle = resources_manifest_->Find(name);
  const engine::CheckedPath file = engine::CheckedJoin(root_, fileName);
  const engine::CheckedPath package = engine::CheckedJoin(root_, name);
  if (!bundle || !file || !package) return false;
  std::error_code ec;
  // The paths differ only for a compressed file, as PackageNameOf returns other names unchanged.
  if (file.path != package.path) {
    // Unpacked beside the package's name and moved there only once it proved to be it.
    const fs::path unpacked = package.path.string() + ".unpack";
    // A Size of 5000 gives a bound of 5000. Zero or less selects the general limit, as a negative
    // value cast to unsigned would become enormous.
    const std::uint64_t bound =
        bundle->Size > 0 ? static_cast<std::uint64_t>(bundle->Size) : Compress::kMaxUnpackedBytes;
    const bool unpackedOk = Compress::DecompressFile(file.path, unpacked, bound);
    fs::remove(file.path, ec);
    if (!unpackedOk) {
      engine::Log::Error("AssetBundleDownloader - cannot unpack " + fileName);
      fs::remove(unpacked, ec);
      return false;
    }
    if (!PackageFileMatches(unpacked, *hashes_, name)) {
      engine::Log::Error("AssetBundleDownloader - " + name + " does not match its hash");
      fs::remove(unpacked, ec);
      return false;
    }
    // Replaces a file already there. Being the last step, it leaves an earlier package in place
    // when unpacking or the check fails.
    fs::rename(unpacked, package.path, ec);
    if (ec) {
      engine::Log::Error("AssetBundleDownloader - cannot place " + name + ": " + ec.message());
      fs::remove(unpacked, ec);
      return false;
    }
    return true;
  }
  if (!PackageHashMatches(package.path, streamed, *hashes_, name)) {
    engine::Log::Error("AssetBundleDownloader - " + name + " does not match its hash");
    fs::remove(package.path, ec);
    return false;
  }
  return true;
}

void AssetBundleDownloader::FailNameLocked(const std::string& name, const std::string& fileName) {
  Remove(incomplete_, name);
  // Records the name of the fetched file, whereas complete_ holds package names, so a compressed
  // package is listed here under its compressed name.
  failed_.push_back(fileName);
}

void AssetBundleDownloader::UpdateStateLocked() {
  // Done and failed are independent: with three names and one failure, errorCode_ is set while
  // isDone_ stays false until the other two are settled. Only Start clears the error.
  isDone_ = incomplete_.empty();
  if (failed_.empty()) return;
  for (std::size_t i = 0; i < failed_.size(); ++i) {
    engine::Log::Error("FAILED ==>" + failed_[i] + "  <= " + std::to_string(i));
  }
  errorCode_ = emErrorCode::DownloadFailed;
}

void AssetBundleDownloader::Cancel() {
  std::vector<Slot*> slots;
  {
    std::lock_guard<std::mutex> guard(lock_obj_);
    // From here on StartTransfers returns at once, while files already queued for checking are
    // still checked.
    stopped_ = true;
    slots = SlotsLocked();
  }
  for (Slot* slot : slots) slot->download->Cancel();
}

void AssetBundleDownloader::Abort() {
  std::vector<Slot*> slots;
  {
    std::lock_guard<std::mutex> guard(lock_obj_);
    stopped_ = true;
    slots = SlotsLocked();
  }
  for (Slot* slot : slots) slot->download->Abort();
}

// The caller must hold the lock; the returned list lets it reach the transfers after releasing it.
std::vector<AssetBundleDownloader::Slot*> AssetBundleDownloader::SlotsLocked() const {
  std::vector<Slot*> out;
  for (const auto& slot : downloads_) out.push_back(slot.get());
  return out;
}

std::string AssetBundleDownloader::Root() const {
  std::lock_guard<std::mutex> guard(lock_obj_);
  return root_;
}

// Returns a copy, since callbacks and the verifier change the list. Packages that have arrived but
// are still being checked are included.
std::vector<std::string> AssetBundleDownloader::ImcompleteDownloads() const {
  std::lock_guard<std::mutex> guard(lock_obj_);
  return incomplete_;
}

std::vector<std::string> AssetBundleDownloader::CompleteDownloads() const {
  std::lock_guard<std::mutex> guard(lock_obj_);
  return complete_;
}

std::vector<std::string> AssetBundleDownloader::FailedDownloads() const {
  std::lock_guard<std::mutex> guard(lock_obj_);
  return failed_;
}

}  // namespace mossbay
