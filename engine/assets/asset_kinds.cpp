/*
 * Keeps one table that maps a file ending to an asset type and its loader. Register checks an
 * entry and then replaces or appends it; Find, Makes and All read the same table. Lookups are
 * linear and compare endings exactly, so callers pass them in lower case with the dot.
 */
#include "engine/assets/asset_kinds.h"

#include <algorithm>

#include "engine/assets/font.h"
#include "engine/assets/package_manifest.h"
#include "engine/assets/resource_files.h"
#include "engine/assets/texture.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr std::size_t kMaxEndingLetters = 15;

std::shared_ptr<Asset> LoadFont(const AssetLoadInput& in, std::string* error) {
  return Font::FromBytes(std::string(in.name), std::string(in.bytes), error);
}

std::shared_ptr<Asset> LoadTexture(const AssetLoadInput& in, std::string* error) {
  return Texture::Decode(in.bytes, error);
}

std::shared_ptr<Asset> LoadManifest(const AssetLoadInput& in, std::string* error) {
  return PackageManifest::Parse(in.bytes, error);
}

// Built on first use, so a registration made during static initialisation already finds the
// built-in entries.
std::vector<AssetKindDesc>& Kinds() {
  // The kinds engine/assets makes itself come first.
  static std::vector<AssetKindDesc> kinds = {
      {".ttf", typeid(Font), LoadFont},
      {".ttc", typeid(Font), LoadFont},
      {".otf", typeid(Font), LoadFont},
      {".png", typeid(Texture), LoadTexture},
      {".jpg", typeid(Texture), LoadTexture},
      {".jpeg", typeid(Texture), LoadTexture},
      {".manifest", typeid(PackageManifest), LoadManifest},
  };
  return kinds;
}

// ".wav" passes; ".", "wav" and ".WAV" do not. The length limit counts the dot separately.
bool WellFormed(std::string_view ending) {
  if (ending.size() < 2 || ending.size() > 1 + kMaxEndingLetters || ending[0] != '.') return false;
  return std::all_of(ending.begin() + 1, ending.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

}  // namespace

bool AssetKinds::Register(std::string_view ending, std::type_index type, AssetLoader loader) {
  const std::string shown(ending);
  if (!WellFormed(ending)) {
    Log::Error("AssetKinds: \"" + shown + "\" is not a file ending");
    return false;
  }
  // Refused because the resources handle these endings themselves.
  if (resources_detail::IsBuiltinEnding(ending)) {
    Log::Error("AssetKinds: \"" + shown + "\" is read by the resources themselves");
    return false;
  }
  if (!loader) {
    Log::Error("AssetKinds: \"" + shown + "\" has no loader");
    return false;
  }
  for (AssetKindDesc& k : Kinds()) {
    // Replaced in place, so the kind keeps its position in the order in which endings are tried.
    if (k.ending == ending) {
      k.type = type;
      k.load = std::move(loader);
      return true;
    }
  }
  // Growth can move the entries, so a pointer from Find must not be kept across a Register.
  Kinds().push_back({shown, type, std::move(loader)});
  return true;
}

const AssetKindDesc* AssetKinds::Find(std::string_view ending) {
  for (const AssetKindDesc& k : Kinds()) {
    if (k.ending == ending) return &k;
  }
  return nullptr;
}

bool AssetKinds::Makes(std::type_index type) {
  // Types are compared for identity: a kind that makes Texture does not answer for its base Asset.
  const auto& kinds = Kinds();
  return std::any_of(kinds.begin(), kinds.end(),
                     [&](const AssetKindDesc& k) { return k.type == type; });
}

const std::vector<AssetKindDesc>& AssetKinds::All() {
  return Kinds();
}

}  // namespace engine
