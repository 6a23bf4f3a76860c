/*
 * Collects assets and scenes in memory and writes them as one package file: the magic, a four-byte
 * table length, the JSON table, then the asset bytes followed by the scene bytes. Paths are
 * lower-cased as they are added, so names differing only in case count as duplicates. Write
 * changes nothing in the writer and can be called again after more additions.
 */
#include <nlohmann/json.hpp>

#include "engine/assets/package.h"
#include "engine/assets/package_file.h"
#include "engine/storage/file_io.h"

namespace engine {
using package_detail::LowerCase;

PackageWriter::PackageWriter(std::string packageName) : name_(std::move(packageName)) {}

bool PackageWriter::AddAsset(std::string_view assetPath, std::string bytes) {
  std::string path = LowerCase(assetPath);
  if (path.empty()) return false;
  for (const Entry& e : assets_) {
    if (e.path == path) return false;
  }
  assets_.push_back({std::move(path), {}, std::move(bytes)});
  return true;
}

bool PackageWriter::AddScene(std::string_view levelName, std::string_view assetPath,
                             std::string sceneText) {
  std::string path = LowerCase(assetPath);
  if (levelName.empty() || path.empty()) return false;
  for (const Entry& e : scenes_) {
    // The level name is compared as given, case included, while the path is compared in lower
    // case.
    if (e.levelName == levelName || e.path == path) return false;
  }
  scenes_.push_back({std::move(path), std::string(levelName), std::move(sceneText)});
  return true;
}

bool PackageWriter::Write(const std::filesystem::path& file, std::string* error) const {
  auto fail = [&](std::string why) {
    if (error) *error = "Package \"" + file.string() + "\": " + std::move(why);
    return false;
  };
  if (name_.empty()) return fail("a package needs a name");
  nlohmann::ordered_json assets = nlohmann::ordered_json::array();
  nlohmann::ordered_json scenes = nlohmann::ordered_json::array();
  // Counted from the first byte after the table, so offsets do not depend on the table's own
  // length. Assets of 10 and 5 bytes and then a scene get offsets 0, 10 and 15.
  std::uint64_t offset = 0;
  for (const Entry& e : assets_) {
    if (e.bytes.size() > Package::kMaxAssetBytes) return fail("\"" + e.path + "\" is too large");
    assets.push_back({{"path", e.path}, {"offset", offset}, {"size", e.bytes.size()}});
    offset += e.bytes.size();
  }
  for (const Entry& e : scenes_) {
    if (e.bytes.size() > Package::kMaxAssetBytes) return fail("\"" + e.path + "\" is too large");
    scenes.push_back(
        {{"name", e.levelName}, {"path", e.path}, {"offset", offset}, {"size", e.bytes.size()}});
    offset += e.bytes.size();
  }
  const std::string table =
      nlohmann::ordered_json{{"name", name_}, {"assets", assets}, {"scenes", scenes}}.dump();
  if (table.size() > Package::kMaxTableBytes) return fail("the table is over the bound");

  // The size is passed because the magic holds zero bytes, where a plain C string would end.
  std::string out(package_detail::kPackageMagic, sizeof package_detail::kPackageMagic);
  const auto length = static_cast<std::uint32_t>(table.size());
  // Lowest byte first on any machine: a length of 300 is written as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((length >> (8 * i)) & 0xFF);
  out += table;
  // Must follow the order in which the offsets were given out: assets, then scenes.
  for (const Entry& e : assets_) out += e.bytes;
  for (const Entry& e : scenes_) out += e.bytes;
  std::string why;
  if (!WriteFileAtomic(file, out, &why)) return fail("cannot write: " + why);
  return true;
}

}  // namespace engine
