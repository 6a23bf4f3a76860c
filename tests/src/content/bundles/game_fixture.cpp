/*
 * Turns a small description of a game into the folder the bundle managers load, and reads or
 * writes single files for the tests. Each package is written first, because its size and hash are
 * taken from the finished file; these feed the resources manifest and the dependency table. The
 * table then goes into a package of its own, and the two configuration files come last. A failed
 * write ends the work at once and leaves the earlier files in place.
 */
#include "tests/src/content/bundles/game_fixture.h"

#include <fstream>
#include <iterator>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/assets/package.h"
#include "engine/assets/package_manifest.h"
#include "src/content/core/json_file.h"
#include "src/content/core/resources_manifest.h"
#include "src/content/core/resources_packages.h"
#include "src/foundation/core/text_case.h"

namespace bundlestest {

namespace fs = std::filesystem;

namespace {
std::string ScenePath(const std::string& game, const std::string& level) {
  // Only the level is lowered here, so the game name must already be lower case: "mainapp" and
  // "MainApp_Home" give "assets/game/mainapp/mainapp_home.scene".
  return "assets/game/" + game + "/" + mossbay::AsciiLower(level) + ".scene";
}
}  // namespace

bool WriteGameFolder(const fs::path& root, const FixtureGame& game, std::string* error) {
  const fs::path folder = root / game.folder;
  fs::create_directories(folder);
  mossbay::ResourcesManifestData manifest;
  manifest.Version = game.version;
  nlohmann::ordered_json dependencyTable = nlohmann::ordered_json::object();
  std::set<std::string> own;

  for (const FixturePackage& p : game.packages) {
    engine::PackageWriter writer(p.name);
    mossbay::ResourcesManifestData::AssetBundle record;
    record.AssetBundleName = p.name;
    for (const auto& [path, bytes] : p.assets) {
      writer.AddAsset(path, bytes);
      // The manifest lists the path in lower case, while the package writer gets it as described.
      record.Assets.push_back(mossbay::AsciiLower(path));
    }
    for (const FixtureScene& s : p.scenes) {
      const std::string path = ScenePath(game.folder, s.level);
      writer.AddScene(s.level, path, s.text);
      record.Scenes.push_back(path);
      manifest.Scenes[s.level] = {s.level, path, ""};
    }
    // The package name keeps its own folder part, so "mainapp/ui" lands at
    // <root>/mainapp/mainapp/ui and needs the parent folder made first.
    const fs::path file = folder / p.name;
    fs::create_directories(file.parent_path());
    if (!writer.Write(file, error)) return false;
    record.Size = static_cast<std::int64_t>(fs::file_size(file));
    manifest.AssetBundles[p.name] = record;
    dependencyTable[p.name] = {{"hash", engine::PackageHash::OfFile(file).hex},
                               {"dependencies", p.dependencies}};
    own.insert(p.name);
  }
  // Packages of the main app that this game depends on are listed too, as the packer does.
  for (const FixturePackage& p : game.packages) {
    // Runs after the first loop so that `own` is complete and a dependency on a later package of
    // the same game is not taken for a foreign one. For game001, "mainapp/base" gets an entry with
    // no dependencies.
    for (const std::string& d : p.dependencies) {
      if (!own.contains(d) && !dependencyTable.contains(d))
        dependencyTable[d] = {{"hash", std::string(32, '0')},
                              {"dependencies", nlohmann::json::array()}};
    }
  }

  engine::PackageWriter manifestPackage(game.folder + "/AssetBundle");
  manifestPackage.AddAsset(engine::PackageManifest::kAssetName,
                           nlohmann::ordered_json{{"packages", dependencyTable}}.dump());
  if (!manifestPackage.Write(folder / "AssetBundle", error)) return false;

  mossbay::ResourcesPackagesData lists;
  for (const auto& [name, assets] : game.resourcePackages) lists.Packages[name] = {name, assets};
  if (!mossbay::JsonFileWriter::WriteToFile(manifest,
                                            (folder / "ResourcesManifest.cfg").string()) ||
      !mossbay::JsonFileWriter::WriteToFile(lists, (folder / "ResourcesPackage.cfg").string())) {
    if (error) *error = "cannot write the configuration files";
    return false;
  }
  return true;
}

std::string SceneWithRoot(const std::string& rootName) {
  // The name is inserted unescaped, so it must not hold quotes or backslashes.
  return R"({"objects": [{"name": ")" + rootName + R"("}]})";
}

void WriteFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  // The temporary stream closes at the end of the statement, so the bytes can be read back right
  // after.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace bundlestest
