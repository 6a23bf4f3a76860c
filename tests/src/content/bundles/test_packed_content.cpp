// Content packed by the packer, shipped with the app, launched and loaded through the facades:
// the dependencies the packer derives from asset references are what the managers follow.
#include <gtest/gtest.h>

#include "engine/core/asset.h"
#include "engine/core/document.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "src/content/bundles/resources_manager.h"
#include "src/content/bundles/scene_resources_manager.h"
#include "tests/src/content/bundles/bundle_fixture.h"
#include "tools/packer/pack_game.h"

namespace bundlestest {
namespace {

using mossbay::ResourcesManager;

struct WordHolder : engine::Behaviour {
  std::shared_ptr<engine::TextAsset> word;
};

constexpr const char* kMainAppMap = R"({
  "game": "mainapp", "version": 2,
  "packages": [
    {"name": "mainapp/shared", "assets": ["Assets/MainApp/Shared"], "compress": false},
    {"name": "mainapp/home", "scenes": [{"level": "MainApp_Home",
                                         "path": "Assets/MainApp/Home.scene"}], "compress": false}]})";

constexpr const char* kGameMap = R"({
  "game": "Game001", "version": 5,
  "packages": [
    {"name": "game001/ui", "assets": ["Assets/Game/game001/UI"], "compress": false},
    {"name": "game001/level", "scenes": [{"level": "Game001_Main",
                                          "path": "Assets/Game/game001/Main.scene"}],
     "compress": false}]})";

class PackedContent : public BundleTest {
 public:
  void SetUp() override {
    BundleTest::SetUp();
    engine::Types::Register<WordHolder>("WordHolder")
        .Base<engine::Behaviour>()
        .Field("word", &WordHolder::word);
    const fs::path src = temp.path() / "src";
    WriteFile(src / "Assets/MainApp/Shared/word.txt", "shared word");
    WriteFile(src / "Assets/MainApp/Home.scene", SceneWithRoot("HomeRoot"));
    WriteFile(src / "Assets/Game/game001/UI/Panel.template", Holder("Panel"));
    WriteFile(src / "Assets/Game/game001/Main.scene", Holder("LevelRoot"));
    const fs::path shippedRoot = shipped / "AssetBundle";
    std::string error;
    ASSERT_TRUE(mossbay::PackGameFromText(src, kMainAppMap, shippedRoot, "", &error)) << error;
    ASSERT_TRUE(mossbay::PackGameFromText(src, kGameMap, shippedRoot, "", &error)) << error;
  }

  // A document whose one object holds the main app's shared word.
  static std::string Holder(const std::string& name) {
    return R"({"objects": [{"name": ")" + name +
           R"(", "components": [{"type": "WordHolder", "fields": {"word": {"asset":
           "Assets/MainApp/Shared/word.txt"}}}]}]})";
  }
};

// A mini-game template that refers to a main-app asset loads through the facade with the main
// app's package as its dependency; its instance holds the main app's text.
TEST_F(PackedContent, MiniGameTemplateUsesMainAppAsset) {
  ASSERT_TRUE(LaunchMain()->IsReady());
  ResourcesManager::SetGameFolderName("Game001");
  ASSERT_TRUE(LaunchSub("Game001")->IsReady());

  auto panel =
      ResourcesManager::Load<engine::Template>("Assets/Game/game001/UI/Panel.template", false);
  ASSERT_TRUE(panel);
  EXPECT_TRUE(mossbay::AssetBundleManager::TemporaryPackages().contains("mainapp/shared"));
  engine::SceneObject* object = engine::Instantiate(*panel);
  ASSERT_TRUE(object);
  WordHolder* holder = object->GetComponent<WordHolder>();
  ASSERT_TRUE(holder && holder->word);
  EXPECT_EQ(holder->word->text(), "shared word");
}

// Scenes of both packed games load through the scene facade, the mini-game's with its main-app
// dependency.
TEST_F(PackedContent, PackedScenesLoad) {
  ASSERT_TRUE(LaunchMain()->IsReady());
  ASSERT_TRUE(LaunchSub("game001")->IsReady());
  std::vector<std::string> done;
  auto record = [&](const std::string& name) { done.push_back(name); };
  ASSERT_TRUE(mossbay::SceneResourcesManager::LoadSceneAsync("MainApp_Home", record));
  ASSERT_TRUE(RunUntil([&] { return done.size() == 1; }, 20));
  EXPECT_NE(engine::SceneObject::Find("HomeRoot"), nullptr);

  ASSERT_TRUE(mossbay::SceneResourcesManager::LoadSceneAsync("Game001_Main", record));
  ASSERT_TRUE(RunUntil([&] { return done.size() == 2; }, 20));
  engine::SceneObject* root = engine::SceneObject::Find("LevelRoot");
  ASSERT_TRUE(root);
  WordHolder* holder = root->GetComponent<WordHolder>();
  ASSERT_TRUE(holder && holder->word);
  EXPECT_EQ(holder->word->text(), "shared word");
}

}  // namespace
}  // namespace bundlestest
