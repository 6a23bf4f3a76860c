// Text reads, the app's folders and numbered file names of QZUtils.
#include "src/bridge/platform/qz_utils_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/checked_path.h"
#include "engine/storage/folders.h"
#include "src/bridge/platform/app_folder_path.h"
#include "src/bridge/platform/file_bytes.h"
#include "src/bridge/platform/file_text_decoding.h"
#include "src/bridge/qz_utils.h"

namespace mossbay::QZUtils {

namespace {

// Longer zero padding than this is refused by the platform's number formatting as well.
constexpr int kMaxMinDigits = 99;
// More names than this in one list is a caller's mistake, not a sprite sequence.
constexpr std::int64_t kMaxFileListCount = 100000;

// Keeps two forms of the folder: `dir` is the checked path that gets created, while the returned
// text is put together from the root's text and the caller's `folder`. `operation` only names the
// public function in log lines.
std::optional<std::string> PersistentFolder(std::string_view operation, std::string_view folder) {
  const std::filesystem::path root = engine::Folders::PersistentData();
  if (root.empty()) {
    engine::Log::Error(std::string(operation) + ": the persistent-data folder is not set");
    return std::nullopt;
  }
  std::filesystem::path dir = root;
  // An empty `folder` means the root itself and needs no join; the result is then the root's text
  // with a trailing "/".
  if (!folder.empty()) {
    const engine::CheckedPath checked = engine::CheckedJoin(root, folder);
    if (!checked) {
      engine::Log::Error(std::string(operation) + ": refused folder \"" + std::string(folder) +
                         "\": " + checked.reason());
      return std::nullopt;
    }
    dir = checked.path;
  }
  std::error_code ec;
  // Missing parents are created too, and a folder that already exists is not an error, so repeated
  // calls succeed.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    engine::Log::Error(std::string(operation) + ": cannot create " + dir.string() + ": " +
                       ec.message());
    return std::nullopt;
  }
  // The caller's own spelling after the root, as the scripts build names onto it.
  std::string out = bridge_detail::RootText(root);
  // A root text of "/" already ends in the separator, so "save" gives "/save" and not "//save";
  // "/data/app" gives "/data/app/save".
  if (out != "/") out += '/';
  out += folder;
  return out;
}

}  // namespace

std::string ReadFileAllText(std::string_view fullPath) {
  return ReadFileAllText(fullPath, TextEncoding::Utf8);
}

std::string ReadFileAllText(std::string_view fullPath, TextEncoding encoding) {
  return bridge_detail::DecodeFileText(bridge_detail::ReadAllBytes(fullPath), encoding);
}

std::string ReadStreamingAssetsFileAllText(std::string_view path) {
  const std::string full = bridge_detail::ShippedAssetPath("ReadStreamingAssetsFileAllText", path);
  // An empty path means there is nothing to read, so the general reader is not called with it.
  if (full.empty()) return {};
  return ReadFileAllText(full, TextEncoding::Utf8);
}

std::optional<std::string> GetWritableFolderPath(std::string_view folder) {
  return PersistentFolder("GetWritableFolderPath", folder);
}

std::optional<std::string> GetCachesFolderPath(std::string_view folder) {
  // The same folder as GetWritableFolderPath gives for the same argument; only the name in log
  // lines differs.
  return PersistentFolder("GetCachesFolderPath", folder);
}

std::optional<std::string> GetTemporaryFolderPath() {
  std::optional<std::string> path = CallAction_Retstr(ACTION_RETSTR_TEMPORARY_PATH);
  // An empty answer is left alone because a slash added to it would name the filesystem root.
  if (path && !path->empty() && path->back() != '/') *path += '/';
  return path;
}

// The sign stands outside the padding and does not count toward the width: -7 with minDigits 3
// gives "-007". Longer numbers are not cut, so 1234 stays "1234".
std::string CreateFileName(std::string_view path, int no, std::string_view suffix, int minDigits) {
  // Widened first: the magnitude of INT_MIN does not fit an int.
  const std::int64_t value = no;
  std::string digits = std::to_string(value < 0 ? -value : value);
  // Clamped before the cast, since a negative minDigits would turn into a huge unsigned width.
  const std::size_t width = static_cast<std::size_t>(std::clamp(minDigits, 0, kMaxMinDigits));
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  std::string out(path);
  if (value < 0) out += '-';
  out += digits;
  out += suffix;
  return out;
}

BetterList<std::string> CreateFileList(std::string_view path, int count, std::string_view suffix,
                                       int startNo, int minDigits) {
  BetterList<std::string> list;
  // `count` is the last number, not the number of names: count 5 from startNo 3 gives 3 names. The
  // subtraction is done in 64 bits because INT_MAX minus a negative start overflows an int.
  const std::int64_t entries = std::int64_t{count} - startNo + 1;
  if (entries <= 0) return list;
  // An oversized request gives an empty list, not a shortened one.
  if (entries > kMaxFileListCount) {
    engine::Log::Error("CreateFileList: refused a list of " + std::to_string(entries) + " names");
    return list;
  }
  list.Reserve(static_cast<std::int32_t>(entries));
  // 64-bit counter: count may be INT_MAX.
  for (std::int64_t no = startNo; no <= count; ++no) {
    // The narrowing loses nothing, as `no` stays between two int values.
    list.Add(CreateFileName(path, static_cast<int>(no), suffix, minDigits));
  }
  return list;
}

}  // namespace mossbay::QZUtils
