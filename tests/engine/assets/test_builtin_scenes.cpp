/*
 * Loads scenes kept as files in the built-in resources folder by bare name through engine::Scenes,
 * and checks that bad or absent ones fail with a logged error. Each test writes its own documents
 * to a fresh folder, and the InstallSceneSource call in SetUp connects Scenes to Resources before
 * any test body runs. Caption is a registered component with an asset field, so a loaded scene
 * shows that its references resolve against the same folder.
 */
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "tests/engine/assets/resource_fixture.h"

namespace {

using engine::Resources;
using engine::SceneObject;

struct Caption : engine::Behaviour {
  std::shared_ptr<engine::TextAsset> text;
};

class BuiltinScenes : public assetstest::ResourcesTest {
 public:
  void SetUp() override {
    ResourcesTest::SetUp();
    engine::Types::Register<Caption>("Caption").Base<engine::Behaviour>().Field("text",
                                                                                &Caption::text);
    Resources::InstallSceneSource();
  }
};

// Scenes are found by name anywhere below the folder; their asset references resolve there.
TEST_F(BuiltinScenes, LoadsSceneByNameFromAnyFolder) {
  Write("lang/title.txt", "Mossbay");
  Write("scenes/menus/Menu.scene", R"({"objects": [{"name": "MenuRoot", "components": [
      {"type": "Caption", "fields": {"text": {"asset": "lang/title"}}}]}]})");
  Write("Startup.scene", R"({"objects": [{"name": "Startup"}]})");
  Write("scenes/notes.txt", "not a scene");

  // The comparison is ordered: Menu comes before Startup although Startup.scene sits higher in the
  // folder tree, and notes.txt gives no name because of its ending.
  EXPECT_EQ(Resources::SceneNames(), (std::vector<std::string>{"Menu", "Startup"}));
  ASSERT_TRUE(engine::Scenes::Load("Menu"));
  EXPECT_EQ(engine::Scenes::Active()->name(), "Menu");
  SceneObject* root = SceneObject::Find("MenuRoot");
  ASSERT_NE(root, nullptr);
  auto* caption = root->GetComponent<Caption>();
  ASSERT_NE(caption, nullptr);
  ASSERT_TRUE(caption->text);
  EXPECT_EQ(caption->text->text(), "Mossbay");

  ASSERT_TRUE(engine::Scenes::Load("Startup"));
  EXPECT_NE(SceneObject::Find("Startup"), nullptr);
  // Loading Startup replaces the active scene, so the objects of Menu are gone.
  EXPECT_EQ(SceneObject::Find("MenuRoot"), nullptr);

  // A scene added after the list was first read is found too.
  Write("later/Later.scene", R"({"objects": []})");
  EXPECT_TRUE(engine::Scenes::Exists("Later"));
  EXPECT_FALSE(engine::Scenes::Exists("notes"));
  // Scenes are matched by name and not as a path, so this finds nothing although Startup exists.
  EXPECT_FALSE(engine::Scenes::Exists("../Startup"));

  // The same document loads as an asset by its path.
  auto asset = Resources::Load<engine::SceneAsset>("scenes/menus/Menu");
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->sceneName(), "Menu");
  EXPECT_EQ(asset->document().documentName, "scenes/menus/Menu.scene");
}

// A bad scene document fails the load with an error naming its file.
TEST_F(BuiltinScenes, BadSceneNamesItsFile) {
  Write("scenes/Broken.scene", R"({"objects": [{"name": "x", "components": [{"type": "Nope"}]}]})");
  EXPECT_FALSE(engine::Scenes::Load("Broken"));
  EXPECT_TRUE(Logged("scenes/Broken.scene: objects[0].components[0]: unknown component type"));
  EXPECT_FALSE(engine::Scenes::Load("Absent"));
  EXPECT_TRUE(Logged("Scene \"Absent\" cannot be loaded"));

  Write("scenes/Flat.scene", R"({"things": []})");
  // A scene requested as an asset has its document checked too, so one without "objects" gives
  // null here rather than later.
  EXPECT_EQ(Resources::Load<engine::SceneAsset>("scenes/Flat"), nullptr);
  EXPECT_TRUE(Logged("scenes/Flat.scene: a scene needs a list \"objects\""));
}

}  // namespace
