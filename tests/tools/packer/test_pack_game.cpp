/*
 * Packs a small source tree into temporary folders and reads the result back through the game's
 * manifest classes and the engine's package loader, so that writer and readers are checked against
 * each other. The fixture writes the sources, then the main app is packed before the game that
 * refers to it. The tests compare names, sizes, hashes, dependencies and bytes in the installed
 * and server layouts. Others pass in bad maps or documents and look for the reason in the error
 * text.
 */
#include "tools/packer/pack_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/assets/package.h"
#include "engine/assets/package_manifest.h"
#include "engine/core/asset.h"
#include "src/content/core/common.h"
#include "src/content/core/resources_manifest.h"
#include "src/content/core/resources_packages.h"
#include "src/foundation/crypt/crypt_utils.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/engine_fixture.h"

namespace mossbay {
namespace {

namespace fs = std::filesystem;

// "compress" is written out only where it is false; the packages without it are expected to be
// compressed. Nothing in the game refers to mainapp/extra, which lets a test see that unneeded
// main-app packages stay out of the game's manifest.
constexpr const char* kMainAppMap = R"({
  "game": "mainapp", "version": 3,
  "packages": [
    {"name": "mainapp/common", "assets": ["Assets/MainApp/Common"], "compress": false},
    {"name": "mainapp/ui", "assets": ["Assets/MainApp/UI/Button.prefab"]},
    {"name": "mainapp/extra", "assets": ["Assets/MainApp/Extra.txt"]}],
  "resourcePackages": {"Boot": ["Assets/MainApp/UI/Button.prefab"]}})";

// "Game001" is in mixed case on purpose: the installed folder is game001, while the server path
// keeps the map's spelling. An asset entry may be a folder, with or without a trailing slash, and
// takes in what lies beneath it. The Start list mixes a game asset with one from the main app.
constexpr const char* kGameMap = R"({
  "game": "Game001", "version": 12,
  "packages": [
    {"name": "game001/art", "assets": ["Assets/Game/game001/Art"], "compress": false},
    {"name": "game001/ui", "assets": ["Assets/Game/game001/UI/"], "permanent": true},
    {"name": "game001/level", "scenes": [{"level": "Game001_Main",
                                          "path": "Assets/Game/game001/Main.scene"}]}],
  "resourcePackages": {"Start": ["Assets/Game/game001/Art/a.txt",
                                 "Assets/MainApp/Common/font.txt"]}})";

// Gives each test its own source tree and the paths of two output roots. The roots are only named
// here, not created, so a test can tell from their existence whether packing wrote anything.
class PackGameTest : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    src = temp.path() / "src";
    installed = temp.path() / "installed";
    server = temp.path() / "server";
    Write("Assets/MainApp/Common/font.txt", "font bytes");
    // This reference makes mainapp/ui depend on mainapp/common, a link inside the main app that
    // the game reaches only indirectly.
    Write(
        "Assets/MainApp/UI/Button.prefab",
        R"({"objects": [{"name": "b", "fields": {"f": {"asset": "Assets/MainApp/Common/font.txt"}}}]})");
    Write("Assets/MainApp/Extra.txt", "extra");
    Write("Assets/Game/game001/Art/a.txt", "art a");
    Write("Assets/Game/game001/Art/sub/b.txt", std::string(5000, 'b'));
    // Covers the ways a reference can appear: the same asset twice, once inside a list, which must
    // give one dependency; a path in another case than the file's, which must still match; and a
    // Builtin path that no package holds, which must give none.
    Write("Assets/Game/game001/UI/Panel.template",
          R"({"objects": [{"components": [{"fields": {
               "art": {"asset": "Assets/Game/game001/Art/a.txt"},
               "button": {"asset": "assets/mainapp/ui/button.prefab"},
               "builtin": {"asset": "Builtin/Thing.png"},
               "list": [{"asset": "Assets/Game/game001/Art/a.txt"}]}}]}]})");
    // Starts the longest chain: game001/level needs game001/ui, which needs mainapp/ui, which
    // needs mainapp/common.
    Write(
        "Assets/Game/game001/Main.scene",
        R"({"objects": [{"fields": {"p": {"asset": "Assets/Game/game001/UI/Panel.template"}}}]})");
  }

  void Write(const std::string& relative, const std::string& bytes) {
    const fs::path file = src / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The main app goes first because the game's references and its Start list are resolved against
  // the main app already packed under the same installed root. A map whose main app can't be found
  // there is refused.
  void PackBoth() {
    std::string error;
    ASSERT_TRUE(PackGameFromText(src, kMainAppMap, installed, server, &error)) << error;
    ASSERT_TRUE(PackGameFromText(src, kGameMap, installed, server, &error)) << error;
  }

  engine::testing::TempFolder temp;
  fs::path src, installed, server;
};

