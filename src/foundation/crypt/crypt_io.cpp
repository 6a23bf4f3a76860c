/*
 * Wraps POSIX file descriptors for the crypt code: reads that retry when a signal interrupts them,
 * and an output that takes its final name only on commit. A writer constructs the output, checks
 * is_open, calls Write as often as needed and then Commit. Without a successful Commit,
 * destruction removes the temporary file. Failures come back as -1 or false and are not logged
 * here.
 */
#include "src/foundation/crypt/crypt_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace mossbay::crypt_detail {
namespace fs = std::filesystem;

InputFile::InputFile(const fs::path& path) {
  do {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ >= 0) {
    struct stat st {};
    // Directories open fine but cannot be read as input.
    if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
      ::close(fd_);
      fd_ = -1;
    }
  }
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

long InputFile::Read(void* data, std::size_t size) {
  for (;;) {
    ssize_t n = ::read(fd_, data, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR) return -1;
  }
}

long InputFile::ReadFull(void* data, std::size_t size) {
  // A result below `size` means the file ended early; bytes already read are not reported when a
  // later read fails.
  std::size_t total = 0;
  auto* p = static_cast<char*>(data);
  while (total < size) {
    long n = Read(p + total, size - total);
    if (n < 0) return -1;
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
  }
  return static_cast<long>(total);
}

std::int64_t InputFile::Size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

AtomicOutputFile::AtomicOutputFile(const fs::path& target) : target_(target) {
  static std::atomic<unsigned> counter{0};
  fs::path folder = target.parent_path();
  // For target "a.bin" in process 812 the first name tried could be ".a.bin.812-0.part". It sits
  // in the target's own folder, so the rename needs no copy between file systems.
  std::string name = "." + target.filename().string() + "." + std::to_string(::getpid()) + "-";
  // A leftover from an earlier run may hold a candidate name; O_EXCL moves on past it.
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = folder / (name + std::to_string(counter.fetch_add(1)) + ".part");
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST && errno != EINTR) break;
  }
  if (fd_ < 0) temp_.clear();  // never remove a file this object did not create
}

AtomicOutputFile::~AtomicOutputFile() {
  if (!committed_) Discard();
}

bool AtomicOutputFile::Write(const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  // write may accept only part of the data, so the loop moves on by what was taken.
  while (size > 0) {
    ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool AtomicOutputFile::Commit() {
  if (fd_ < 0) return false;
  int rc = ::close(fd_);
  // Cleared before `rc` is checked, so that Discard cannot close the descriptor a second time.
  fd_ = -1;
  if (rc != 0) return false;
  std::error_code ec;
  fs::rename(temp_, target_, ec);
  // `committed_` stays false here, so the destructor still removes the temporary file.
  if (ec) return false;
  committed_ = true;
  return true;
}

void AtomicOutputFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    std::error_code ec;
    fs::remove(temp_, ec);
  }
}

bool SameExistingFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (!fs::exists(a, ec) || !fs::exists(b, ec)) return false;
  // Compares the files themselves, so two spellings of a path or a link to the file also match.
  bool same = fs::equivalent(a, b, ec);
  return !ec && same;
}

}  // namespace mossbay::crypt_detail
