// Private to engine/assets: file endings, kinds and bounded reads of built-in files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/resources.h"

namespace engine::resources_detail {

struct KindEnding {
  std::string ending;  // with the dot
  AssetKind kind;
};

// Endings in the order a path without ending tries them: the resources' own, then the kinds
// registered with AssetKinds (kRegisteredKind).
std::vector<KindEnding> Endings();
// True for the endings the resources read themselves.
bool IsBuiltinEnding(std::string_view ending);

// The whole file when it is a regular file of at most `maxBytes`; otherwise none, and an error
// naming `displayName` is logged (a missing file is logged too: callers check existence first).
std::optional<std::string> ReadBounded(const std::filesystem::path& file,
                                       std::string_view displayName, std::uint64_t maxBytes);

}  // namespace engine::resources_detail
