// Installs or updates one mini-game's content from the content server, as a component on a
// scene object of its own. A download run chooses the game's base address, fetches its
// configuration files into the staging folder, decides which packages to fetch and delete,
// fetches them into staging (each checked against its hash), then commits everything into the
// installed folder through a journal and removes the staging folder. Until that commit the
// installed game stays as it was. A size-check run only adds up what a download would fetch.
// Main thread; the events are raised on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "src/content/core/error_code.h"
#include "src/content/core/pack_claims.h"
#include "src/content/download/pack_update.h"
#include "src/content/download/run_progress.h"
#include "src/foundation/core/event.h"

namespace mossbay {

class AssetBundleDownloader;
class FileDownload;
class URLVerifier;

enum class GameDownloaderState : std::int32_t {
  None = 0,
  VerifyURL = 1,
  DownloadManifeset = 2,
  DownloadAssetBundle = 3,
  CopyCacheFile = 4,
  Dispose = 5,
  Completed = 6,
  Failed = 7,
  Cancel = 8,
  Abort = 9,
  Max = 10,
};

class GameDownloader : public engine::Behaviour,
                       public RunProgress<GameDownloader, GameDownloaderState> {
 public:
  using emState = GameDownloaderState;
  // The run's events; they hide the engine's per-frame hook of the same name, which this
  // component does not use.
  using RunProgress<GameDownloader, GameDownloaderState>::OnUpdate;
  using RunProgress<GameDownloader, GameDownloaderState>::OnDone;

  GameDownloader();
  ~GameDownloader() override;

  // Raised for each error with its code and message ("" when it has none).
  Event<GameDownloader*, emErrorCode, std::string> OnError;

  // False (nothing changes) while a run is active; otherwise resets and starts the run.
  bool StartDownload(std::vector<std::string> url_group, std::string gamePackName);
  bool StartCheckDownloadSize(std::vector<std::string> url_group, std::string gamePackName);
  // End the run at once in state Cancel or Abort; the installed game is untouched.
  void CancelDownload();
  void AbortDownload();
  void Reset();

  bool IsDownload() const { return isDownload_; }
  float CurrentStateProgress() const { return Ratio(); }
  // Overall progress of a download run, 0 to 1.
  float CurrentProgress() const;
  const std::string& GamePackName() const { return gamePackName_; }
  std::int64_t TotalSize() const { return totalSize_; }
  const std::string& DOWNLOADCACHE_FILE_PATH() const { return downloadCachePath_; }
  // The package batch of the current run; null before the package step.
  const AssetBundleDownloader* Batch() const { return ab_download_.get(); }

 protected:
  void OnCreate() override;

 private:
  bool Begin(std::vector<std::string> url_group, std::string gamePackName, bool download);
  void End(emState state);
  void Error(emErrorCode code, const std::string& message);

  engine::Routine DownloadRun();
  engine::Routine CheckSizeRun();
  engine::Routine StepVerifyURL();
  engine::Routine StepDownloadManifest();
  engine::Routine StepDownloadAssetBundle();
  engine::Routine StepSizeCount();
  engine::Routine StepCopyCacheFile();
  engine::Routine StepDispose();

  bool isDownload_ = false;
  std::vector<std::string> url_group_;
  std::string current_url_;
  std::string gamePackName_;
  std::int64_t totalSize_ = 0;
  std::string downloadCachePath_;
  std::unique_ptr<PackUpdate> pack_;
  PackUpdate::Plan plan_;
  // Held by a download run from its start until its commit is done or it ends.
  PackClaims::Claim updateClaim_;
  std::unique_ptr<URLVerifier> verifier_;
  std::unique_ptr<AssetBundleDownloader> ab_download_;
  std::unique_ptr<FileDownload> file_download_;
};

}  // namespace mossbay
