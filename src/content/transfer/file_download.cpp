/*
 * Wraps one HttpAsyDownload at a time and mirrors its progress into atomics that can be polled
 * without a lock. Download replaces the previous transfer and installs two callbacks that copy
 * sizes, error code and done flag into the shared Tracking. The getters read only that copy, so
 * they also work before the first Start.
 */
#include "src/content/transfer/file_download.h"

#include <atomic>

#include "engine/core/log.h"

namespace mossbay {

// Shared with the transfer's callbacks, so they stay valid whatever is destroyed first.
struct FileDownload::Tracking {
  std::atomic<bool> isDone{false};
  std::atomic<HttpAsyDownload::emErrorCode> errorCode{HttpAsyDownload::emErrorCode::None};
  std::atomic<std::int64_t> completedSize{0};
  std::atomic<std::int64_t> totalSize{0};

  void Clear() {
    errorCode = HttpAsyDownload::emErrorCode::None;
    isDone = false;
    completedSize = 0;
    totalSize = 0;
  }
};

FileDownload::FileDownload(std::string url, std::string rootPath, std::string fileName)
    : url_(std::move(url)),
      rootPath_(std::move(rootPath)),
      fileName_(std::move(fileName)),
      tracking_(std::make_shared<Tracking>()) {}

FileDownload::~FileDownload() = default;

void FileDownload::Start() {
  tracking_->completedSize = 0;
  tracking_->totalSize = 0;
  Download(fileName_);
}

bool FileDownload::Download(const std::string& fileName) {
  // The old transfer goes first: its destructor clears its callbacks, so its abort cannot set the
  // done flag or error code that the new transfer will use.
  download_.reset();  // aborts a transfer still running
  download_ = std::make_unique<HttpAsyDownload>(url_);
  std::shared_ptr<Tracking> tracking = tracking_;
  // The target length 0 turns off the check for a file shorter than expected.
  download_->Start(
      rootPath_, fileName, 0,
      [tracking](HttpAsyDownload& d, std::int64_t) {
        tracking->completedSize = d.CompletedLength();
        tracking->totalSize = d.Length();
        // The code before the flag: pollers read IsDone first.
        if (d.IsDone()) tracking->errorCode = d.ErrorCode();
        // Copied on each progress call, so a flag left true by an earlier transfer drops to false
        // with the first block of the new one.
        tracking->isDone = d.IsDone();
      },
      [tracking](HttpAsyDownload& d) {
        tracking->errorCode = d.ErrorCode();
        tracking->isDone = true;
      });
  engine::Log::Info("<color=blue>FILE</color>:\n" + url_ + fileName + " \n=>\n" + rootPath_ +
                    fileName);
  return true;
}

// Does not stop a running transfer, which keeps its own copies of the strings and goes on
// reporting into the cleared tracking.
void FileDownload::Reset(std::string url, std::string rootPath, std::string fileName) {
  url_ = std::move(url);
  rootPath_ = std::move(rootPath);
  fileName_ = std::move(fileName);
  tracking_->Clear();
}

void FileDownload::Cancel() {
  if (download_) download_->Cancel();
}

void FileDownload::Abort() {
  if (download_) download_->Abort();
}

bool FileDownload::IsDone() const {
  return tracking_->isDone;
}

HttpAsyDownload::emErrorCode FileDownload::ErrorCode() const {
  return tracking_->errorCode;
}

std::int64_t FileDownload::CompletedSize() const {
  return tracking_->completedSize;
}

std::int64_t FileDownload::TotalSize() const {
  return tracking_->totalSize;
}

}  // namespace mossbay
