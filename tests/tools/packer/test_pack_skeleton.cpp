// A character ships in packages: the skeleton names its atlas, the atlas its page texture, and
// the packer turns those names into package dependencies so the loaded skeleton finds them.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/package.h"
#include "engine/assets/package_manifest.h"
#include "engine/skeleton/skeleton_animation.h"
#include "src/content/core/common.h"
#include "tests/engine/skeleton/skeleton_fixture.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/engine_fixture.h"
#include "tools/packer/pack_game.h"

namespace mossbay {
namespace {

namespace fs = std::filesystem;

// Both maps go into the same installed root, and this one is packed first because packing a game
// looks there for the main app's index.
constexpr const char* kMainApp = R"({"game": "mainapp", "version": 1,
  "packages": [{"name": "mainapp/common", "assets": ["Assets/MainApp/a.txt"]}]})";
// Art and hero are separate packages, so the hero's use of the page texture crosses a package
// border and has to become a dependency.
constexpr const char* kGame = R"({"game": "game002", "version": 1,
  "packages": [{"name": "game002/art", "assets": ["Assets/Game/game002/Art"]},
               {"name": "game002/hero", "assets": ["Assets/Game/game002/Hero"]}]})";

// Write puts sources below "src" in the temporary folder, the tree the packer reads; packed output
// goes to a sibling folder, so the two never mix.
class PackSkeleton : public testing_support::EngineTest {
 public:
  void Write(const std::string& relative, const std::string& bytes) {
    const fs::path file = temp.path() / "src" / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  engine::testing::TempFolder temp;
};

TEST_F(PackSkeleton, PackagedCharacterLoadsWithItsAtlasAndTexture) {
  engine::RegisterSkeletonTypes();
  Write("Assets/MainApp/a.txt", "a");
  Write("Assets/Game/game002/Art/page.png", skeleton_test::PageTexture()->EncodeToPNG());
  std::string atlas = skeleton_test::kAtlas;
  // The 8 is the length of "page.png". The full project path takes its place because the packer
  // looks references up by whole path, not by bare file name.
  atlas.replace(atlas.find("page.png"), 8, "Assets/Game/game002/Art/page.png");
  Write("Assets/Game/game002/Hero/hero.atlas", atlas);
  std::string rig = skeleton_test::kRig;
  // Likewise 10 is the length of "hero.atlas". This atlas lies in the hero package itself, so the
  // reference adds no dependency, and the check below expects game002/art alone.
  rig.replace(rig.find("hero.atlas"), 10, "Assets/Game/game002/Hero/hero.atlas");
  Write("Assets/Game/game002/Hero/hero.skel", rig);

  const fs::path installed = temp.path() / "installed";
  std::string error;
  ASSERT_TRUE(PackGameFromText(temp.path() / "src", kMainApp, installed, "", &error)) << error;
  ASSERT_TRUE(PackGameFromText(temp.path() / "src", kGame, installed, "", &error)) << error;
  auto manifest = Common::LoadMainManifestByPath((installed / "game002/AssetBundle").string());
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->GetDirectDependencies("game002/hero"),
            std::vector<std::string>{"game002/art"});

  // "game002" appears twice because the package name "game002/art" already contains it and is
  // joined to the game's own folder. Both packages are open before the load, since the texture
  // comes from art.
  auto art = engine::Package::LoadFromFile(installed / "game002/game002/art");
  auto hero = engine::Package::LoadFromFile(installed / "game002/game002/hero");
  ASSERT_TRUE(art && hero);
  auto data = hero->LoadAsset<engine::SkeletonData>("assets/game/game002/hero/hero.skel");
  ASSERT_TRUE(data);
  ASSERT_TRUE(data->atlas());
  EXPECT_EQ(data->atlas()->pages()[0]->texture->width(), 8);
  EXPECT_EQ(data->atlas()->pages()[0]->texture->GetPixel(6, 2), skeleton_test::kGreen);
  EXPECT_EQ(data->bones().size(), 3u);

  // A skeleton whose atlas is not there is refused with the place named.
  art->Unload(true);
  hero->Unload(true);
  // Only hero is opened again. It still holds the atlas, but the page texture was in art, so the
  // load fails at the first page's texture.
  auto alone = engine::Package::LoadFromFile(installed / "game002/game002/hero");
  ASSERT_TRUE(alone);
  EXPECT_FALSE(alone->LoadAsset<engine::SkeletonData>("assets/game/game002/hero/hero.skel"));
  EXPECT_TRUE(Logged("pages[0].texture: no texture"));
  alone->Unload(true);
}

}  // namespace
}  // namespace mossbay
