/*
 * Runs the launch code end to end against small games that the tests pack themselves. The start-up
 * tests write source trees, pack them into the shipped or persistent root, then start the launch
 * component or the game manager. Package work ends on worker threads, so they step frames until a
 * condition holds, up to a limit, instead of counting a fixed number of frames. The last two tests
 * pack nothing: they set the summary or the load pattern directly and look at what the lookups
 * then answer.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "src/bridge/audio/qz_sound2d.h"
#include "src/content/bundles/asset_bundle_sub_game_manager.h"
#include "src/content/bundles/load_pattern.h"
#include "src/content/bundles/resources_manager.h"
#include "src/content/catalogue/summary_model.h"
#include "src/content/core/error_code.h"
#include "src/content/launch/game_launch.h"
#include "src/content/launch/game_manager.h"
#include "src/foundation/extensions/log_switcher.h"
#include "src/foundation/settings/setting_reader.h"
#include "tests/engine/audio/wav_fixture.h"
#include "tests/src/content/core/content_fixture.h"
#include "tools/packer/pack_game.h"

namespace mossbay {
namespace {

namespace fs = std::filesystem;

// The map names a folder, not single files, so the same text packs both the tree with
// GameLaunch.prefab and the one that lacks it.
constexpr const char* kMainMap = R"({"game": "mainapp", "version": 3, "packages": [
  {"name": "mainapp/prefabs", "assets": ["Assets/MainApp/Prefabs"]}]})";

class GameLaunchTest : public testing_support::ContentTest {
 public:
  void SetUp() override {
    ContentTest::SetUp();
    RegisterLaunchTypes();
    RegisterLogSwitcherTypes();
    RegisterSound2DTypes();
  }

  // Packs `map` from a source tree holding `files` into the shipped or installed root.
  void Pack(const std::string& map, const std::vector<std::pair<std::string, std::string>>& files,
            const fs::path& root) {
    // Each call gets its own tree (source0, then source1), so a test that packs two games does not
    // mix the first one's files into the second.
    const fs::path source = temp.path() / ("source" + std::to_string(packs_++));
    for (const auto& [path, bytes] : files) WriteFile(source / path, bytes);
    std::string error;
    // ASSERT_TRUE returns from the function it stands in, so Pack has to stay void.
    ASSERT_TRUE(PackGameFromText(source, map, root / "AssetBundle", {}, &error)) << error;
  }

  // Frames until `done` or the limit; package reads and copies finish on workers.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
    // The condition is tested before each frame, so one that already holds costs none. With the
    // default limit the sleeps alone allow at least 600 ms for the workers.
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Counts a condition that the very last frame made true.
    return done();
  }

 private:
  int packs_ = 0;
};

TEST_F(GameLaunchTest, FirstStartCopiesTheMainAppAndInstantiatesItsLaunchTemplate) {
  Pack(kMainMap,
       {{"Assets/MainApp/Prefabs/GameLaunch.prefab", R"({"objects": [{"name": "LaunchRoot"}]})"}},
       shipped);
  engine::SceneObject::Create("Startup")->AddComponent<GameLaunch>();

  ASSERT_TRUE(RunUntil([] { return engine::SceneObject::Find("logSwitcher") != nullptr; }));
  EXPECT_NE(engine::SceneObject::Find("LaunchRoot"), nullptr);
  EXPECT_NE(engine::SceneObject::Find("logSwitcher")->GetComponent<LogSwitcher>(), nullptr);
  EXPECT_TRUE(SettingReader::Asset()->IsNeedHotFix);
  // The package was put only in the shipped root, so a manifest under the persistent one shows
  // that the copy took place.
  EXPECT_TRUE(fs::exists(persistent / "AssetBundle/mainapp/ResourcesManifest.cfg"));
  EXPECT_FALSE(engine::Log::Enabled()) << "the setting record leaves logging off";
  // The flag is static and the launch turned it off, so it is put back rather than left off past
  // this test.
  engine::Log::SetEnabled(true);
}

TEST_F(GameLaunchTest, AMissingLaunchTemplateEndsStartUpCleanly) {
  Pack(kMainMap, {{"Assets/MainApp/Prefabs/Other.prefab", R"({"objects": [{"name": "x"}]})"}},
       shipped);
  engine::SceneObject::Create("Startup")->AddComponent<GameLaunch>();
  ASSERT_TRUE(RunUntil([this] { return Logged("could not be instantiated"); }));
  // Gives a launch that wrongly carried on after the error some frames in which to create
  // logSwitcher; checking at once could pass too early.
  Frames(5);
  EXPECT_EQ(engine::SceneObject::Find("logSwitcher"), nullptr);
}

TEST_F(GameLaunchTest, StartGameRaisesItsEventOncePerStartAfterReadyOrFailed) {
  // Both games go straight into the persistent root, because no launch component runs here to copy
  // them.
  Pack(kMainMap,
       {{"Assets/MainApp/Prefabs/GameLaunch.prefab", R"({"objects": [{"name": "LaunchRoot"}]})"}},
       persistent);
  Pack(R"({"game": "Game001", "version": 2, "packages": [
        {"name": "game001/ui", "assets": ["Assets/Game/game001/UI"]}]})",
       {{"Assets/Game/game001/UI/a.txt", "A"}}, persistent);

  GameManager* games = GameManager::Instance();
  ASSERT_NE(games, nullptr);
  int raised = 0;
  games->onStartGameCallback.Subscribe([&] { ++raised; });

  // The map spells the game Game001, yet the start with game001 must succeed.
  games->StartGame("game001");
  Frames(1);
  EXPECT_EQ(raised, 0) << "never in the frame of the call or the next";
  ASSERT_TRUE(RunUntil([&] { return raised == 1; }));
  AssetBundleSubGameManager* sub = AssetBundleSubGameManager::Instance();
  EXPECT_TRUE(sub->IsReady());
  // A second raise for the same start would show up in these frames.
  Frames(5);
  EXPECT_EQ(raised, 1);

  // A failed start raises the same event as a good one, so a subscriber has to ask the sub-game
  // manager how it ended.
  games->StartGame("NotInstalled");
  ASSERT_TRUE(RunUntil([&] { return raised == 2; }));
  EXPECT_EQ(sub->ErrorCode(), emErrorCode::LoadMainManifestFailed);
}

TEST_F(GameLaunchTest, AppResInfoComesFromTheInstalledSummary) {
  GameManager* games = GameManager::Instance();
  EXPECT_FALSE(games->GetAppResInfo("Game001")) << "no summary installed";
  auto summary = std::make_shared<SummaryModel>();
  summary->gameconfig["Game001"].version = 12;
  GameManager::SetSummaryInfo(summary);
  ASSERT_TRUE(games->GetAppResInfo("Game001"));
  EXPECT_EQ(games->GetAppResInfo("Game001")->version, 12);
  EXPECT_FALSE(games->GetAppResInfo("game001")) << "keys are the summary's own spelling";
}

// The facade decides where clips come from: with packages only, a built-in clip is not found.
TEST_F(GameLaunchTest, AudioClipsLoadThroughTheResourceFacade) {
  WriteFile(builtin / "Audio/beep.wav", audiotest::WavBytes(800));
  engine::SceneObject::Create("sound")->AddComponent<QZSound2D>();

  ResourcesManager::LoadPattern() = std::make_shared<OriginalResourcesLoadPattern>();
  EXPECT_GE(QZSound2D::PlayEffect("beep"), 0);
  EXPECT_LT(QZSound2D::PlayEffect("missing"), 0);

  // The file is still there and has just been played, so the negative result comes from the
  // changed pattern alone.
  ResourcesManager::LoadPattern() = std::make_shared<AssetBundleLoadPattern>();
  EXPECT_LT(QZSound2D::PlayEffect("beep"), 0);
}

}  // namespace
}  // namespace mossbay
