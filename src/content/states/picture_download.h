// One catalogue picture fetched over HTTP into its file, polled once per frame. The answer is
// kept in memory (bounded), checked to be whole and to be a picture within the bounds, and only
// then written in place atomically: a failed download leaves no file behind and reports failure.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class HttpTransfer;
}

namespace mossbay {

class PictureDownload {
 public:
  // Will fetch `baseUrl` + `fileName` into `file` (already made by the checked join).
  PictureDownload(std::string baseUrl, std::string fileName, std::filesystem::path file);
  // Aborts a transfer still in flight; the file is then left as it was.
  ~PictureDownload();
  PictureDownload(const PictureDownload&) = delete;
  PictureDownload& operator=(const PictureDownload&) = delete;

  // Begins the transfer through the process-wide HTTP client. Main thread.
  void Start();

  // Main thread, any time after Start.
  bool IsDone() const;
  // Valid once done: true when the picture is in its file.
  bool Succeeded() const;
  // Valid once done: why it failed; empty on success.
  std::string Error() const;

  const std::string& url() const { return baseUrl_; }
  const std::string& fileName() const { return fileName_; }

  // A transfer taking longer than this fails.
  static constexpr double kTimeoutSeconds = 240;

 private:
  struct State;
  std::string baseUrl_;
  std::string fileName_;
  std::filesystem::path file_;
  std::shared_ptr<State> state_;
  std::shared_ptr<engine::HttpTransfer> transfer_;
};

}  // namespace mossbay
