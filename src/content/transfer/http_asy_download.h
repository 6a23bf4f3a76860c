// One resumable HTTP file transfer: URL + LocalName into Root/LocalName, through a partial
// file next to the destination that survives a failed attempt and is resumed by the next one
// (If-Modified-Since, then a byte range). Runs on the HTTP client's threads; the main thread
// starts, cancels or aborts it and polls IsDone, ErrorCode and the sizes.
//
//   HttpAsyDownload d("https://cdn.example/game001/");
//   d.Start(root, "AssetBundle", 0, nullptr, nullptr);
//   ... each frame: if (d.IsDone()) use d.ErrorCode();
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "engine/assets/package_manifest.h"

namespace mossbay {

class HttpAsyDownload {
 public:
  enum class emErrorCode : std::int32_t {
    None = 0,
    Cancel = 1,
    NoResponse = 2,
    DownloadError = 3,
    TimeOut = 4,
    Abort = 5,
    NotFound = 6,
    UnmatchedLength = 7,
  };
  // Milliseconds allowed for each answer to arrive, and for a body that stops moving.
  static constexpr int TIMEOUT_TIME = 240000;
  // Announced sizes above this are refused before anything is written.
  static constexpr std::int64_t MAX_FILE_LENGTH = std::int64_t{4} << 30;

  // Raised on the client's thread, under the transfer's lock: after each block written with its
  // size, and once with 0 at the end of a complete body. Record values only.
  using NotifyCallback = std::function<void(HttpAsyDownload& download, std::int64_t bytes)>;
  // Raised (same thread rules) when the transfer fails.
  using ErrorCallback = std::function<void(HttpAsyDownload& download)>;

  explicit HttpAsyDownload(std::string url);
  // Aborts a running transfer (keeping its partial file resumable) without raising callbacks.
  ~HttpAsyDownload();
  HttpAsyDownload(const HttpAsyDownload&) = delete;
  HttpAsyDownload& operator=(const HttpAsyDownload&) = delete;

  // Aborts a running transfer, then fetches URL + localName into root/localName; returns at
  // once. `localName` passes the checked join under `root`; a refused name fails the transfer
  // with DownloadError before anything is sent. targetLength 0 disables the size check.
  void Start(const std::string& root, const std::string& localName, std::int64_t targetLength,
             NotifyCallback notify, ErrorCallback error);
  // Stops after the current block, as Cancel, keeping the partial file for a resume.
  void Cancel();
  // Ends a running transfer at once as Abort.
  void Abort();

  const std::string& URL() const { return url_; }
  const std::string& Root() const;
  const std::string& LocalName() const;
  // Root joined with LocalName by the checked join; "" when either is empty or refused.
  std::string FullName() const;
  bool IsDone() const;
  emErrorCode ErrorCode() const;
  // Total announced size (resumed bytes included); 0 until the answer.
  std::int64_t Length() const;
  // Bytes received by this transfer, not counting resumed ones.
  std::int64_t CompletedLength() const;
  std::int64_t TargetLength() const;

  // From the next Start on, the bytes are hashed as they reach the file (bytes resumed from an
  // earlier attempt are read once), so the caller need not read the file again. Off by default.
  void SetContentHashing(bool on);
  // The hash of the file the last transfer placed, when hashing was on and it succeeded (ready
  // soon after IsDone, on any thread); otherwise no result (not valid()).
  std::shared_future<engine::PackageHash> ContentHash() const;

  // Shortens TIMEOUT_TIME for this transfer; tests only.
  void SetTimeoutForTests(int milliseconds);

  // "None", "Cancel", ... "UnmatchedLength".
  static const char* ErrorCodeName(emErrorCode code);

 private:
  struct Core;
  std::string url_;
  std::shared_ptr<Core> core_;
};

}  // namespace mossbay
