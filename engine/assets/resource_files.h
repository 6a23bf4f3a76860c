// Private to engine/assets: file endings, kinds and bounded reads of built-in files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/assets/resources.h"

namespace engine::resources_detail {

struct KindEnding {
  std::string_view ending;  // with the dot
  AssetKind kind;
};

// Endings in the order a path without ending tries them.
std::span<const KindEnding> Endings();
// The kind of a file ending (".txt"), or 0 when the ending is not a resource kind.
unsigned KindOfEnding(std::string_view ending);

// The whole file when it is a regular file of at most `maxBytes`; otherwise none, and an error
// naming `displayName` is logged (a missing file is logged too: callers check existence first).
std::optional<std::string> ReadBounded(const std::filesystem::path& file,
                                       std::string_view displayName, std::uint64_t maxBytes);

}  // namespace engine::resources_detail
