/*
 * Keeps the table of file endings the resources read themselves, and reads files under a size
 * limit. Endings puts that table before the registered kinds and is built anew on each call, so a
 * kind registered later is seen by the next load. ReadBounded turns each kind of read failure into
 * one log line and an empty result.
 */
#include "engine/assets/resource_files.h"

#include <array>

#include "engine/assets/asset_kinds.h"
#include "engine/core/log.h"
#include "engine/storage/file_io.h"

namespace engine::resources_detail {
namespace fs = std::filesystem;

namespace {
struct BuiltinEnding {
  std::string_view ending;
  AssetKind kind;
};

// The order is the priority when files share a path: "words.txt" is tried before "words.json".
// Endings are compared exactly, case included.
constexpr std::array<BuiltinEnding, 8> kEndings = {{
    {".txt", kTextKind},
    {".bytes", kTextKind},
    {".lua", kTextKind},
    {".json", kTextKind},
    {".template", kTemplateKind},
    {".prefab", kTemplateKind},  // the content's own name for templates
    {".scene", kSceneKind},
    {".asset", kDataKind},
}};
}  // namespace

std::vector<KindEnding> Endings() {
  std::vector<KindEnding> endings;
  for (const BuiltinEnding& k : kEndings) endings.push_back({std::string(k.ending), k.kind});
  for (const AssetKindDesc& k : AssetKinds::All()) endings.push_back({k.ending, kRegisteredKind});
  return endings;
}

bool IsBuiltinEnding(std::string_view ending) {
  for (const BuiltinEnding& k : kEndings) {
    if (k.ending == ending) return true;
  }
  return false;
}

std::optional<std::string> ReadBounded(const fs::path& file, std::string_view displayName,
                                       std::uint64_t maxBytes) {
  const std::string name(displayName);
  ReadFileResult r = ReadFileBounded(file, maxBytes);
  switch (r.error) {
    case ReadFileError::None:
      // The bytes are a member of the result, so without the move they would be copied.
      return std::move(r.bytes);
    case ReadFileError::Missing:
    case ReadFileError::NotAFile:
      Log::Error("Resources: \"" + name + "\" is not a readable file");
      break;
    case ReadFileError::TooLarge:
      // Shown in whole MiB, rounded down: a limit of 64 << 20 bytes reads as 64.
      Log::Error("Resources: \"" + name + "\" is larger than " + std::to_string(maxBytes >> 20) +
                 " MiB");
      break;
    case ReadFileError::ReadFailed:
      Log::Error("Resources: cannot read \"" + name + "\": " + r.detail);
      break;
  }
  return std::nullopt;
}

}  // namespace engine::resources_detail
