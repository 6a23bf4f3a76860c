/*
 * Turns a path or URL into bytes or text for the file helpers, reporting trouble through the log
 * and an empty string rather than an error value. ReadAllBytes sends text containing "://" to the
 * web reader and anything else through the folder check and a size-bounded read. An empty file and
 * a failed read therefore look the same to the caller.
 */
#include "src/bridge/platform/file_bytes.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/net/web_request.h"
#include "engine/storage/checked_path.h"
#include "engine/storage/file_io.h"
#include "engine/storage/folders.h"
#include "src/bridge/platform/action_params.h"
#include "src/bridge/platform/app_folder_path.h"
#include "src/bridge/platform/qz_utils_files.h"
#include "src/foundation/core/text_case.h"

namespace mossbay::bridge_detail {

namespace {

std::string ReadUrl(std::string_view url) {
  // Other schemes (file, jar...) would read local files past the folder check.
  const std::string scheme = AsciiLower(url.substr(0, url.find(':')));
  if (scheme != "http" && scheme != "https") {
    engine::Log::Error("ReadFileAllText: refused URL \"" + std::string(url) +
                       "\": only http and https are read");
    return {};
  }
  auto request = std::make_shared<engine::WebRequest>(std::string(url));
  request->Send();
  // The caller is held here until the request ends or the time limit passes; on a timeout the
  // request is aborted before it is dropped.
  if (!request->Wait(QZUtils::kUrlReadTimeoutSeconds)) {
    request->Abort();
    return {};  // timed out, silently
  }
  // An error answer's body is not the file's content.
  if (request->HasError()) {
    engine::Log::Warning("ReadFileAllText: " + std::string(url) + ": " + request->Error());
    return {};
  }
  return request->Body();
}

}  // namespace

std::string ReadAllBytes(std::string_view fullPath) {
  // Must come before the folder check, which would refuse a URL as a path outside the folders.
  if (fullPath.find("://") != std::string_view::npos) return ReadUrl(fullPath);

  const std::optional<std::filesystem::path> path =
      ConfineToAppFolders("ReadFileAllText", fullPath);
  if (!path) return {};
  engine::ReadFileResult read = engine::ReadFileBounded(*path, QZUtils::kMaxReadFileBytes);
  switch (read.error) {
    case engine::ReadFileError::None:
      // bytes is a member of read, so a plain return would copy the whole content; the move avoids
      // that.
      return std::move(read.bytes);
    case engine::ReadFileError::Missing:
    case engine::ReadFileError::NotAFile:
      engine::Log::Error("File not exist at: " + std::string(fullPath));
      return {};
    case engine::ReadFileError::TooLarge:
      engine::Log::Error("ReadFileAllText: file too large: " + std::string(fullPath));
      return {};
    case engine::ReadFileError::ReadFailed:
      engine::Log::Error("ReadFileAllText: read failed: " + std::string(fullPath) + ": " +
                         read.detail);
      return {};
  }
  // Reached only by an error value with no case above.
  return {};
}

// Takes a path relative to the shipped assets, unlike ReadAllBytes, which wants a full one.
std::string ShippedAssetPath(std::string_view operation, std::string_view path) {
  const engine::CheckedPath checked = engine::CheckedJoin(engine::Folders::ShippedAssets(), path);
  if (!checked) {
    engine::Log::Error(std::string(operation) + ": refused path \"" + std::string(path) +
                       "\": " + checked.reason());
    return {};
  }
  return checked.path.string();
}

}  // namespace mossbay::bridge_detail
