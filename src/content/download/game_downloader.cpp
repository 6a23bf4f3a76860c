/*
 * Runs one game's update, or just its size count, as a routine of steps that wait frame by frame
 * for the transfers they start. Begin drops what the previous run left and starts the routine; the
 * steps then hand results on through members, such as current_url_ from the URL step and plan_
 * from the package step to the commit. A failing step calls Error and returns, the later working
 * steps see IsFailed() and return early, and StepDispose still runs to keep or remove staging.
 * CancelDownload and AbortDownload end the run from outside through End.
 */
#include "src/content/download/game_downloader.h"

#include <algorithm>

#include "engine/core/log.h"
#include "src/content/core/common.h"
#include "src/content/download/asset_bundle_downloader.h"
#include "src/content/download/install_journal.h"
#include "src/content/transfer/file_download.h"
#include "src/content/transfer/url_verifier.h"

namespace mossbay {

namespace {

// Fetched in this order; the named asset lists travel with the two manifests.
constexpr const char* kConfigNames[] = {Common::RESOURCES_MANIFEST_FILE_NAME,
                                        Common::MAIN_MANIFEST_FILE_NAME,
                                        Common::RESOURCES_PACKAGE_FILE_NAME};

}  // namespace

// Defined here because the header only declares the types behind verifier_, ab_download_ and
// file_download_, and unique_ptr needs them complete to delete them.
GameDownloader::GameDownloader() = default;
GameDownloader::~GameDownloader() = default;

void GameDownloader::OnCreate() {
  Reset();
}

void GameDownloader::Reset() {
  ResetProgress();
  isDownload_ = false;
  current_url_.clear();
}

bool GameDownloader::StartDownload(std::vector<std::string> url_group, std::string gamePackName) {
  return Begin(std::move(url_group), std::move(gamePackName), true);
}

bool GameDownloader::StartCheckDownloadSize(std::vector<std::string> url_group,
                                            std::string gamePackName) {
  return Begin(std::move(url_group), std::move(gamePackName), false);
}

bool GameDownloader::Begin(std::vector<std::string> url_group, std::string gamePackName,
                           bool download) {
  if (!isDone_ && state_ != emState::None) return false;
  // Stop the routine first: a suspended step would otherwise resume and use the objects reset
  // below.
  StopAllRoutines();
  Reset();
  verifier_.reset();
  ab_download_.reset();
  file_download_.reset();
  plan_ = {};
  url_group_ = std::move(url_group);
  gamePackName_ = std::move(gamePackName);
  // The record lives in the game's staging folder, which the checked join names.
  const PackUpdate folders(gamePackName_, "");
  // An empty path marks a refused name. Begin still returns true; StepDownloadManifest reports
  // InvalidPackageName, unless the URL step has failed before it.
  downloadCachePath_ =
      folders.FoldersOk() ? (folders.Staging() / "DownloadCache.cfg").string() : std::string();
  pack_ = std::make_unique<PackUpdate>(gamePackName_, downloadCachePath_);
  // A commit a killed run left behind is finished before anything is compared with it.
  if (pack_->FoldersOk()) InstallJournal::Recover(pack_->Staging(), pack_->Installed());
  isDownload_ = download;
  // Only a download commits, so a size check takes no claim.
  if (download) updateClaim_ = PackClaims::Take(PackClaims::Kind::Update, gamePackName_);
  StartRoutine(download ? DownloadRun() : CheckSizeRun());
  return true;
}

// Stopping the routine means StepDispose will not run, so the claim has to be released here.
// Staging is not removed.
void GameDownloader::End(emState state) {
  StopAllRoutines();
  updateClaim_.Release();
  if (verifier_) verifier_->Abort();
  if (ab_download_) {
    if (state == emState::Abort) {
      ab_download_->Abort();
    } else {
      ab_download_->Cancel();
    }
  }
  UpdateState(state);
  Done();
}

void GameDownloader::CancelDownload() {
  End(emState::Cancel);
}

void GameDownloader::AbortDownload() {
  End(emState::Abort);
}

float GameDownloader::CurrentProgress() const {
  switch (state_) {
    case emState::DownloadAssetBundle:
      return 0.8f * Ratio();
    case emState::CopyCacheFile:
      return 0.8f + 0.1f * Ratio();
    case emState::Dispose:
      return 0.9f + 0.05f * Ratio();
    case emState::Completed:
      return 1.f;
    default:
      return 0.f;
  }
}

void GameDownloader::Error(emErrorCode code, const std::string& message) {
  // The first code stays as the run's result, while each call is still logged and raised. Nothing
  // here stops the step, so the caller must co_return itself.
  if (errorCode_ == emErrorCode::None) errorCode_ = code;
  std::string line = ErrorCodeName(code);
  if (!message.empty()) line += " - " + message;
  engine::Log::Error(line);
  OnError.Raise(this, code, message);
}

engine::Routine GameDownloader::DownloadRun() {
  co_await StepVerifyURL();
  co_await StepDownloadManifest();
  co_await StepDownloadAssetBundle();
  co_await StepCopyCacheFile();
  co_await StepDispose();
  // The final state is set after StepDispose, so listeners told of the end find the update claim
  // already released.
  UpdateState(IsFailed() ? emState::Failed : emState::Completed);
  Done();
}

engine::Routine GameDownloader::CheckSizeRun() {
  co_await StepVerifyURL();
  co_await StepDownloadManifest();
  co_await StepSizeCount();
  co_await StepDispose();
  UpdateState(IsFailed() ? emState::Failed : emState::Completed);
  Done();
}

engine::Routine GameDownloader::StepVerifyURL() {
  UpdateState(emState::VerifyURL);
  if (IsFailed()) co_return;
  UpdateCompleteValue(0, 1);
  for (std::string& entry : url_group_) {
    // Rewrites the entries in place; this happens once per list, since Begin stores a new one for
    // each run.
    entry = Common::CalcAssetBundleDownloadURLBySubGame(entry, gamePackName_);
  }
  verifier_ = std::make_unique<URLVerifier>(url_group_);
  verifier_->Start();
  while (!verifier_->IsDone()) co_await engine::WaitNextFrame();
  current_url_ = verifier_->URL().value_or("");
  if (current_url_.empty()) {
    Error(emErrorCode::InvalidURL, "Empty URL");
    co_return;
  }
  verifier_.reset();
  UpdateCompleteValue(1, 1);
}

engine::Routine GameDownloader::StepDownloadManifest() {
  UpdateState(emState::DownloadManifeset);
  if (IsFailed()) co_return;
  if (!pack_->FoldersOk()) {
    Error(emErrorCode::InvalidPackageName, "");
    co_return;
  }
  const float count = static_cast<float>(std::size(kConfigNames));
  for (std::size_t i = 0; i < std::size(kConfigNames); ++i) {
    const std::string name = kConfigNames[i];
    // Each assignment destroys the finished transfer before it, so the files come one at a time,
    // and the first failure ends the step.
    file_download_ = pack_->StartConfig(current_url_, name);
    while (!file_download_->IsDone()) co_await engine::WaitNextFrame();
    if (file_download_->IsFailed()) {
      Error(emErrorCode::DownloadMainConfigFileFailed, current_url_ + name + " download failed!");
      co_return;
    }
    UpdateCompleteValue(static_cast<float>(i), count);
  }
  file_download_.reset();
  co_await engine::WaitNextFrame();
}

engine::Routine GameDownloader::StepDownloadAssetBundle() {
  UpdateState(emState::DownloadAssetBundle);
  if (IsFailed()) co_return;
  UpdateCompleteValue(0, 0);
  if (gamePackName_.empty()) {
    Error(emErrorCode::InvalidPackageName, "");
    co_return;
  }
  const PackUpdate::Outcome decided = pack_->Decide(true, &plan_);
  if (!decided.ok()) {
    Error(decided.code, decided.message);
    co_return;
  }
  // Obsolete packages are deleted by the commit, once the new content is whole.
  auto notOwned = [this](const std::string& name) { return !pack_->Owns(name); };
  // The plan is narrowed before the fetch, and the later commit gets this same plan_.
  std::erase_if(plan_.fetch, notOwned);
  std::erase_if(plan_.install, notOwned);
  // With nothing to fetch, ab_download_ stays null, yet the run goes on and StepCopyCacheFile
  // still commits plan_.
  if (plan_.fetch.empty()) {
    engine::Log::Info("local files are right, no need to download again");
    co_return;
  }
  engine::Log::Info("--> download_files count: " + std::to_string(plan_.fetch.size()));
  ab_download_ = pack_->StartBatch(current_url_, plan_.fetch);
  while (!ab_download_->IsDone()) {
    UpdateCompleteValue(static_cast<float>(ab_download_->CompletedSize()),
                        static_cast<float>(ab_download_->TotalSize()));
    co_await engine::WaitNextFrame();
  }
  // Bytes may have arrived after the last poll, so the sizes are reported once more.
  UpdateCompleteValue(static_cast<float>(ab_download_->CompletedSize()),
                      static_cast<float>(ab_download_->TotalSize()));
  // The failed batch is kept, because StepDispose records the packages it did complete.
  if (ab_download_->IsFailed()) {
    Error(emErrorCode::DownloadAssetBundleFailed, ab_download_->URL() + " failed!");
    co_return;
  }
  co_await engine::WaitNextFrame();
}

engine::Routine GameDownloader::StepSizeCount() {
  if (IsFailed()) co_return;
  // A local plan: this run commits nothing, so plan_ stays empty.
  PackUpdate::Plan plan;
  const PackUpdate::Outcome decided = pack_->Decide(true, &plan);
  if (!decided.ok()) {
    Error(decided.code, decided.message);
    co_return;
  }
  totalSize_ = pack_->SizeOf(plan.fetch);
  engine::Log::Info("GetTotalDownloadSize:" + std::to_string(totalSize_));
  co_await engine::WaitNextFrame();
}

engine::Routine GameDownloader::StepCopyCacheFile() {
  UpdateState(emState::CopyCacheFile);
  if (IsFailed()) co_return;
  const float count = static_cast<float>(std::size(kConfigNames));
  UpdateCompleteValue(0, count);
  // A launch of this game may be copying shipped content into the installed folder.
  while (PackClaims::IsHeld(PackClaims::Kind::Launch, gamePackName_)) {
    co_await engine::WaitNextFrame();
  }
  // Only logs the paths; Commit does the work.
  for (const char* name : kConfigNames) {
    engine::Log::Info("<color=blue>COPY:</color>\n" + (pack_->Staging() / name).string() +
                      "\n=>\n" + (pack_->Installed() / name).string());
  }
  const PackUpdate::Outcome committed = pack_->Commit(plan_);
  if (!committed.ok()) {
    Error(committed.code, committed.message);
    co_return;
  }
  UpdateCompleteValue(count, count);
  co_await engine::WaitNextFrame();
}

engine::Routine GameDownloader::StepDispose() {
  updateClaim_.Release();
  UpdateState(emState::Dispose);
  UpdateCompleteValue(0, 1);
  if (IsFailed()) {
    engine::Log::Error(std::string("Cache content as Download Errors Happened:") +
                       ErrorCodeName(errorCode_));
    // The batch is null when the run failed before the package transfers began, which includes a
    // refused name, whose record path is empty. Otherwise the complete packages are recorded and
    // staging is left in place.
    if (ab_download_) pack_->SaveRecord(ab_download_->CompleteDownloads());
  } else {
    pack_->RemoveStaging();
  }
  UpdateCompleteValue(1, 1);
  co_await engine::WaitNextFrame();
}

}  // namespace mossbay
