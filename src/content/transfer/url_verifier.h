// Chooses the base address of a download from a group of addresses, on a short worker thread.
// No address is probed: the first one is taken. The main thread polls IsDone before URL.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace mossbay {

class URLVerifier {
 public:
  explicit URLVerifier(std::vector<std::string> urlGroup);
  // Waits for the worker.
  ~URLVerifier();
  URLVerifier(const URLVerifier&) = delete;
  URLVerifier& operator=(const URLVerifier&) = delete;

  // An empty group is done at once with no address; otherwise starts the worker unless one
  // exists.
  void Start();
  // Stops the worker, sets IsDone and clears URL.
  void Abort();

  bool IsDone() const { return isDone_; }
  // The chosen address; none before the choice or without any.
  std::optional<std::string> URL() const;

 private:
  void Choose();

  std::vector<std::string> url_group_;
  std::atomic<bool> isDone_{false};
  std::atomic<bool> aborted_{false};
  mutable std::mutex mutex_;
  std::optional<std::string> url_;
  std::thread thread_;
};

}  // namespace mossbay