// The installed folder reads back: manifests parse, sizes and hashes match the package files.
TEST_F(PackGameTest, InstalledLayoutLoadsBack) {
  PackBoth();
  const fs::path game = installed / "game001";
  ResourcesManifest resources;
  ASSERT_TRUE(resources.Load((game / "ResourcesManifest.cfg").string()));
  EXPECT_EQ(resources.Data.Version, 12u);
  ASSERT_EQ(resources.Data.AssetBundles.size(), 3u) << "main-app packages are not listed";
  EXPECT_EQ(resources.Data.AssetBundles.begin()->first, "game001/art") << "map order";
  // The folder entry "Assets/Game/game001/Art" is expanded to the files below it, including
  // subfolders, and their paths are stored in lower case.
  EXPECT_EQ(resources.Find("game001/art")->Assets,
            (std::vector<std::string>{"assets/game/game001/art/a.txt",
                                      "assets/game/game001/art/sub/b.txt"}));
  EXPECT_TRUE(resources.IsPermanent("game001/ui"));
  EXPECT_EQ(resources.GetAssetBundleNameBySceneLevelName("Game001_Main"), "game001/level");
  EXPECT_EQ(resources.FindScene("Game001_Main")->ScenePath, "assets/game/game001/main.scene");

  auto manifest = Common::LoadMainManifestByPath((game / "AssetBundle").string());
  ASSERT_TRUE(manifest);
  for (const auto& [name, bundle] : resources.Data.AssetBundles) {
    // The package name already begins with the game's folder, so the name is doubled on disk:
    // installed/game001/game001/art.
    const fs::path file = game / name;
    ASSERT_TRUE(fs::is_regular_file(file)) << name;
    EXPECT_EQ(bundle.Size, static_cast<std::int64_t>(fs::file_size(file))) << name;
    EXPECT_EQ(manifest->GetAssetBundleHash(name), engine::PackageHash::OfFile(file)) << name;
  }
  // The game's manifest also holds the hashes of the main-app packages it needs, and they must
  // equal those of the files installed with the main app.
  EXPECT_EQ(manifest->GetAssetBundleHash("mainapp/ui"),
            engine::PackageHash::OfFile(installed / "mainapp/mainapp/ui"));

  ResourcesPackages lists;
  ASSERT_TRUE(lists.Load((game / "ResourcesPackage.cfg").string()));
  // The list keeps the map's order and lower-cases the paths. An entry may belong to a main-app
  // package.
  EXPECT_EQ(lists.Find("Start")->AssetList,
            (std::vector<std::string>{"assets/game/game001/art/a.txt",
                                      "assets/mainapp/common/font.txt"}));

  auto package = engine::Package::LoadFromFile(game / "game001/art");
  ASSERT_TRUE(package);
  EXPECT_EQ(package->packageName(), "game001/art");
  auto text = package->LoadAsset<engine::TextAsset>("assets/game/game001/art/sub/b.txt");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->bytes(), std::string(5000, 'b'));
  package->Unload(true);
}

// References in templates and scenes become dependencies, also into the main app's packages;
// a path no package holds is left to the built-in resources.
TEST_F(PackGameTest, DependenciesFollowAssetReferences) {
  PackBoth();
  auto manifest = Common::LoadMainManifestByPath((installed / "game001/AssetBundle").string());
  ASSERT_TRUE(manifest);
  // Only what Panel.template names itself. The button's own font reference leads to
  // mainapp/common, which belongs in the full list below and not here.
  EXPECT_EQ(manifest->GetDirectDependencies("game001/ui"),
            (std::vector<std::string>{"game001/art", "mainapp/ui"}));
  EXPECT_EQ(manifest->GetDirectDependencies("game001/level"),
            std::vector<std::string>{"game001/ui"});
  EXPECT_TRUE(manifest->GetDirectDependencies("game001/art").empty());
  const std::vector<std::string> all = manifest->GetAllDependencies("game001/level");
  // Position in the load order. A name that is not in the list gives all.size(), so it would
  // compare as last.
  auto at = [&](const std::string& name) {
    return std::find(all.begin(), all.end(), name) - all.begin();
  };
  // The four are mainapp/common, mainapp/ui, game001/art and game001/ui; the level itself is not
  // part of its own list. The comparisons that follow require a package to come after those it
  // depends on, and leave the order of unrelated ones open.
  ASSERT_EQ(all.size(), 4u);
  EXPECT_LT(at("mainapp/common"), at("mainapp/ui"));
  EXPECT_LT(at("mainapp/ui"), at("game001/ui"));
  EXPECT_LT(at("game001/art"), at("game001/ui"));
  EXPECT_EQ(manifest->GetAllAssetBundles(),
            (std::vector<std::string>{"game001/art", "game001/level", "game001/ui",
                                      "mainapp/common", "mainapp/ui"}))
      << "only the main-app packages the game needs";

  auto mainapp = Common::LoadMainManifestByPath((installed / "mainapp/AssetBundle").string());
  ASSERT_TRUE(mainapp);
  EXPECT_EQ(mainapp->GetDirectDependencies("mainapp/ui"),
            std::vector<std::string>{"mainapp/common"});
}

