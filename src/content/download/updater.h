// Brings the main app's own content up to date while the app runs: chooses the base address,
// fetches the configuration into staging, decides what to fetch and delete, fetches packages
// into staging (each checked against its hash), commits everything into the installed folder
// through a journal, removes its own staging and relaunches the main-app bundle manager on the
// new content. Until the commit the installed content and the running manager stay as they
// were. A size-check run only adds up what an update would fetch. Main thread; events on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "src/content/core/error_code.h"
#include "src/content/core/pack_claims.h"
#include "src/content/download/pack_update.h"
#include "src/content/download/run_progress.h"
#include "src/foundation/core/event.h"
#include "src/foundation/core/mono_singleton.h"

namespace mossbay {

class AssetBundleDownloader;
class FileDownload;
class URLVerifier;

enum class UpdaterState : std::int32_t {
  None = 0,
  Initialize = 1,
  VerifyURL = 2,
  DownloadMainConfig = 3,
  UpdateAssetBundle = 4,
  CopyCacheFile = 5,
  Dispose = 6,
  Completed = 7,
  Failed = 8,
  Cancel = 9,
  Abort = 10,
  Max = 11,
};

class Updater : public MonoSingleton<Updater>, public RunProgress<Updater, UpdaterState> {
 public:
  using emState = UpdaterState;
  // The run's events; they hide the engine's per-frame hook of the same name, which the
  // updater does not use.
  using RunProgress<Updater, UpdaterState>::OnUpdate;
  using RunProgress<Updater, UpdaterState>::OnDone;

  Updater();
  ~Updater() override;

  // False (nothing changes) before the main-app bundle manager is ready or while a run is
  // active; otherwise resets and starts the run.
  bool StartUpdate(std::vector<std::string> url_group, std::string gameName);
  bool StartCheckUpdateSize(std::vector<std::string> url_group, std::string gameName);
  // End the run at once; the installed content and the bundle manager are left as they are.
  void CancelUpdate();
  void AbortUpdate();
  void Reset();

  static const std::string& GamePackName();
  std::int64_t TotalSize() const { return totalSize_; }
  const AssetBundleDownloader* Batch() const { return ab_download_.get(); }

 protected:
  // Only resets: the singleton's own creation handling does not run for the updater.
  void OnCreate() override;

 private:
  bool Begin(std::vector<std::string> url_group, std::string gameName, bool update);
  void End(emState state);
  void Error(emErrorCode code, const std::string& message);
  void SaveRecord();

  engine::Routine UpdateRun();
  engine::Routine CheckSizeRun();
  engine::Routine StepInitialize();
  engine::Routine StepVerifyURL();
  engine::Routine StepDownloadMainConfig();
  engine::Routine StepUpdateAssetBundle();
  engine::Routine StepSizeCount();
  engine::Routine StepCopyCacheFile();
  engine::Routine StepDispose();

  std::vector<std::string> url_group_;
  std::string current_url_;
  std::int64_t totalSize_ = 0;
  std::unique_ptr<PackUpdate> pack_;
  PackUpdate::Plan plan_;
  // Held by a download run from its start until its commit is done or it ends.
  PackClaims::Claim updateClaim_;
  std::unique_ptr<URLVerifier> verifier_;
  std::unique_ptr<FileDownload> file_download_;
  std::unique_ptr<AssetBundleDownloader> ab_download_;
};

}  // namespace mossbay
