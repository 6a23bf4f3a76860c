// File helpers of QZUtils: whole-text reads (local, shipped assets, URLs), property lists from
// the shipped assets with key-path lookups, the app's writable folders, numbered file names and
// a recursive listing aware of ".meta" companions. Main thread only.
//
// Paths from callers are confined to the app's folders (persistent data, temporary cache,
// shipped assets): a path outside them, or a name that the checked join refuses, is logged and
// nothing is read, listed or created for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/foundation/collections/better_list.h"

namespace mossbay::QZUtils {

// How file bytes become text (texts are held as UTF-8). A byte-order mark wins over it.
enum class TextEncoding { Utf8, Ascii, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

// URL reads wait at most this long, in real seconds.
inline constexpr double kUrlReadTimeoutSeconds = 10.0;
// Larger local files are refused instead of filling memory.
inline constexpr std::uint64_t kMaxReadFileBytes = 64ull << 20;

// The whole text of a local file or of a URL (containing "://"): "" when it is missing (logged
// as "File not exist at: <path>"), outside the app's folders, failed or timed out.
std::string ReadFileAllText(std::string_view fullPath);
std::string ReadFileAllText(std::string_view fullPath, TextEncoding encoding);
// ReadFileAllText of `path` under the shipped assets, UTF-8.
std::string ReadStreamingAssetsFileAllText(std::string_view path);

// Property lists are held as JSON values: dictionaries as objects, arrays, strings, booleans,
// integers (64-bit), reals (double), data as binary, dates as "YYYY-MM-DDTHH:MM:SSZ" text.
enum class PlistRootError {
  Ok = 0,
  NoValue,    // the reader gave nothing (missing, empty or malformed file)
  WrongType,  // the root is not of the asked kind
};
struct PlistReadResult {
  std::optional<nlohmann::json> value;  // the root; null unless error is Ok
  PlistRootError error = PlistRootError::NoValue;
};
// Past these bounds (nesting levels, values once shared references are expanded) a list is
// refused with a log line and reads as NoValue.
inline constexpr int kPlistMaxDepth = 256;
inline constexpr std::size_t kPlistMaxNodes = std::size_t{1} << 16;
// A shipped-assets property list whose root must be a dictionary.
PlistReadResult ReadStreamingAssetsPlist(std::string_view path);
// The same with a root array.
PlistReadResult ReadStreamingAssetsPlistArray(std::string_view path);

// Follows `keys` through nested dictionaries from `o`; null when a key is missing or a step is
// not a dictionary; `o` itself for no keys.
std::optional<nlohmann::json> ReadDictObjectByKeys(const nlohmann::json& o,
                                                   const std::vector<std::string>& keys);
// The value when it is a string; null otherwise.
std::optional<std::string> ReadDictStringByKeys(const nlohmann::json& o,
                                                const std::vector<std::string>& keys);
// The value when it is a real; 0 otherwise.
float ReadDictFloatByKeys(const nlohmann::json& o, const std::vector<std::string>& keys);
// The value when it is an integer that fits 32 bits; 0 otherwise.
int ReadDictIntByKeys(const nlohmann::json& o, const std::vector<std::string>& keys);

// Persistent data + "/" + `folder`, created when missing; null when `folder` is refused by the
// checked join or the persistent-data folder is not set.
std::optional<std::string> GetWritableFolderPath(std::string_view folder = {});
std::optional<std::string> GetCachesFolderPath(std::string_view folder = {});
// The device side's temporary folder with a trailing "/"; "" and null come back unchanged.
std::optional<std::string> GetTemporaryFolderPath();

// `path` + `no` with at least `minDigits` digits + `suffix`, e.g. "img_007".
std::string CreateFileName(std::string_view path, int no, std::string_view suffix = {},
                           int minDigits = 3);
// CreateFileName for startNo..count inclusive (none when startNo > count).
BetterList<std::string> CreateFileList(std::string_view path, int count,
                                       std::string_view suffix = {}, int startNo = 1,
                                       int minDigits = 3);

// Every file under `rootDir` (files of a folder first, then its subfolders), skipping folders
// whose path ends with an entry of `excludeDir`. Without `needMeta`, ".meta" files are left
// out; with it, only a folder's own ".meta" companion is. The same shared list every call:
// it is emptied and refilled (left empty for a refused root).
const std::vector<std::string>& QueryAllFilePaths(std::string_view rootDir, bool needMeta,
                                                  const std::vector<std::string>& excludeDir = {});

}  // namespace mossbay::QZUtils
