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
bool WriteFileAtomic(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                     std::string* error = nullptr);
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes,
                     std::string* error = nullptr);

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
