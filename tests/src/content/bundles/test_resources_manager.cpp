#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/asset.h"
#include "engine/core/scene_object.h"
#include "src/content/bundles/coroutine_executor.h"
#include "src/content/bundles/resources_manager.h"
#include "src/content/bundles/scene_config.h"
#include "src/content/bundles/scene_resources_manager.h"
#include "tests/engine/audio/wav_fixture.h"
#include "tests/src/content/bundles/bundle_fixture.h"

namespace bundlestest {
namespace {

using mossbay::ResourcesManager;
using mossbay::SceneResourcesManager;

std::string Text(const std::shared_ptr<engine::Object>& o) {
  auto t = std::dynamic_pointer_cast<engine::TextAsset>(o);
  return t ? t->text() : "<none>";
}

class Facade : public BundleTest {
 public:
  void SetUp() override {
    BundleTest::SetUp();
    engine::RegisterAudioTypes();
    FixtureGame main = MainApp(1);
    main.packages[0].assets.push_back({"Assets/MainApp/Audio/click.wav", audiotest::WavBytes(800)});
    Ship(main);
    Ship(Game001(1));
    WriteFile(builtin / "ui" / "a.txt", "builtin a");
    WriteFile(builtin / "Audio" / "ding.wav", audiotest::WavBytes(400));
    WriteFile(builtin / "BuiltinScene.scene", SceneWithRoot("BuiltinRoot"));
    ASSERT_TRUE(LaunchMain()->IsReady());
    ResourcesManager::SetGameFolderName("Game001");
    ASSERT_TRUE(LaunchSub(ResourcesManager::GAME_FOLDER())->IsReady());
  }
};

// The game folder is kept lower case and moves the mini-game directory with it.
TEST_F(Facade, GameFolderNameIsLowerCased) {
  EXPECT_EQ(ResourcesManager::GAME_FOLDER(), "game001");
  EXPECT_EQ(ResourcesManager::SUBGAME_RESOURCES_DIRECTORY(), "Assets/Game/game001/");
}

// A mini-game path is served by the mini-game's packages; a path the mini-game lacks falls
// back to the same relative path in the main app, with a warning; main-app and container
// paths go to the main app.
TEST_F(Facade, MiniGamePathsFallBackToTheMainApp) {
  EXPECT_EQ(Text(ResourcesManager::LoadByRelativePath("UI/label.txt")), "label v1");
  EXPECT_FALSE(Logged("Subapp res loading from main: "));
  EXPECT_EQ(Text(ResourcesManager::LoadByRelativePath("UI/Button.txt")), "main button v1");
  EXPECT_TRUE(Logged("Subapp res loading from main: Assets/Game/game001/UI/Button.txt"));
  EXPECT_EQ(Text(ResourcesManager::LoadMainAppResource("UI/title.txt")), "title v1");
  EXPECT_EQ(Text(ResourcesManager::Load(std::type_index(typeid(engine::TextAsset)),
                                        "Assets/MainApp/Shared/common.txt", false)),
            "common v1");
  EXPECT_EQ(ResourcesManager::LoadContainerResource("x.txt"), nullptr);
}

struct PatternCase {
  const char* name;
  friend void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }
  std::shared_ptr<mossbay::ILoadPattern> pattern;
  bool packageFound;
  bool builtinFound;
};

class FacadePatterns : public Facade, public ::testing::WithParamInterface<PatternCase> {};

// Each load pattern allows its sources only: packages, built-in resources, both, or none.
TEST_P(FacadePatterns, AssetSourcesFollowThePattern) {
  ResourcesManager::LoadPattern() = GetParam().pattern;
  EXPECT_EQ(Text(ResourcesManager::LoadByRelativePath("UI/label.txt")) == "label v1",
            GetParam().packageFound);
  EXPECT_EQ(Text(ResourcesManager::Load("Assets/Resources/ui/a.txt")) == "builtin a",
            GetParam().builtinFound);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, FacadePatterns,
    ::testing::Values(
        PatternCase{"AssetBundle", std::make_shared<mossbay::AssetBundleLoadPattern>(), true,
                    false},
        PatternCase{"Original", std::make_shared<mossbay::OriginalResourcesLoadPattern>(), false,
                    true},
        PatternCase{"Streaming", std::make_shared<mossbay::StreamingResourcesLoadPattern>(), false,
                    false},
        PatternCase{"Default", std::make_shared<mossbay::DefaultLoadPattern>(), true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The audio manager's clip load: the typed load with the main-app flag off finds clips in the
// packages and in the built-in resources.
TEST_F(Facade, TypedLoadOfAudioClips) {
  EXPECT_TRUE(ResourcesManager::Load<engine::AudioClip>("Audio/ding", false));
  EXPECT_TRUE(ResourcesManager::Load<engine::AudioClip>("Assets/MainApp/Audio/click.wav", false));
  EXPECT_FALSE(ResourcesManager::Load<engine::AudioClip>("Assets/MainApp/UI/title.txt", false));
}

struct SceneCase {
  const char* name;
  friend void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.name; }
  const char* scene;
  const char* root;
};

class FacadeScenes : public Facade, public ::testing::WithParamInterface<SceneCase> {};

// Scenes load from the main app ("MainApp_"), the mini-game or the built-in list; the callback
// gets the scene name after the load, although the new scene replaced the caller's.
TEST_P(FacadeScenes, CallbackRunsAfterTheSceneReplacedTheCaller) {
  engine::SceneObject::Create("Caller");
  std::vector<std::string> done;
  std::shared_ptr<engine::SceneLoadOperation> ao;
  ASSERT_TRUE(SceneResourcesManager::LoadSceneAsync(
      ao, GetParam().scene, [&](const std::string& name) { done.push_back(name); }));
  ASSERT_TRUE(ao);
  ASSERT_TRUE(RunUntil([&] { return !done.empty(); }, 20));
  EXPECT_EQ(done, (std::vector<std::string>{GetParam().scene}));
  EXPECT_NE(engine::SceneObject::Find(GetParam().root), nullptr);
  EXPECT_EQ(engine::SceneObject::Find("Caller"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sources, FacadeScenes,
                         ::testing::Values(SceneCase{"MainApp", "MainApp_Home", "HomeRoot"},
                                           SceneCase{"MiniGame", "Game001_Main", "Game001Root"},
                                           SceneCase{"Builtin", "BuiltinScene", "BuiltinRoot"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A scene found nowhere answers false with the error line and no callback; packages-only
// loading does not look at the built-in list.
TEST_F(Facade, UnknownScenesFail) {
  bool called = false;
  EXPECT_FALSE(
      SceneResourcesManager::LoadSceneAsync("Nowhere", [&](const std::string&) { called = true; }));
  EXPECT_TRUE(
      Logged("Editor Mode.Loading Scene Fail:Nowhere.Please Add the scene in building setting"));
  SceneResourcesManager::LoadPattern() = std::make_shared<mossbay::AssetBundleLoadPattern>();
  EXPECT_EQ(SceneResourcesManager::LoadSceneAsync("BuiltinScene", engine::LoadSceneMode::Single),
            nullptr);
  Frames(3);
  EXPECT_FALSE(called);
}

// Files are read only below the app's own folders.
TEST_F(Facade, TextFilesOnlyFromTheAppsFolders) {
  WriteFile(persistent / "notes" / "a.txt", "hello");
  WriteFile(temp.path() / "outside.txt", "secret");
  EXPECT_EQ(ResourcesManager::LoadTextFile((persistent / "notes" / "a.txt").string()), "hello");
  EXPECT_EQ(ResourcesManager::LoadByteFile((persistent / "notes" / "a.txt").string())->size(), 5u);
  EXPECT_EQ(ResourcesManager::LoadTextFile((temp.path() / "outside.txt").string()), std::nullopt);
  EXPECT_TRUE(Logged("outside the app's folders"));
  EXPECT_EQ(
      ResourcesManager::LoadTextFile((persistent / "notes" / ".." / ".." / "outside.txt").string()),
      std::nullopt);
  EXPECT_EQ(ResourcesManager::LoadTextFile(""), std::nullopt);
  EXPECT_EQ(ResourcesManager::LoadTextFile((persistent / "missing.txt").string()), std::nullopt);
}

engine::Routine TwoFrames(int* steps) {
  ++*steps;
  co_await engine::WaitNextFrame();
  ++*steps;
}

// An executor waiting for a routine runs the callback once the routine has finished, then
// removes its own object.
TEST_F(Facade, ExecutorWaitsForRoutine) {
  int steps = 0;
  int called = 0;
  mossbay::CoroutineExecutor* executor =
      mossbay::CoroutineExecutor::Create(TwoFrames(&steps), [&] { ++called; });
  engine::Ref<engine::SceneObject> object = executor->sceneObject();
  EXPECT_EQ(called, 0);
  ASSERT_TRUE(RunUntil([&] { return called == 1; }, 10));
  EXPECT_EQ(steps, 2);
  Frames(1);
  EXPECT_FALSE(object.live());
  EXPECT_EQ(called, 1);
}

// Scene placement records read missing keys as defaults and survive a write and read.
TEST_F(Facade, SceneConfigRoundTrip) {
  mossbay::SceneConfig config;
  ASSERT_TRUE(config.LoadFromString(
      R"({"LevelName": "L1", "SceneObjects": [{"AssetName": "tree", "Position": {"x": 1, "y": 2},
          "Rotation": {"w": 1}, "ParentName": "Root"}]})"));
  ASSERT_EQ(config.Data.SceneObjects.size(), 1u);
  EXPECT_EQ(config.Data.SceneObjects[0].Position.ToVector3(), engine::Vec3(1, 2, 0));
  EXPECT_EQ(config.Data.SceneObjects[0].Rotation.ToQuaternion(), engine::Quat(1, 0, 0, 0));
  const std::string file = (persistent / "cfg" / "L1Config.txt").string();
  ASSERT_TRUE(config.Save(file));
  mossbay::SceneConfig again;
  ASSERT_TRUE(again.Load(file));
  EXPECT_EQ(again.Data.SceneObjects[0].ParentName, "Root");
  EXPECT_FALSE(again.LoadFromString("{broken"));
  EXPECT_EQ(again.Data.LevelName, "L1");
  EXPECT_EQ(mossbay::SceneConfig::GetSceneConfigPath("Assets/Game/a/L1"),
            "Assets/Game/a/L1Config.txt");
  EXPECT_EQ(mossbay::SceneConfig::GetSceneConfigPath(""), "Config.txt");
}

}  // namespace
}  // namespace bundlestest
