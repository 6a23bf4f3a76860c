// Confines caller-given full paths to the app's folders (private to the file helpers).
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace mossbay::bridge_detail {

// `fullPath` as a checked path when it is one of the app's folders (persistent data, temporary
// cache, shipped assets) or lies under one by a name the checked join accepts; otherwise null,
// with an error naming `operation`, the path and the reason.
std::optional<std::filesystem::path> ConfineToAppFolders(std::string_view operation,
                                                         std::string_view fullPath);

// `root` as text without trailing "/" (but "/" stays "/").
std::string RootText(const std::filesystem::path& root);

}  // namespace mossbay::bridge_detail