// The server copy: configuration files as installed, compressed packages only as ".7z" that
// unpack to the installed bytes, the others plain.
TEST_F(PackGameTest, ServerLayoutMatchesTheInstalledOne) {
  PackBoth();
  const fs::path game = installed / "game001";
  // The server path is "game", the game's name as written in the map, the version and
  // "AssetBundle"; here game/Game001/12/AssetBundle.
  const fs::path base = server / "game/Game001/12/AssetBundle";
  for (const char* name : Common::MAIN_CONFIG_NAME_ARRAY) {
    ASSERT_TRUE(fs::exists(base / name)) << name;
    EXPECT_EQ(Read(base / name), Read(game / name)) << name;
  }
  ResourcesManifest resources;
  ASSERT_TRUE(resources.Load((base / "ResourcesManifest.cfg").string()));
  for (const auto& [name, bundle] : resources.Data.AssetBundles) {
    if (!bundle.IsCompress) {
      EXPECT_EQ(Read(base / name), Read(game / name)) << name;
      EXPECT_FALSE(fs::exists(base / (name + ".7z"))) << name;
      continue;
    }
    EXPECT_FALSE(fs::exists(base / name)) << name;
    const fs::path packed = base / (name + ".7z");
    ASSERT_TRUE(fs::exists(packed)) << name;
    // CompressSize is the size of the archive on the server, while Size, checked in the installed
    // test, is that of the unpacked package.
    EXPECT_EQ(bundle.CompressSize, static_cast<std::int64_t>(fs::file_size(packed))) << name;
    const fs::path unpacked = temp.path() / "unpacked";
    ASSERT_EQ(CryptUtils::DecompressFileLZMA(packed, unpacked), CryptStatus::Ok) << name;
    EXPECT_EQ(Read(unpacked), Read(game / name)) << name;
  }
  // These two make sure the loop above went through both its branches, one plain package and one
  // compressed.
  EXPECT_FALSE(resources.Find("game001/art")->IsCompress);
  EXPECT_TRUE(resources.Find("game001/ui")->IsCompress);
  EXPECT_TRUE(fs::exists(server / "game/mainapp/3/AssetBundle/mainapp/common"));
  EXPECT_TRUE(fs::exists(server / "game/mainapp/3/AssetBundle/mainapp/ui.7z"));
}

// An empty server root means no server copy. The archive size must still be recorded in the
// installed manifest, so compression is measured even when no archive is kept.
TEST_F(PackGameTest, WithoutAServerRootOnlyTheInstalledFolderIsWritten) {
  std::string error;
  ASSERT_TRUE(PackGameFromText(src, kMainAppMap, installed, "", &error)) << error;
  EXPECT_FALSE(fs::exists(server));
  ResourcesManifest resources;
  ASSERT_TRUE(resources.Load((installed / "mainapp/ResourcesManifest.cfg").string()));
  EXPECT_GT(resources.GetAssetBundleCompressSize("mainapp/ui"), 0);
  // No archive used for measuring may stay among the installed files.
  EXPECT_FALSE(fs::exists(installed / "mainapp/.packer-size.7z"));
}

// PackGame takes the map as a file where PackGameFromText takes its text. A map file that does not
// exist fails with its name in the error.
TEST_F(PackGameTest, MapFileAndCommandLineFormMatch) {
  const fs::path map = temp.path() / "mainapp.json";
  std::ofstream(map) << kMainAppMap;
  std::string error;
  ASSERT_TRUE(PackGame(src, map, installed, server, &error)) << error;
  EXPECT_TRUE(fs::exists(installed / "mainapp/AssetBundle"));
  EXPECT_FALSE(PackGame(src, temp.path() / "none.json", installed, server, &error));
  EXPECT_NE(error.find("none.json"), std::string::npos);
}

