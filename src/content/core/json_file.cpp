/*
 * Moves whole files between disk and strings for the JSON reader and writer templates, turning
 * each engine result into a plain answer plus a logged error. A read is capped at the reader's
 * size limit, and a write first makes sure the parent folder exists.
 */
#include "src/content/core/json_file.h"

#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/file_io.h"

namespace mossbay::json_file_detail {

namespace fs = std::filesystem;

std::optional<std::string> ReadText(const std::string& fileName) {
  engine::ReadFileResult read = engine::ReadFileBounded(fileName, JsonFileReader::kMaxFileBytes);
  if (read.ok()) return std::move(read.bytes);
  // A missing file is an ordinary answer (not installed yet); anything else is worth a line.
  if (read.error != engine::ReadFileError::Missing) {
    LogError("Cannot read " + fileName + (read.detail.empty() ? "" : ": " + read.detail));
  }
  return std::nullopt;
}

bool WriteText(const std::string& fileName, std::string_view text) {
  const fs::path file(fileName);
  std::error_code ec;
  // A bare file name such as "a.json" has no parent folder, so nothing is created and ec stays
  // clear.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) {
    LogError("Cannot create the folder of " + fileName + ": " + ec.message());
    return false;
  }
  std::string error;
  if (!engine::WriteFileAtomic(file, text, &error)) {
    LogError("Cannot write " + fileName + ": " + error);
    return false;
  }
  return true;
}

void LogError(std::string_view message) {
  engine::Log::Error(message);
}

}  // namespace mossbay::json_file_detail
