/*
 * Tests two components that show and hide objects: one picks children by a language suffix in
 * their names, the other swaps two objects with a toggle. The language is asked from the simulated
 * device, so its answer must be set before the root is activated, when the children are first
 * switched. Lookups by plain name ask again later and follow a changed answer.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/toggle.h"
#include "src/bridge/platform/qz_channel_utils.h"
#include "src/foundation/settings/setting_reader.h"
#include "src/interaction/switch_object_by_language.h"
#include "tests/support/bridge_fixture.h"

namespace mossbay {
namespace {

using engine::SceneObject;

class LanguageSwitchTest : public testing_support::BridgeTest {
 public:
  SceneObject* Child(SceneObject* parent, const char* name) {
    SceneObject* o = SceneObject::Create(name);
    o->transform()->SetParent(parent->transform(), false);
    return o;
  }
};

// The channel's answer wins over the system language on the device; unsuffixed children hide.
TEST_F(LanguageSwitchTest, ShowsTheChannelLanguageChildren) {
  // Set against the device's answer on purpose: if the system language were used, the @cn child
  // would show.
  engine::Application::SetSystemLanguage(static_cast<int>(engine::SystemLanguage::Chinese));
  device->SetAnswer(QZChannelUtils::ACTION_RETURN_STR_GET_SYSTEM_LANGUAGE, "english");
  SceneObject* root = SceneObject::Create("root");
  // Switching happens on activation, so the children and the component have to be in place first.
  root->SetActive(false);
  SceneObject* cn = Child(root, "Title@cn");
  SceneObject* en = Child(root, "Title@en");
  SceneObject* plain = Child(root, "Title");
  auto* sw = root->AddComponent<SwitchObjectByLanguage>();
  root->SetActive(true);
  EXPECT_FALSE(cn->activeSelf());
  EXPECT_TRUE(en->activeSelf());
  EXPECT_FALSE(plain->activeSelf());
  // The name is given without its suffix. The suffixed child is returned and not the plain
  // "Title", and an unknown name gives null.
  EXPECT_EQ(sw->GetTargetLanguageObject("Title"), en);
  EXPECT_EQ(sw->GetTargetLanguageObject("Missing"), nullptr);
  // The setting asset can be absent, in which case this check is skipped. When present, it must
  // have taken over the device's language.
  if (auto setting = SettingReader::Asset()) {
    EXPECT_EQ(setting->Language, static_cast<int>(engine::SystemLanguage::English));
  }

  device->SetAnswer(QZChannelUtils::ACTION_RETURN_STR_GET_SYSTEM_LANGUAGE, "chinese");
  EXPECT_EQ(SwitchObjectByLanguage::GetLanguage(), "chinese");
  // No frame and no reactivation in between: the lookup reads the language anew and finds a child
  // that was hidden on activation.
  EXPECT_EQ(sw->GetTargetLanguageObject("Title"), cn);
}

TEST_F(LanguageSwitchTest, PanelsFollowTheToggle) {
  SceneObject* o = SceneObject::Create("switch");
  o->SetActive(false);
  auto* toggle = o->AddComponent<engine::Toggle>();
  auto* panels = o->AddComponent<SwitchPanels>();
  // Both objects stand outside the toggle's hierarchy and are assigned before activation, so
  // hiding them cannot switch off the component itself.
  panels->Menu = SceneObject::Create("menu");
  panels->Panel = SceneObject::Create("panel");
  o->SetActive(true);
  // On shows Menu and hides Panel, off does the reverse. The change is visible as soon as SetIsOn
  // returns, without running a frame.
  toggle->SetIsOn(true);
  EXPECT_TRUE(panels->Menu->activeSelf());
  EXPECT_FALSE(panels->Panel->activeSelf());
  toggle->SetIsOn(false);
  EXPECT_FALSE(panels->Menu->activeSelf());
  EXPECT_TRUE(panels->Panel->activeSelf());
  // Without a toggle the component only logs.
  SceneObject::Create("bare")->AddComponent<SwitchPanels>();
}

}  // namespace
}  // namespace mossbay
