/*
 * Keeps the bytes of one transfer in a partial file and renames it over the destination once
 * complete. The constructor takes over an earlier partial file or creates an empty one; then come
 * an optional Restart, an optional StartHash, the Writes, and finally Complete or Fail. All of
 * them rely on dataLength_, the count of data bytes without the trailer: appended bytes, the hash
 * and the trailer's position follow from it. A failed open is logged, not thrown, so a constructed
 * object may have no file; Write then returns false.
 */
#include "src/content/transfer/download_content.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/core/log.h"

namespace mossbay {

namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;
// The tick count at 1970-01-01 00:00:00, which joins the Unix scale to the one starting in year 1.
constexpr std::int64_t kTicksAtUnixEpoch = 621'355'968'000'000'000;

std::string ErrnoText() {
  return std::strerror(errno);
}

// write may take fewer bytes than offered, so the loop continues after the part taken and retries
// when a signal interrupts it. On false, some of the bytes may already be in the file.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The trailer's 32 digits as ticks, or an explanation.
bool ParseTicks(std::string_view digits, std::int64_t& ticks, std::string& error) {
  // from_chars would accept a leading minus, so the digits are checked first. Zero padding does
  // not affect the parsed value.
  for (char c : digits) {
    if (c < '0' || c > '9') {
      error = "the trailer is not a decimal number";
      return false;
    }
  }
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), ticks);
  if (ec != std::errc() || end != digits.data() + digits.size()) {
    error = "the trailer's number is out of range";
    return false;
  }
  return true;
}

}  // namespace

// Unix second 0 at an offset of 60 minutes gives 3600 * 10,000,000 + 621,355,968,000,000,000 =
// 621,356,004,000,000,000.
std::int64_t LocalTicksFromUnixSeconds(std::int64_t unixSeconds, int utcOffsetMinutes) {
  return (unixSeconds + std::int64_t{utcOffsetMinutes} * 60) * kTicksPerSecond + kTicksAtUnixEpoch;
}

// Returns the original second only when given the offset used for the forward conversion;
// fractions of a second are cut off.
std::int64_t UnixSecondsFromLocalTicks(std::int64_t ticks, int utcOffsetMinutes) {
  return (ticks - kTicksAtUnixEpoch) / kTicksPerSecond - std::int64_t{utcOffsetMinutes} * 60;
}

DownloadContent::DownloadContent(std::filesystem::path fileFullName)
    : fileFullName_(std::move(fileFullName)),
      tempFileFullName_(fileFullName_.string() + TEMP_EXTENSION_NAME) {
  Open(true);
}

DownloadContent::~DownloadContent() {
  Close();
}

// If the old file cannot be taken over, it is deleted and an empty one is created, so a bad
// partial file costs a full download but does not block the transfer.
bool DownloadContent::Open(bool firstAttempt) {
  std::error_code ec;
  std::filesystem::create_directories(fileFullName_.parent_path(), ec);
  bool opened = false;
  if (!ec && std::filesystem::exists(tempFileFullName_, ec)) {
    engine::Log::Info("HttpAsyDownload - OpenFile - read old file\n" + tempFileFullName_.string());
    opened = OpenOld();
  } else if (!ec) {
    engine::Log::Info("HttpAsyDownload - OpenFile - create new file\n" +
                      tempFileFullName_.string());
    opened = CreateNew();
  } else {
    openError_ = ec.message();
  }
  if (opened) return true;

  engine::Log::Error("HttpAsyDownload - OpenFile:" + openError_ + "\n" +
                     tempFileFullName_.string() + "\n");
  Close();
  std::filesystem::remove(tempFileFullName_, ec);
  if (!firstAttempt) return false;
  return CreateNew();
}

