#include "engine/assets/resource_files.h"

#include <array>

#include "engine/core/log.h"
#include "engine/storage/file_io.h"

namespace engine::resources_detail {
namespace fs = std::filesystem;

namespace {
constexpr std::array<KindEnding, 7> kEndings = {{
    {".txt", kTextKind},
    {".bytes", kTextKind},
    {".lua", kTextKind},
    {".json", kTextKind},
    {".template", kTemplateKind},
    {".scene", kSceneKind},
    {".asset", kDataKind},
}};
}  // namespace

std::span<const KindEnding> Endings() {
  return kEndings;
}

unsigned KindOfEnding(std::string_view ending) {
  for (const KindEnding& k : kEndings) {
    if (k.ending == ending) return k.kind;
  }
  return 0;
}

std::optional<std::string> ReadBounded(const fs::path& file, std::string_view displayName,
                                       std::uint64_t maxBytes) {
  const std::string name(displayName);
  ReadFileResult r = ReadFileBounded(file, maxBytes);
  switch (r.error) {
    case ReadFileError::None:
      return std::move(r.bytes);
    case ReadFileError::Missing:
    case ReadFileError::NotAFile:
      Log::Error("Resources: \"" + name + "\" is not a readable file");
      break;
    case ReadFileError::TooLarge:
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
