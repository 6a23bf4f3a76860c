/*
 * Reads whole files up to a size limit, and replaces files by filling a temporary neighbour and
 * renaming it over the target. Both ways of writing keep the same order: content, optional sync,
 * rename, optional folder sync. Syncing the content before the rename matters, because after a
 * crash the new name could otherwise point at incomplete data. Error codes are taken before any
 * cleanup call can overwrite errno.
 */
#include "engine/storage/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string ErrnoText(std::string_view what, const fs::path& p, int err) {
  return std::string(what) + " " + p.string() + ": " +
         std::error_code(err, std::generic_category()).message();
}

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Unique per process and call, so concurrent writers of one file never share a temporary.
fs::path TemporaryBeside(const fs::path& file) {
  // The first call in process 41 for "save.json" gives ".save.json.tmp.41.0".
  static std::atomic<std::uint64_t> counter{0};
  std::string name = "." + file.filename().string() + ".tmp." + std::to_string(::getpid()) + "." +
                     std::to_string(counter.fetch_add(1));
  // Staying in the same folder keeps the rename within one file system, which rename requires.
  return file.parent_path() / name;
}

bool WriteAll(int fd, const std::uint8_t* data, size_t size) {
  while (size > 0) {
    // A write may accept fewer bytes than asked, so the loop advances by what was taken. EINTR
    // means nothing was written yet, and the same range is tried again.
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable; some file systems cannot sync a folder, which is harmless.
void SyncFolder(const fs::path& folder) {
  // A bare file name has an empty parent path, which stands for the current folder.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool WriteFileAtomic(const fs::path& file, std::span<const std::uint8_t> bytes, std::string* error,
                     WriteDurability durability) {
  const bool synced = durability == WriteDurability::Synced;
  if (file.filename().empty()) {
    SetError(error, "no file name in " + file.string());
    return false;
  }
  fs::path temp;
  int fd = -1;
  // O_EXCL refuses a name already present, for instance one left by an earlier process with the
  // same id. Each retry takes the next counter value; other errors end the loop at once.
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temp = TemporaryBeside(file);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    SetError(error, ErrnoText("cannot create", temp, errno));
    return false;
  }

  // The error number arrives by value, so close and unlink cannot change what is reported.
  auto fail = [&](std::string_view what, const fs::path& p, int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    SetError(error, ErrnoText(what, p, err));
    return false;
  };

  if (!WriteAll(fd, bytes.data(), bytes.size())) return fail("cannot write", temp, errno);
  if (synced && ::fsync(fd) != 0) return fail("cannot flush", temp, errno);
  int closed = ::close(fd);
  // Cleared before the result is tested, so that fail does not close the descriptor a second time;
  // its number may already belong to another thread's file.
  fd = -1;
  if (closed != 0) return fail("cannot close", temp, errno);
  if (::rename(temp.c_str(), file.c_str()) != 0) return fail("cannot replace", file, errno);
  // The replacement has already happened, so a folder that cannot be synced does not turn the
  // result into a failure.
  if (synced) SyncFolder(file.parent_path());
  return true;
}

bool WriteFileAtomic(const fs::path& file, std::string_view bytes, std::string* error,
                     WriteDurability durability) {
  return WriteFileAtomic(
      file, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), error,
      durability);
}

bool CopyFileAtomic(const fs::path& source, const fs::path& dest, std::uint64_t maxBytes,
                    std::string* error, WriteDurability durability) {
  std::error_code ec;
  // Follows links, so a link to a regular file is accepted and its target's content copied.
  const fs::file_status st = fs::status(source, ec);
  if (!fs::exists(st)) {
    SetError(error, "File not found: " + source.string());
    return false;
  }
  if (!fs::is_regular_file(st)) {
    SetError(error, "Not a file: " + source.string());
    return false;
  }
  const std::uintmax_t size = fs::file_size(source, ec);
  // A file of exactly maxBytes is still accepted.
  if (ec || size > maxBytes) {
    SetError(error, ec ? ErrnoText("cannot read", source, ec.value())
                       : "larger than " + std::to_string(maxBytes) + " bytes: " + source.string());
    return false;
  }
  if (dest.filename().empty()) {
    SetError(error, "no file name in " + dest.string());
    return false;
  }
  const fs::path temp = TemporaryBeside(dest);
  if (!fs::copy_file(source, temp, fs::copy_options::overwrite_existing, ec)) {
    fs::remove(temp, ec);
    SetError(error, "cannot copy " + source.string() + " to " + temp.string());
    return false;
  }
  if (durability == WriteDurability::Synced) {
    // fsync acts on the file, not on the descriptor that wrote it, so reopening it read-only is
    // enough to flush the copy.
    int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!synced) {
      fs::remove(temp, ec);
      SetError(error, "cannot flush " + temp.string());
      return false;
    }
  }
  if (::rename(temp.c_str(), dest.c_str()) != 0) {
    // Saved first because fs::remove may change errno.
    const int err = errno;
    fs::remove(temp, ec);
    SetError(error, ErrnoText("cannot replace", dest, err));
    return false;
  }
  if (durability == WriteDurability::Synced) SyncFolder(dest.parent_path());
  return true;
}

bool SyncFileSystem(const fs::path& path) {
  int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Any file or folder will do as the handle; syncfs covers the whole file system that holds it.
  const bool ok = ::syncfs(fd) == 0;
  ::close(fd);
  return ok;
}

ReadFileResult ReadFileBounded(const fs::path& file, std::uint64_t maxBytes) {
  ReadFileResult r;
  // Clears what was read so far, so a failed result never carries partial content. An err of 0
  // leaves detail empty.
  auto fail = [&](ReadFileError e, int err) {
    r.bytes.clear();
    r.error = e;
    if (err) r.detail = std::error_code(err, std::generic_category()).message();
    return r;
  };
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return fail(errno == ENOENT ? ReadFileError::Missing : ReadFileError::ReadFailed, errno);
  struct stat st {};
  // Asks the open descriptor rather than the path, so the checks apply to the very file being read
  // even if the name is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(ReadFileError::NotAFile, 0);
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return fail(ReadFileError::TooLarge, 0);
  }
  r.bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[64 * 1024];
  // Reads to the end of the file instead of trusting st_size, which is only a hint for the
  // reservation; files under /proc, for example, report 0 yet have content.
  while (true) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return fail(ReadFileError::ReadFailed, err);
    }
    if (n == 0) break;
    r.bytes.append(buffer, static_cast<size_t>(n));
    // Tested after each chunk, so the excess held is at most one buffer of 64 KiB.
    if (r.bytes.size() > maxBytes) {
      ::close(fd);
      return fail(ReadFileError::TooLarge, 0);
    }
  }
  ::close(fd);
  return r;
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const fs::path& file) {
  // No size exceeds UINT64_MAX, so the limit never applies here.
  ReadFileResult r = ReadFileBounded(file, UINT64_MAX);
  if (!r.ok()) return std::nullopt;
  return std::vector<std::uint8_t>(r.bytes.begin(), r.bytes.end());
}

}  // namespace engine
