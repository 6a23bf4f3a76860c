/*
 * Checks ResourcesManifest and the Common loaders against small files written into the fixture's
 * temporary and persistent folders. A manifest's JSON goes through Load into Data, and the lookups
 * by asset, scene and level name are then compared with what the text lists. Other tests follow
 * the failure path, where a refused file must leave the earlier record and tables usable, and a
 * round trip through Save. The last test builds real packages with PackageWriter, because the
 * dependency manifest is read out of a package and not out of a plain JSON file.
 */
#include "src/content/core/resources_manifest.h"

#include <gtest/gtest.h>

#include "engine/assets/package.h"
#include "engine/assets/package_manifest.h"
#include "src/content/core/common.h"
#include "src/content/core/resources_packages.h"
#include "tests/src/content/core/content_fixture.h"

namespace mossbay {
namespace {

namespace fs = std::filesystem;

// Package b stands before a on purpose, so that file order and alphabetical order give different
// answers. Package a leaves out CompressSize, IsCompress and IsPermanent to show what absent keys
// read as, and no package lists the scene path of "Lost".
constexpr const char* kManifest = R"({
  "Version": 4, "Unknown": {"x": 1},
  "AssetBundles": {
    "game001/b": {"AssetBundleName": "game001/b", "Assets": ["assets/shared.png", "assets/b.png"],
                  "Scenes": ["assets/s.scene"], "Size": 10, "CompressSize": 6, "IsCompress": true,
                  "IsPermanent": true},
    "game001/a": {"AssetBundleName": "game001/a", "Assets": ["assets/shared.png"],
                  "Scenes": ["assets/s.scene"], "Size": 20}},
  "Scenes": {"Level": {"SceneLevelName": "Level", "ScenePath": "assets/s.scene"},
             "Lost": {"SceneLevelName": "Lost", "ScenePath": "assets/lost.scene"}}})";

class ResourcesManifestTest : public testing_support::ContentTest {
 public:
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path file = temp.path() / name;
    WriteFile(file, text);
    return file.string();
  }
};

// An asset in two packages lists both in file order; a scene in two maps to the first.
TEST_F(ResourcesManifestTest, TablesFollowTheFileOrder) {
  ResourcesManifest m;
  ASSERT_TRUE(m.Load(Write("m.cfg", kManifest)));
  EXPECT_EQ(m.Data.Version, 4u);
  ASSERT_TRUE(m.GetAllAssetBundleName("assets/shared.png"));
  EXPECT_EQ(*m.GetAllAssetBundleName("assets/shared.png"),
            (std::vector<std::string>{"game001/b", "game001/a"}));
  EXPECT_EQ(m.GetAllAssetBundleName("assets/none.png"), nullptr);
  EXPECT_EQ(m.GetAssetBundleNameByScene("assets/s.scene"), "game001/b");
  // A level name takes two steps: "Level" gives the path assets/s.scene, and that path gives the
  // first package listing it, game001/b.
  EXPECT_EQ(m.GetAssetBundleNameBySceneLevelName("Level"), "game001/b");
  // "Lost" fails at the second step, since it has a scene record but no package holds its path.
  // "None" already fails at the first. Callers see the same empty answer for both.
  EXPECT_EQ(m.GetAssetBundleNameBySceneLevelName("Lost"), std::nullopt);
  EXPECT_EQ(m.GetAssetBundleNameBySceneLevelName("None"), std::nullopt);
  EXPECT_TRUE(m.IsPermanent("game001/b"));
  EXPECT_FALSE(m.IsPermanent("game001/a"));
  EXPECT_FALSE(m.IsPermanent("none"));
  EXPECT_EQ(m.GetAssetBundleSize("game001/a"), 20);
  EXPECT_EQ(m.GetAssetBundleCompressSize("game001/b"), 6);
  // An unknown package reads as size 0, so a zero alone does not prove that the package is listed.
  EXPECT_EQ(m.GetAssetBundleSize("none"), 0);
  ASSERT_TRUE(m.Find("game001/a"));
  EXPECT_FALSE(m.Find("game001/a")->IsCompress);
  EXPECT_EQ(m.FindScene("Level")->ScenePath, "assets/s.scene");
}

TEST_F(ResourcesManifestTest, MissingTablesLoadEmpty) {
  ResourcesManifest m;
  ASSERT_TRUE(m.Load(Write("m.cfg", R"({"AssetBundles": {"x": {"AssetBundleName": "x"}}})")));
  EXPECT_EQ(m.Data.Version, 0u);
  EXPECT_TRUE(m.Data.Scenes.empty());
  // After a successful load the table exists even with nothing in it. A null table means that no
  // load has succeeded yet, as the next test shows.
  ASSERT_TRUE(m.SceneTable);
  EXPECT_TRUE(m.SceneTable->empty());
  EXPECT_EQ(m.FindScene("any"), nullptr);
}

