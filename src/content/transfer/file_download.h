// A single-file download that callers poll once per frame: URL + FileName into RootPath.
// The sizes and flags are written on the HTTP client's threads and read on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "src/content/transfer/http_asy_download.h"

namespace mossbay {

class FileDownload {
 public:
  // Not started: IsDone false, ErrorCode None, sizes 0.
  FileDownload(std::string url, std::string rootPath, std::string fileName);
  // Aborts a transfer still running.
  ~FileDownload();
  FileDownload(const FileDownload&) = delete;
  FileDownload& operator=(const FileDownload&) = delete;

  // Clears the sizes, then Download(FileName()).
  void Start();
  // Starts a new transfer of URL + fileName into RootPath; flags and sizes are left as they
  // are. Always true.
  bool Download(const std::string& fileName);
  // Replaces the three strings and clears IsDone, ErrorCode and the sizes.
  void Reset(std::string url, std::string rootPath, std::string fileName);
  void Cancel();
  void Abort();

  const std::string& URL() const { return url_; }
  const std::string& RootPath() const { return rootPath_; }
  const std::string& FileName() const { return fileName_; }
  // True exactly once per started transfer has ended, after success or failure.
  bool IsDone() const;
  bool IsFailed() const { return ErrorCode() != HttpAsyDownload::emErrorCode::None; }
  HttpAsyDownload::emErrorCode ErrorCode() const;
  std::int64_t CompletedSize() const;
  std::int64_t TotalSize() const;

 private:
  struct Tracking;
  std::string url_;
  std::string rootPath_;
  std::string fileName_;
  std::shared_ptr<Tracking> tracking_;
  std::unique_ptr<HttpAsyDownload> download_;
};

}  // namespace mossbay
