#include "engine/assets/resource_files.h"

#include <array>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"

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
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    Log::Error("Resources: \"" + name + "\" is not a readable file");
    return std::nullopt;
  }
  std::uintmax_t size = fs::file_size(file, ec);
  auto tooLarge = [&] {
    Log::Error("Resources: \"" + name + "\" is larger than " + std::to_string(maxBytes >> 20) +
               " MiB");
    return std::nullopt;
  };
  if (ec) {
    Log::Error("Resources: cannot read \"" + name + "\": " + ec.message());
    return std::nullopt;
  }
  if (size > maxBytes) return tooLarge();

  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("Resources: cannot open \"" + name + "\"");
    return std::nullopt;
  }
  // Read in chunks rather than by the measured size: the file may have grown since.
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(size));
  char chunk[64 * 1024];
  while (in) {
    in.read(chunk, sizeof chunk);
    bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > maxBytes) return tooLarge();
  }
  if (in.bad()) {
    Log::Error("Resources: cannot read \"" + name + "\"");
    return std::nullopt;
  }
  return bytes;
}

}  // namespace engine::resources_detail
