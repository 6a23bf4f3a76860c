/*
 * Checks that the launch script leaves only the panel for the channel's language active,
 * overriding the saved state of both. The language is an answer from the device, so each test sets
 * it before the script's first frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "src/bridge/launch/launch_scene_script.h"
#include "src/bridge/platform/qz_channel_utils.h"
#include "tests/support/bridge_fixture.h"

namespace mossbay {
namespace {

using engine::SceneObject;

class LaunchSceneScriptTest : public testing_support::BridgeTest {};

// The panel for the channel's language is active before the first frame, the other one not,
// whatever the scene saved them as.
TEST_F(LaunchSceneScriptTest, ShowsThePanelOfTheChannelLanguage) {
  struct Case {
    std::string channelAnswer;
    bool savedActive;
    bool cnActive;
  };
  const Case cases[] = {
      {"chinese", false, true},
      {"chinese", true, true},
      {"english", true, false},
      {"english", false, false},
  };
  // Both saved states are tried for each language, so a script that only switches one panel on, or
  // only switches the other off, fails in some row.
  for (const Case& c : cases) {
    device->SetAnswer(QZChannelUtils::ACTION_RETURN_STR_GET_SYSTEM_LANGUAGE, c.channelAnswer);
    SceneObject* cn = SceneObject::Create("Panel_CN");
    SceneObject* en = SceneObject::Create("Panel_EN");
    cn->SetActive(c.savedActive);
    en->SetActive(c.savedActive);
    auto* script = SceneObject::Create("Launch")->AddComponent<LaunchSceneScript>();
    // The panels are assigned after the component is added, so the script has to read them in its
    // first frame and not while being added.
    script->Panel_CN = cn;
    script->Panel_EN = en;
    Frames(1);
    EXPECT_EQ(cn->activeSelf(), c.cnActive) << c.channelAnswer;
    EXPECT_EQ(en->activeSelf(), !c.cnActive) << c.channelAnswer;
  }
}

TEST_F(LaunchSceneScriptTest, AMissingPanelIsALogLineAndTheOtherStillFollows) {
  device->SetAnswer(QZChannelUtils::ACTION_RETURN_STR_GET_SYSTEM_LANGUAGE, "chinese");
  SceneObject* en = SceneObject::Create("Panel_EN");
  en->SetActive(false);
  // Panel_CN stays null here. The script has to log that and carry on with the other panel.
  SceneObject::Create("Launch")->AddComponent<LaunchSceneScript>()->Panel_EN = en;
  Frames(1);
  EXPECT_TRUE(Logged("launch panel is not set"));
  EXPECT_TRUE(en->activeSelf());  // no Chinese panel is active
}

TEST_F(LaunchSceneScriptTest, BothComponentsAreRegistered) {
  RegisterLaunchSceneTypes();
  for (const char* name : {"StaticSplash", "LaunchSceneScript"}) {
    EXPECT_NE(engine::Types::Find(name), nullptr) << name;
  }
  const engine::TypeDesc* launch = engine::Types::Find("LaunchSceneScript");
  ASSERT_NE(launch, nullptr);
  // Fields are looked up by their registered text, so renaming one in the registration breaks this
  // check even when the member itself still compiles.
  EXPECT_NE(launch->FindField("Panel_EN"), nullptr);
  EXPECT_NE(launch->FindField("Panel_CN"), nullptr);
}

}  // namespace
}  // namespace mossbay
