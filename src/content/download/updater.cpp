/*
 * Runs an update or a size check for one pack as a coroutine that awaits its steps in a fixed
 * order. Both public starts go through Begin, which clears the last run and creates the PackUpdate
 * the steps work with. The steps share the chosen URL, the plan and the error code: once an error
 * is recorded, the working steps that follow return early, while StepDispose still runs and the
 * run ends as failed. Cancel and abort leave by End instead, which stops the routines and
 * downloads itself.
 */
#include "src/content/download/updater.h"

#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "src/content/bundles/asset_bundle_manager.h"
#include "src/content/core/common.h"
#include "src/content/download/asset_bundle_downloader.h"
#include "src/content/download/install_journal.h"
#include "src/content/transfer/file_download.h"
#include "src/content/transfer/url_verifier.h"

namespace mossbay {

namespace {

constexpr const char* kConfigNames[] = {Common::MAIN_MANIFEST_FILE_NAME,
                                        Common::RESOURCES_MANIFEST_FILE_NAME,
                                        Common::RESOURCES_PACKAGE_FILE_NAME};

// Begin writes the name through this reference and GamePackName reads it, so it is the name of the
// run started last.
std::string& PackName() {
  return engine::StaticReset::Hold([] { return std::string{}; });
}

}  // namespace

Updater::Updater() = default;
Updater::~Updater() = default;

const std::string& Updater::GamePackName() {
  return PackName();
}

void Updater::OnCreate() {
  Reset();
}

// Leaves the state at None with isDone_ false, which Begin takes as idle. The downloads, the plan
// and the pack are replaced in Begin.
void Updater::Reset() {
  ResetProgress();
  current_url_.clear();
}

bool Updater::StartUpdate(std::vector<std::string> url_group, std::string gameName) {
  return Begin(std::move(url_group), std::move(gameName), true);
}

bool Updater::StartCheckUpdateSize(std::vector<std::string> url_group, std::string gameName) {
  return Begin(std::move(url_group), std::move(gameName), false);
}

bool Updater::Begin(std::vector<std::string> url_group, std::string gameName, bool update) {
  AssetBundleManager* manager = AssetBundleManager::Instance();
  if (!manager || !manager->IsReady()) return false;
  // A run is active when it has left None and is not done, for example in VerifyURL; a second
  // start is then refused and changes nothing.
  if (!isDone_ && state_ != emState::None) return false;
  StopAllRoutines();
  Reset();
  verifier_.reset();
  file_download_.reset();
  ab_download_.reset();
  plan_ = {};
  url_group_ = std::move(url_group);
  PackName() = std::move(gameName);
  pack_ = std::make_unique<PackUpdate>(PackName(), Common::DOWNLOADCACHE_FILE_PATH());
  // Taken before the routine starts, for an update only. StepDispose gives it back, or End when
  // the run is cancelled or aborted.
  if (update) updateClaim_ = PackClaims::Take(PackClaims::Kind::Update, PackName());
  StartRoutine(update ? UpdateRun() : CheckSizeRun());
  return true;
}

// The routines are stopped before the downloads, so no step goes on to treat a stopped download as
// a failure. The record is saved after that and before listeners hear of the end. No error code is
// set here, so listeners have to read the state to tell a cancelled run from a finished one.
void Updater::End(emState state) {
  StopAllRoutines();
  updateClaim_.Release();
  if (verifier_) verifier_->Abort();
  const bool abort = state == emState::Abort;
  if (file_download_) abort ? file_download_->Abort() : file_download_->Cancel();
  if (ab_download_) abort ? ab_download_->Abort() : ab_download_->Cancel();
  SaveRecord();
  UpdateState(state);
  Done();
}

void Updater::CancelUpdate() {
  End(emState::Cancel);
}

void Updater::AbortUpdate() {
  End(emState::Abort);
}

void Updater::Error(emErrorCode code, const std::string& message) {
  // The first error stays as the run's code; later ones are only logged.
  if (errorCode_ == emErrorCode::None) errorCode_ = code;
  std::string line = ErrorCodeName(code);
  if (!message.empty()) line += " - " + message;
  engine::Log::Error(line);
}

// Called while staging still holds the new manifest, from which PackUpdate::SaveRecord takes the
// hashes.
void Updater::SaveRecord() {
  // Only a package step has anything to record.
  if (pack_ && ab_download_) pack_->SaveRecord(ab_download_->CompleteDownloads());
}

// Steps report failure through the error code and not by throwing, so each one is awaited and the
// final state is chosen only at the end.
engine::Routine Updater::UpdateRun() {
  co_await StepInitialize();
  co_await StepVerifyURL();
  co_await StepDownloadMainConfig();
  co_await StepUpdateAssetBundle();
  co_await StepCopyCacheFile();
  co_await StepDispose();
  UpdateState(IsFailed() ? emState::Failed : emState::Completed);
  Done();
}

// Fetches the configuration files as an update does, but counts bytes where an update would
// download and commit packages.
engine::Routine Updater::CheckSizeRun() {
  co_await StepInitialize();
  co_await StepVerifyURL();
  co_await StepDownloadMainConfig();
  co_await StepSizeCount();
  co_await StepDispose();
  UpdateState(IsFailed() ? emState::Failed : emState::Completed);
  Done();
}

engine::Routine Updater::StepInitialize() {
  UpdateState(emState::Initialize);
  if (IsFailed()) co_return;
  UpdateCompleteValue(0, 1);
  std::error_code ec;
  std::filesystem::create_directories(Common::CACHE_PATH(), ec);
  // A commit a killed run left behind is finished before anything is compared with it.
  if (pack_->FoldersOk()) InstallJournal::Recover(pack_->Staging(), pack_->Installed());
  UpdateCompleteValue(1, 1);
  co_await engine::WaitNextFrame();
}

engine::Routine Updater::StepVerifyURL() {
  UpdateState(emState::VerifyURL);
  if (IsFailed()) co_return;
  UpdateCompleteValue(0, 1);
  for (std::string& entry : url_group_) {
    // Each entry is rewritten in place for this pack, which is why Begin must supply a new list
    // for every run.
    entry = Common::CalcAssetBundleDownloadURLBySubGame(entry, GamePackName());
  }
  verifier_ = std::make_unique<URLVerifier>(url_group_);
  verifier_->Start();
  while (!verifier_->IsDone()) co_await engine::WaitNextFrame();
  // No usable URL becomes an empty string, so one test covers both a missing and an empty result.
  current_url_ = verifier_->URL().value_or("");
  if (current_url_.empty()) {
    engine::Log::Warning("Can't find valid Resources URL");
    Error(emErrorCode::InvalidURL, "");
  }
  verifier_.reset();
  UpdateCompleteValue(1, 1);
  co_await engine::WaitNextFrame();
}

engine::Routine Updater::StepDownloadMainConfig() {
  UpdateState(emState::DownloadMainConfig);
  if (IsFailed()) co_return;
  if (!pack_->FoldersOk()) {
    Error(emErrorCode::InvalidPackageName, "");
    co_return;
  }
  const float count = static_cast<float>(std::size(kConfigNames));
  for (std::size_t i = 0; i < std::size(kConfigNames); ++i) {
    const std::string name = kConfigNames[i];
    // Kept in a member so that End can stop the file in progress. The files are fetched one after
    // another.
    file_download_ = pack_->StartConfig(current_url_, name);
    while (!file_download_->IsDone()) co_await engine::WaitNextFrame();
    if (file_download_->IsFailed()) {
      Error(emErrorCode::DownloadMainConfigFileFailed, name + " download failed!");
      co_return;
    }
    UpdateCompleteValue(static_cast<float>(i), count);
  }
  // The last file is finished, so End has no configuration download left to stop from here on.
  file_download_.reset();
  co_await engine::WaitNextFrame();
}

engine::Routine Updater::StepUpdateAssetBundle() {
  UpdateState(emState::UpdateAssetBundle);
  if (IsFailed()) co_return;
  // The total is not known yet; with 0 as total, Ratio gives 0 instead of dividing by it.
  UpdateCompleteValue(0, 0);
  const PackUpdate::Outcome decided = pack_->Decide(false, &plan_);
  if (!decided.ok()) {
    Error(decided.code, decided.message);
    co_return;
  }
  // Obsolete packages are deleted by the commit, once the new content is whole.
  if (plan_.fetch.empty()) {
    engine::Log::Info("local files are right, no need to download again");
    co_return;
  }
  engine::Log::Info("--> download_files count: " + std::to_string(plan_.fetch.size()));
  // Not null here, since Decide has just loaded both manifests.
  ab_download_ = pack_->StartBatch(current_url_, plan_.fetch);
  for (;;) {
    // Progress is raised before the done test, so the batch's final sizes are reported too.
    UpdateCompleteValue(static_cast<float>(ab_download_->CompletedSize()),
                        static_cast<float>(ab_download_->TotalSize()));
    if (ab_download_->IsDone()) break;
    co_await engine::WaitNextFrame();
  }
  co_await engine::WaitNextFrame();
  if (ab_download_->IsFailed()) Error(emErrorCode::DownloadAssetBundleFailed, "");
}

engine::Routine Updater::StepSizeCount() {
  if (IsFailed()) co_return;
  // A local plan is enough because nothing is committed. Packages already staged whole are not in
  // `fetch`, so they do not add to the size.
  PackUpdate::Plan plan;
  const PackUpdate::Outcome decided = pack_->Decide(false, &plan);
  if (!decided.ok()) {
    Error(decided.code, decided.message);
    co_return;
  }
  totalSize_ = pack_->SizeOf(plan.fetch);
  engine::Log::Info("GetTotalUpdateSize:" + std::to_string(totalSize_));
  co_await engine::WaitNextFrame();
}

engine::Routine Updater::StepCopyCacheFile() {
  UpdateState(emState::CopyCacheFile);
  if (IsFailed()) co_return;
  const float count = static_cast<float>(std::size(kConfigNames));
  UpdateCompleteValue(0, count);
  // A relaunch of the main app may be copying shipped content into the installed folder.
  while (PackClaims::IsHeld(PackClaims::Kind::Launch, GamePackName())) {
    co_await engine::WaitNextFrame();
  }
  const PackUpdate::Outcome committed = pack_->Commit(plan_);
  if (!committed.ok()) {
    Error(committed.code, committed.message);
    co_return;
  }
  UpdateCompleteValue(count, count);
}

// Has no early return on failure, since the claim must be released and the launch awaited either
// way.
engine::Routine Updater::StepDispose() {
  // Committed or failed: the relaunch below must not wait for this run.
  updateClaim_.Release();
  UpdateState(emState::Dispose);
  UpdateCompleteValue(0, 1);
  AssetBundleManager* manager = AssetBundleManager::Instance();
  if (IsFailed()) {
    // Staging is kept after a failure, so the next Decide can use the packages that did arrive
    // whole.
    SaveRecord();
  } else {
    // Only this pack's staging and record: game downloads may be staging beside it.
    pack_->RemoveStaging();
    std::error_code ec;
    // The record describes packages fetched into staging, which has just been removed.
    std::filesystem::remove(pack_->RecordPath(), ec);
    if (manager) {
      while (!manager->Relaunch()) co_await engine::WaitNextFrame();
    }
  }
  while (manager && !manager->WaitForLaunch()) co_await engine::WaitNextFrame();
  UpdateCompleteValue(1, 1);
  co_await engine::WaitNextFrame();
}

}  // namespace mossbay
