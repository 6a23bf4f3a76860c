/*
 * Tests the effect helpers in GameUtils, the screen slide and the language switch from Lua. The
 * fixture registers the types that scripts name and points the persistent folder at a directory of
 * its own, where saved pictures go. Scripts leave their results in globals for C++ to check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/scene_object.h"
#include "engine/render/render_types.h"
#include "engine/storage/folders.h"
#include "src/interaction/interaction_types.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

class FxPartsApiTest : public ScriptTest {
 public:
  void SetUp() override {
    ScriptTest::SetUp();
    engine::RegisterRendererTypes();
    mossbay::RegisterInteractionTypes();
    // The process id in the name keeps test processes running at the same time out of each other's
    // files, as TearDown deletes the whole folder.
    folder =
        std::filesystem::temp_directory_path() / ("mossbay_fx_api_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    engine::Folders::SetPersistentData(folder);
  }
  // The engine stops using the folder before it is deleted.
  void TearDown() override {
    engine::Folders::ResetForTests();
    std::filesystem::remove_all(folder);
    ScriptTest::TearDown();
  }
  std::filesystem::path folder;
};

// The colour and fade helpers, the reward flag, and that only nil is taken as a callback.
TEST_F(FxPartsApiTest, ScriptsTrimFadeAndPlayVideos) {
  // ColorTrim brings x = 300 down to 1 and leaves w = 0.5 as it is. The fade and the particle call
  // on a missing child have no result to check, but an error in either would end the script before
  // the later globals are set. The picture has to be saved before it is loaded and removed, as all
  // three steps use the name "pic".
  Run(R"(
    local c = GameUtils.ColorTrim({x = 300, y = 128, z = 1, w = 0.5})
    trimmedX, trimmedW = c.x, c.w
    local o = SceneObject.Create("Glow")
    o:AddComponent("SpriteRenderer")
    alphaSet = GameUtils.SetAlpha(o, 0.5)
    GameUtils.TweenVisibleAlpha2nd(o, GameUtils.NumberRange.New(0, 0),
                                   GameUtils.NumberRange.New(1, 1), 1, 0, 0)
    GameUtils.VisibleParticleSystem(o, "missing/child", true)
    GameUtils.isReward = true
    reward = GameUtils.isReward
    saved = GameUtils.SaveTextureToPersistent(Texture.Create(2, 2), "pic")
    loadedWidth = GameUtils.GetTextureFrom("pic").width
    removed = GameUtils.RemoveTextureToPersistent("pic")
    withFunction = pcall(function() GameUtils.PlayGetFreeRewardVideo("k", function() end) end))");
  EXPECT_EQ(std::get<double>(Global("trimmedX")), 1);
  EXPECT_EQ(std::get<double>(Global("trimmedW")), 0.5);
  EXPECT_EQ(std::get<bool>(Global("alphaSet")), true);
  EXPECT_EQ(std::get<bool>(Global("reward")), true);
  EXPECT_EQ(std::get<bool>(Global("withFunction")), false);
  EXPECT_EQ(std::get<bool>(Global("saved")), true);
  EXPECT_EQ(std::get<std::int64_t>(Global("loadedWidth")), 2);
  EXPECT_EQ(std::get<bool>(Global("removed")), true);
}

// The slide's settings read and write; the centre has no off-screen point; languages answer.
TEST_F(FxPartsApiTest, ScriptsDriveSlidesAndLanguage) {
  // An object anchored at the centre has no side to leave by, so GetOutScreenPoint gives nil and
  // SetOutScreenAndMoveIn answers false without sliding. An anchor number outside the enum, here
  // 12, is an error.
  Run(R"(
    local o = SceneObject.Create("Mover")
    local a = o:AddComponent("MoveInOutScreenAdapter")
    a.Type = SizeType.Width
    a.InTime = 0.25
    a.Anchor = AnchorType.Center
    inTime = a.InTime
    noPoint = a:GetOutScreenPoint(false) == nil
    moved = a:SetOutScreenAndMoveIn(nil, true)
    badAnchor = pcall(function() a.Anchor = 12 end)
    language = SwitchObjectByLanguage.GetLanguage())");
  EXPECT_EQ(std::get<double>(Global("inTime")), 0.25);
  EXPECT_EQ(std::get<bool>(Global("noPoint")), true);
  EXPECT_EQ(std::get<bool>(Global("moved")), false);
  EXPECT_EQ(std::get<bool>(Global("badAnchor")), false);
  // The answer may differ between machines, so either of the two languages is accepted.
  const std::string language = std::get<std::string>(Global("language"));
  EXPECT_TRUE(language == "english" || language == "chinese") << language;
}

}  // namespace
}  // namespace scriptapitest
