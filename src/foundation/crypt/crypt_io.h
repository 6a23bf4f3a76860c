// Private file helpers of CryptUtils: a read-only input, and an output written under a
// temporary name beside its target and renamed into place only on success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace mossbay::crypt_detail {

// Chunk size for streamed reads and writes.
inline constexpr std::size_t kIoChunk = std::size_t{1} << 20;

class InputFile {
 public:
  explicit InputFile(const std::filesystem::path& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  // Reads up to `size` bytes; 0 at the end; -1 on a read error.
  long Read(void* data, std::size_t size);
  // Reads until `size` bytes or the end; -1 on a read error.
  long ReadFull(void* data, std::size_t size);
  // Length of a regular file, -1 otherwise.
  std::int64_t Size() const;

 private:
  int fd_ = -1;
};

class AtomicOutputFile {
 public:
  explicit AtomicOutputFile(const std::filesystem::path& target);
  // Removes the temporary file unless Commit succeeded.
  ~AtomicOutputFile();
  AtomicOutputFile(const AtomicOutputFile&) = delete;
  AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  bool Write(const void* data, std::size_t size);
  // Closes the temporary file and renames it over the target.
  bool Commit();

 private:
  void Discard();

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  bool committed_ = false;
};

// True when both paths exist and name the same file.
bool SameExistingFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace mossbay::crypt_detail