bool DownloadContent::OpenOld() {
  fd_ = ::open(tempFileFullName_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) {
    openError_ = ErrnoText();
    return false;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    openError_ = ErrnoText();
    return false;
  }
  const std::int64_t size = st.st_size;
  lastTimeCompletedLength_ = size;
  // keep is the number of data bytes to retain. A file of 1032 bytes with a readable trailer keeps
  // 1000; one of 32 bytes or less holds no data, and one without a readable trailer has no time to
  // check its data against, so both keep 0.
  std::int64_t keep = 0;
  if (size > FILE_LAST_MODIFIED_SIZE) {
    char trailer[FILE_LAST_MODIFIED_SIZE];
    std::string error;
    std::int64_t ticks = 0;
    ssize_t n = ::pread(fd_, trailer, sizeof trailer, size - FILE_LAST_MODIFIED_SIZE);
    if (n != FILE_LAST_MODIFIED_SIZE) {
      error = n < 0 ? ErrnoText() : "the trailer could not be read";
    } else if (ParseTicks(std::string_view(trailer, sizeof trailer), ticks, error)) {
      lastModified_ = ticks;
      keep = size - FILE_LAST_MODIFIED_SIZE;
    }
    if (!error.empty()) engine::Log::Info("HttpAsyDownload - ReadLastModified: " + error + "\n");
  }
  if (keep == 0) lastModified_ = 0;
  // Cutting the trailer off and moving to the new end lets the next Write continue directly after
  // the old data.
  if (::ftruncate(fd_, keep) != 0 || ::lseek(fd_, keep, SEEK_SET) < 0) {
    openError_ = ErrnoText();
    return false;
  }
  lastTimeCompletedLength_ = keep;
  dataLength_ = keep;
  return true;
}

bool DownloadContent::CreateNew() {
  fd_ = ::open(tempFileFullName_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  lastTimeCompletedLength_ = 0;
  lastModified_ = 0;
  dataLength_ = 0;
  if (fd_ < 0) {
    openError_ = ErrnoText();
    return false;
  }
  return true;
}

void DownloadContent::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool DownloadContent::Restart(std::string* error) {
  // The open file holds exactly the data: an empty one needs no truncation, which on ext4 would
  // also make the close start writing the file out in this thread.
  const bool empty = dataLength_ == 0;
  lastTimeCompletedLength_ = 0;
  dataLength_ = 0;
  if (stream_) stream_->Reset();
  if (fd_ < 0 || empty) return true;  // a missing file is reported by the first write
  if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) < 0) {
    if (error) *error = ErrnoText();
    return false;
  }
  return true;
}

bool DownloadContent::StartHash(StreamHash& hash, std::string* error) {
  stream_ = &hash;
  stream_->Reset();
  if (dataLength_ == 0) return true;
  if (fd_ < 0) {
    if (error) *error = "the partial file is not open";
    return false;
  }
  // Reading with pread leaves the file position at the end, where Write appends. With 100,000
  // bytes of data the reads ask for 65,536 and then 34,464.
  std::string chunk(std::size_t{1} << 16, '\0');
  for (std::int64_t at = 0; at < dataLength_;) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::int64_t>(dataLength_ - at, chunk.size()));
    const ssize_t n = ::pread(fd_, chunk.data(), want, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (error) *error = n < 0 ? ErrnoText() : "the partial file is shorter than its data";
      return false;
    }
    stream_->Update(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
    at += n;
  }
  return true;
}

bool DownloadContent::Write(std::string_view bytes, std::string* error) {
  if (fd_ < 0) {
    if (error) *error = "the partial file is not open";
    return false;
  }
  if (!WriteAll(fd_, bytes.data(), bytes.size())) {
    if (error) *error = ErrnoText();
    return false;
  }
  // Length and hash advance only after the whole piece is written, so both describe the same
  // bytes.
  dataLength_ += static_cast<std::int64_t>(bytes.size());
  if (stream_) stream_->Update(bytes);
  return true;
}

// The file is closed before the rename. If the rename fails, a following Fail finds no open file
// and deletes the partial one, even when asked to keep it.
bool DownloadContent::Complete(std::string* error) {
  state_ = emState::Completed;
  Close();
  if (stream_) hash_ = stream_->Finish();
  std::error_code ec;
  // rename replaces an existing destination in one step, so readers never see it missing.
  std::filesystem::rename(tempFileFullName_, fileFullName_, ec);
  if (ec) {
    if (error) *error = ec.message();
    return false;
  }
  return true;
}

void DownloadContent::Fail(bool keep, std::int64_t ticks) {
  state_ = emState::Failed;
  if (keep && fd_ >= 0) {
    char trailer[FILE_LAST_MODIFIED_SIZE + 1];
    // Pads to exactly 32 digits, the length OpenOld looks for; the extra array byte holds the
    // terminator and is not written.
    std::snprintf(trailer, sizeof trailer, "%032lld", static_cast<long long>(ticks));
    bool written =
        ::pwrite(fd_, trailer, FILE_LAST_MODIFIED_SIZE, dataLength_) == FILE_LAST_MODIFIED_SIZE;
    Close();
    if (written) return;
  }
  // Reached when the data is not wanted or the trailer could not be written: without a trailer the
  // next attempt could not resume it.
  Close();
  std::error_code ec;
  std::filesystem::remove(tempFileFullName_, ec);
}

}  // namespace mossbay