// A failed load keeps what was there: a new wrapper has no tables, and asking it logs.
TEST_F(ResourcesManifestTest, FailedLoadsKeepTheOldRecord) {
  ResourcesManifest fresh;
  EXPECT_FALSE(fresh.Load(Write("bad.cfg", "{not json")));
  EXPECT_FALSE(fresh.AssetTable);
  EXPECT_EQ(fresh.GetAllAssetBundleName("assets/a.png"), nullptr);
  EXPECT_TRUE(Logged("ResourceManifest AssetTable is null, can not load:assets/a.png"));

  ResourcesManifest loaded;
  ASSERT_TRUE(loaded.Load(Write("m.cfg", kManifest)));
  // Each text breaks one rule: a negative version, 4294967296 (one above the largest 32-bit
  // unsigned value), a string for a number, an array for an object, a boolean for a size, and
  // valid JSON that is no object at all.
  const std::string broken[] = {R"({"Version": -1})",
                                R"({"Version": 4294967296})",
                                R"({"Version": "4"})",
                                R"({"AssetBundles": []})",
                                R"({"AssetBundles": {"x": {"Size": true}}})",
                                "null"};
  for (const std::string& text : broken) {
    EXPECT_FALSE(loaded.Load(Write("broken.cfg", text))) << text;
    EXPECT_EQ(loaded.Data.Version, 4u) << text;
    // The lookup table has to survive along with Data; keeping only the version would leave the
    // two out of step.
    EXPECT_TRUE(loaded.GetAllAssetBundleName("assets/b.png")) << text;
  }
}

TEST_F(ResourcesManifestTest, CommonLoadersAlwaysAnswerAWrapper) {
  // Nothing is on disk for game001 yet. The caller still gets an object, and tells the failed load
  // by its null AssetTable.
  auto missing = Common::LoadResourcesManifest("game001");
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->Data.AssetBundles.empty());
  EXPECT_FALSE(missing->AssetTable);
  WriteFile(persistent / "AssetBundle/game001/ResourcesManifest.cfg", kManifest);
  WriteFile(persistent / "AssetBundle/game001/ResourcesPackage.cfg",
            R"({"Packages": {"Start": {"Name": "Start", "AssetList": ["assets/b.png"]}}})");
  // The file was written after the first call and is seen now, so the earlier miss was not
  // remembered. The folder is game001 while the name asked for is Game001.
  auto manifest = Common::LoadResourcesManifest("Game001");
  EXPECT_EQ(manifest->Data.Version, 4u);
  auto lists = Common::LoadResourcesPackages("Game001");
  ASSERT_TRUE(lists->Find("Start"));
  EXPECT_EQ(lists->Find("Start")->AssetList, std::vector<std::string>{"assets/b.png"});
  EXPECT_TRUE(Common::LoadResourcesPackages("game002")->Data.Packages.empty());
}

TEST_F(ResourcesManifestTest, SaveWritesWhatLoadReads) {
  ResourcesManifest m;
  ASSERT_TRUE(m.Load(Write("m.cfg", kManifest)));
  // The test does not create the "out" folder, so Save has to.
  const std::string copy = (temp.path() / "out/copy.cfg").string();
  ASSERT_TRUE(m.Save(copy));
  ResourcesManifest back;
  ASSERT_TRUE(back.Load(copy));
  // Order must survive the round trip: a writer that sorted its keys would put game001/a first
  // here.
  EXPECT_EQ(*back.GetAllAssetBundleName("assets/shared.png"),
            (std::vector<std::string>{"game001/b", "game001/a"}));
  EXPECT_TRUE(back.Find("game001/b")->IsPermanent);
}

// The dependency manifest is the asset "AssetBundleManifest" of the package "AssetBundle";
// the package is closed again once the manifest is read.
TEST_F(ResourcesManifestTest, MainManifestComesOutOfItsPackage) {
  engine::PackageManifest manifest;
  manifest.Set("game001/a", {engine::PackageHash::OfBytes("a"), {"game001/b"}});
  manifest.Set("game001/b", {engine::PackageHash::OfBytes("b"), {}});
  const fs::path file = persistent / "AssetBundle/game001/AssetBundle";
  fs::create_directories(file.parent_path());
  engine::PackageWriter writer("AssetBundle");
  writer.AddAsset(engine::PackageManifest::kAssetName, manifest.ToJson());
  std::string error;
  ASSERT_TRUE(writer.Write(file, &error)) << error;

  auto loaded = Common::LoadMainManifest("Game001");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GetAllDependencies("game001/a"), std::vector<std::string>{"game001/b"});
  EXPECT_EQ(loaded->GetAssetBundleHash("game001/b"), engine::PackageHash::OfBytes("b"));
  // A package left open would still be listed here.
  EXPECT_TRUE(engine::Package::AllLoaded().empty());
  EXPECT_TRUE(Common::LoadMainManifestByPath(file.string())) << "can be read again";

  EXPECT_FALSE(Common::LoadMainManifest("game002")) << "no file";
  // Three different failures end in the same null answer: no file, a file that is not a package,
  // and a valid package that lacks the manifest asset.
  WriteFile(persistent / "AssetBundle/game003/AssetBundle", "not a package");
  EXPECT_FALSE(Common::LoadMainManifest("game003"));
  fs::create_directories(persistent / "AssetBundle/game004");
  engine::PackageWriter other("game004/ui");
  other.AddAsset("assets/a.txt", "text");
  ASSERT_TRUE(other.Write(persistent / "AssetBundle/game004/AssetBundle", &error)) << error;
  EXPECT_FALSE(Common::LoadMainManifest("game004")) << "a package without the manifest";
}

}  // namespace
}  // namespace mossbay