// Bad maps are refused with a reason; names from the map never leave their roots.
TEST_F(PackGameTest, BadMapsAreRefused) {
  // The reason is a fragment of the expected error, so a map refused for some other cause still
  // fails the test.
  const struct {
    const char* map;
    const char* reason;
  } cases[] = {
      {"[]", "not a JSON object"},
      {R"({"version": 1, "packages": []})", "\"game\""},
      {R"({"game": "../x", "version": 1, "packages": []})", "no folder name"},
      {R"({"game": "a/b", "version": 1, "packages": []})", "no folder name"},
      {R"({"game": "g", "version": -1, "packages": []})", "version"},
      {R"({"game": "g", "version": 1.5, "packages": []})", "version"},
      {R"({"game": "g", "version": 1, "packages": [{"name": "other/x"}]})", "begin with"},
      {R"({"game": "g", "version": 1, "packages": [{"name": "g/Upper"}]})", "lower case"},
      {R"({"game": "g", "version": 1, "packages": [{"name": "g/../../x"}]})", "\"..\""},
      {R"({"game": "g", "version": 1, "packages": [{"name": "g/a"}, {"name": "g/a"}]})", "twice"},
      {R"({"game": "g", "version": 1, "packages": [{"name": "g/a", "assets": ["../etc"]}]})",
       "refused"},
      {R"({"game": "g", "version": 1, "packages": [{"name": "g/a", "assets": ["none"]}]})",
       "does not exist"},
      {R"({"game": "g", "version": 1, "packages": [{"name": "g/a", "assets": [3]}]})",
       "list of texts"},
      {R"({"game": "g", "version": 1, "packages": [{"name": "g/a", "assets": ["Assets/Game/game001/Art/a.txt"]}],
           "resourcePackages": {"P": ["assets/none.txt"]}})",
       "in no package"},
      {R"({"game": "g", "version": 1, "mainapp": "/no/such/folder", "packages": []})",
       "no packed main app"},
  };
  // Each map has its own error string, so a reason left from the case before can't satisfy the
  // search.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(PackGameFromText(src, c.map, installed, server, &error)) << c.map;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.map << " -> " << error;
  }
  // Where the game name "../x" would land if it were joined to the installed root unchecked.
  EXPECT_FALSE(fs::exists(temp.path() / "x"));
  EXPECT_FALSE(fs::exists(installed.parent_path() / "x"));
}

// A package file cannot also be the folder of another package: such a map is refused, in
// either order, before anything is written.
TEST_F(PackGameTest, NestedPackagesAreRefusedBeforeAnyOutput) {
  // The first map lists the outer package before the inner one. The second reverses them, puts an
  // unrelated package between and nests two levels deep, so comparing neighbours in map order or
  // direct parents alone would not find it.
  const char* maps[] = {
      R"({"game": "g", "version": 1, "packages": [
           {"name": "g/a", "assets": ["Assets/Game/game001/Art/a.txt"]},
           {"name": "g/a/b", "assets": ["Assets/MainApp/Extra.txt"]}]})",
      R"({"game": "g", "version": 1, "packages": [
           {"name": "g/a/b/c", "assets": ["Assets/MainApp/Extra.txt"]},
           {"name": "g/x", "assets": ["Assets/MainApp/Common"]},
           {"name": "g/a", "assets": ["Assets/Game/game001/Art/a.txt"]}]})",
  };
  for (const char* map : maps) {
    std::string error;
    EXPECT_FALSE(PackGameFromText(src, map, installed, server, &error)) << map;
    EXPECT_NE(error.find("nest"), std::string::npos) << error;
    // SetUp creates neither root, so finding one here would mean that something was written before
    // the refusal.
    EXPECT_FALSE(fs::exists(installed)) << map;
    EXPECT_FALSE(fs::exists(server)) << map;
  }
  // Names that only share a beginning do not nest.
  std::string error;
  // "g/a" is a prefix of "g/ab" as text but not as a folder, so the check has to compare whole
  // path parts. This pack succeeds and creates the roots, which is why it comes after the loop.
  EXPECT_TRUE(PackGameFromText(src, R"({"game": "g", "version": 1, "packages": [
      {"name": "g/a", "assets": ["Assets/Game/game001/Art/a.txt"]},
      {"name": "g/ab", "assets": ["Assets/MainApp/Extra.txt"]}]})",
                               installed, server, &error))
      << error;
}

// The new file lies in the folder that game001/ui packs, so the unchanged map picks it up. The
// error names it by its lower-case asset path, not by its spelling on disk.
TEST_F(PackGameTest, BrokenDocumentsAreReported) {
  Write("Assets/Game/game001/UI/Broken.template", "{not json");
  std::string error;
  EXPECT_FALSE(PackGameFromText(src, kGameMap, installed, server, &error));
  EXPECT_NE(error.find("broken.template"), std::string::npos) << error;
}

}  // namespace
}  // namespace mossbay
