// The partial file of one transfer: the destination path + ".download", holding the bytes
// received so far and, after a failed transfer, a 32-digit trailer with the answer's
// last-modified time so a later attempt can resume. Not thread-safe: its transfer guards it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "src/content/transfer/stream_hash.h"

namespace mossbay {

// 100-nanosecond intervals since 0001-01-01 00:00:00 (the trailer's unit) for Unix seconds,
// in local time `utcOffsetMinutes` away from UTC.
std::int64_t LocalTicksFromUnixSeconds(std::int64_t unixSeconds, int utcOffsetMinutes);
std::int64_t UnixSecondsFromLocalTicks(std::int64_t ticks, int utcOffsetMinutes);

class DownloadContent {
 public:
  static constexpr int FILE_LAST_MODIFIED_SIZE = 32;  // trailer bytes
  static constexpr int BUFFER_SIZE = 1024;            // bytes per progress block
  static constexpr const char* TEMP_EXTENSION_NAME = ".download";

  enum class emState { Downloading = 0, Canceling = 1, Completed = 2, Failed = 3 };

  // Opens the partial file of `fileFullName` (creating its folder), taking over resumable data
  // when a readable trailer is found; otherwise the partial file starts empty.
  explicit DownloadContent(std::filesystem::path fileFullName);
  // Closes the file as it is (no trailer).
  ~DownloadContent();
  DownloadContent(const DownloadContent&) = delete;
  DownloadContent& operator=(const DownloadContent&) = delete;

  emState State() const { return state_; }
  void SetState(emState state) { state_ = state; }
  const std::filesystem::path& FileFullName() const { return fileFullName_; }
  const std::filesystem::path& TempFileFullName() const { return tempFileFullName_; }
  bool IsOpen() const { return fd_ >= 0; }
  // Data bytes in the file when the transfer started.
  std::int64_t LastTimeCompletedLength() const { return lastTimeCompletedLength_; }
  // Ticks of the stored last-modified time; 0 (the minimum date) when there was none.
  std::int64_t LastModified() const { return lastModified_; }
  // Data bytes in the file now.
  std::int64_t DataLength() const { return dataLength_; }

  // Drops the data: a full answer replaces what was resumed.
  bool Restart(std::string* error);
  // From now on every written byte also goes to `hash` (reset here), which must outlive this
  // file; the data already in the file (a resumed start) is read and handed over once here.
  bool StartHash(StreamHash& hash, std::string* error);
  // Appends and hands the bytes to the system before returning.
  bool Write(std::string_view bytes, std::string* error);
  // Closes the file and renames it over the destination.
  bool Complete(std::string* error);
  // After Complete with hashing started: the hash of the whole file, ready once taken;
  // otherwise no result.
  const StreamHash::Result& Hash() const { return hash_; }
  // Closes the file: kept with a trailer of `ticks` when `keep`, deleted otherwise.
  void Fail(bool keep, std::int64_t ticks);

 private:
  bool Open(bool firstAttempt);
  bool OpenOld();
  bool CreateNew();
  void Close();

  std::filesystem::path fileFullName_;
  std::filesystem::path tempFileFullName_;
  emState state_ = emState::Downloading;
  int fd_ = -1;
  std::int64_t lastTimeCompletedLength_ = 0;
  std::int64_t lastModified_ = 0;
  std::int64_t dataLength_ = 0;
  std::string openError_;
  StreamHash* stream_ = nullptr;
  StreamHash::Result hash_;
};

}  // namespace mossbay
