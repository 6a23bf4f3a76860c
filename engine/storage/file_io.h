// Whole-file reads and atomic whole-file writes. Safe on any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Writes `bytes` to a temporary file in the same folder, flushes it to disk and renames it over
// `file`, so readers see either the old content or the new, never a part. On failure nothing
// new is left behind and the old file is untouched; `error` (if given) says why. The folder must
// exist.
// Synced: the new content is on disk when this returns. Deferred: the same atomic replace,
// left to the system to write back; for files that can be made again (copies of shipped
// content), whose writer calls SyncFileSystem once before it records them as complete.
enum class WriteDurability { Synced, Deferred };

bool WriteFileAtomic(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                     std::string* error = nullptr,
                     WriteDurability durability = WriteDurability::Synced);
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes,
                     std::string* error = nullptr,
                     WriteDurability durability = WriteDurability::Synced);

// Copies `source` over `dest` the same atomic way, by the kernel's file copy; false with `error`
// (if given) when the source cannot be read, is not a regular file, or is larger than maxBytes.
bool CopyFileAtomic(const std::filesystem::path& source, const std::filesystem::path& dest,
                    std::uint64_t maxBytes, std::string* error = nullptr,
                    WriteDurability durability = WriteDurability::Synced);

// Writes back everything pending on the file system that holds `path`; false when it could not.
bool SyncFileSystem(const std::filesystem::path& path);

enum class ReadFileError { None, Missing, NotAFile, TooLarge, ReadFailed };

struct ReadFileResult {
  std::string bytes;
  ReadFileError error = ReadFileError::None;
  std::string detail;  // the system's reason, when there is one
  bool ok() const { return error == ReadFileError::None; }
};

// The whole file, refusing one larger than `maxBytes`: checked before reading and again while
// reading, since the file may grow meanwhile.
ReadFileResult ReadFileBounded(const std::filesystem::path& file, std::uint64_t maxBytes);

// The whole file, or nothing when it cannot be opened or read (missing, a folder...).
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& file);

}  // namespace engine
