#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/ui/ui_text.h"
#include "src/bridge/ads/qz_utils_ads.h"
#include "src/bridge/audio/qz_sound2d.h"
#include "src/panels/base/game_setting_manager.h"
#include "tests/src/bridge/ads/sent_actions.h"
#include "tests/src/panels/base/panel_fixture.h"

namespace panels_test {
namespace {

using mossbay::GameSettingManager;
using mossbay::GameSettingPanelScript;
using mossbay::testing_ads::Actions;
using mossbay::testing_ads::Sent;

struct Choice {
  bool home, store, show, rate, follow, landscape;
};

class SettingsTest : public PanelTest {
 public:
  // The panel for `c`; the optional parts get these values when chosen.
  GameSettingPanelScript* Open(Choice c, bool purchased = false) {
    GameSettingPanelScript* panel = GameSettingManager::Show(
        c.landscape, "https://example.com/privacy", "https://example.com/terms",
        "https://example.com/parents",
        c.store ? std::function<void()>([this] { ++stores; }) : nullptr,
        c.home ? std::function<void()>([this] { ++homes; }) : nullptr, purchased, canvas,
        c.show ? "app42" : "", c.rate ? "market://details?id=app42" : "",
        c.follow ? "https://example.com/follow" : "", "kids@example.com|Hello|Hi|");
    EXPECT_TRUE(panel);
    return panel;
  }
  static constexpr Choice kAll{true, true, true, true, true, true};
  int stores = 0, homes = 0;
};

// The template name carries one digit per optional button and the orientation.
TEST_F(SettingsTest, TemplateNameFollowsTheChoices) {
  EXPECT_EQ(GameSettingManager::TemplateName(false, true, false, true, true, false),
            "settingpanel_home0_store1_show0_rate1_follow1_p");
  EXPECT_EQ(GameSettingManager::TemplateName(true, true, true, true, true, true),
            "settingpanel_home1_store1_show1_rate1_follow1_l");
  EXPECT_EQ(GameSettingManager::TemplateName(false, false, false, false, false, true),
            "settingpanel_home0_store0_show0_rate0_follow0_l");
}

// Every one of the 64 templates exists and carries exactly the buttons it is named after,
// besides the ones every panel has, each labelled in the current language.
TEST_F(SettingsTest, EachTemplateHasItsButtons) {
  for (int bits = 0; bits < 64; ++bits) {
    const Choice c{(bits & 1) != 0, (bits & 2) != 0,  (bits & 4) != 0,
                   (bits & 8) != 0, (bits & 16) != 0, (bits & 32) != 0};
    SCOPED_TRACE(bits);
    GameSettingPanelScript* p = Open(c);
    ASSERT_TRUE(p);
    EXPECT_EQ(static_cast<bool>(p->homeBtn), c.home);
    EXPECT_EQ(static_cast<bool>(p->storeBtn), c.store);
    EXPECT_EQ(static_cast<bool>(p->showBtn), c.show);
    EXPECT_EQ(static_cast<bool>(p->rateUsBtn), c.rate);
    EXPECT_EQ(static_cast<bool>(p->followBtn), c.follow);
    for (const auto* b :
         {&p->musicBtn, &p->contactBtn, &p->forparentsBtn, &p->usertermsBtn, &p->privacyBtn})
      EXPECT_TRUE(static_cast<bool>(*b));
    ASSERT_TRUE(p->closeBtn && p->container && p->maskLayer && p->musicIcon);
    EXPECT_EQ(p->container->sceneObject()->name(), "container");
    EXPECT_EQ(p->maskLayer->sceneObject()->name(), "mask");
    engine::DestroyNow(p->sceneObject());
  }
  GameSettingPanelScript* p = Open(kAll);
  const auto label = [](const engine::Ref<engine::Image>& b) {
    return b->transform()->GetChild(1)->sceneObject()->GetComponent<engine::UiText>()->text();
  };
  EXPECT_EQ(label(p->privacyBtn), "Privacy Policy");
  EXPECT_EQ(label(p->showBtn), "Show");
  EXPECT_TRUE(p->storeBtn->sceneObject()->activeSelf());
  EXPECT_EQ(p->followIcon->sprite()->name(), "facebook");
  EXPECT_FALSE(Logged("No text for :"));
}

// With the Chinese text table the store is hidden and the follow symbol is the other network's.
TEST_F(SettingsTest, ChineseHidesTheStore) {
  device->SetAnswer(kChannelLanguage, "chinese");
  GameSettingPanelScript* p = Open(kAll);
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->storeBtn->sceneObject()->activeSelf());
  EXPECT_EQ(p->followIcon->sprite()->name(), "tik_tok");
  EXPECT_EQ(
      p->musicBtn->transform()->GetChild(1)->sceneObject()->GetComponent<engine::UiText>()->text(),
      "音乐");
}

// The purchased badge shows exactly when the app was bought, in the layout's picture.
TEST_F(SettingsTest, PurchasedBadgeFollowsTheLayout) {
  for (bool landscape : {true, false}) {
    for (bool purchased : {true, false}) {
      Choice c = kAll;
      c.landscape = landscape;
      GameSettingPanelScript* p = Open(c, purchased);
      ASSERT_TRUE(p && p->purchasedIcon);
      EXPECT_EQ(p->purchasedIcon->sceneObject()->activeSelf(), purchased);
      EXPECT_EQ(p->purchasedIcon->sprite()->name(),
                landscape ? "purchased_l_en" : "purchased_p_en");
      engine::DestroyNow(p->sceneObject());
    }
  }
}

// Each button's action reaches the device side with its own address; links with a scheme the
// app does not open are refused.
TEST_F(SettingsTest, ButtonsSendTheirActions) {
  GameSettingPanelScript* p = Open(kAll);
  ASSERT_TRUE(p);
  Seconds(0.6f);
  device->ClearCalls();
  for (auto* b : {&p->followBtn, &p->contactBtn, &p->rateUsBtn, &p->forparentsBtn, &p->usertermsBtn,
                  &p->privacyBtn, &p->homeBtn}) {
    Tap((*b)->sceneObject());
  }
  EXPECT_EQ(Actions(Calls()), (std::vector<Sent>{{1, "https://example.com/follow"},
                                                 {2, "kids@example.com|Hello|Hi|"},
                                                 {23, ",,market://details?id=app42,0"},
                                                 {1, "https://example.com/parents|||1"},
                                                 {1, "https://example.com/terms|||1"},
                                                 {1, "https://example.com/privacy|||1"}}));
  EXPECT_EQ(homes, 1);
  EXPECT_EQ(p->homeBtn->sceneObject()->GetComponent<engine::Image>(), p->homeBtn.get());
  device->ClearCalls();
  p->mPrivacyUrl = "javascript:alert(1)";
  Tap(p->privacyBtn->sceneObject());
  EXPECT_TRUE(Actions(Calls()).empty());
  EXPECT_TRUE(Logged("refused a link"));
}

// Store and award taps act at once and close the panel when the 0.2 s shake has ended.
TEST_F(SettingsTest, StoreAndAwardCloseAfterTheShake) {
  GameSettingManager::SetAwardPageUrl("https://kids.example/award/award_show.action");
  for (bool store : {true, false}) {
    SCOPED_TRACE(store);
    GameSettingPanelScript* p = Open(kAll);
    ASSERT_TRUE(p);
    engine::Ref<GameSettingPanelScript> ref(p);
    int closed = 0;
    p->OnClosed = [&] { ++closed; };
    Seconds(0.6f);
    device->ClearCalls();
    stores = 0;
    Tap((store ? p->storeBtn : p->showBtn)->sceneObject());
    EXPECT_EQ(stores, store ? 1 : 0);
    if (!store) {
      EXPECT_EQ(Actions(Calls()),
                (std::vector<Sent>{{29, "app42|https://kids.example/award/award_show.action"}}));
    }
    Seconds(0.1f);
    EXPECT_EQ(closed, 0);
    Seconds(0.2f);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ref.live());
  }
}

// Music toggles the global volume through the stored master mute: 0.5 turns off, then on; off
// stays off after an ad and after a restart.
TEST_F(SettingsTest, MusicSwitchIsKept) {
  mossbay::RegisterSound2DTypes();
  engine::AudioListener::SetVolume(0.5f);
  GameSettingPanelScript* p = Open(kAll);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->musicIcon->sprite(), p->mMusicOn);
  Seconds(0.6f);
  Tap(p->musicBtn->sceneObject());
  EXPECT_EQ(engine::AudioListener::Volume(), 0.f);
  EXPECT_EQ(p->musicIcon->sprite(), p->mMusicOff);
  Tap(p->musicBtn->sceneObject());
  EXPECT_EQ(engine::AudioListener::Volume(), 1.f);
  EXPECT_EQ(p->musicIcon->sprite(), p->mMusicOn);
  Tap(p->musicBtn->sceneObject());

  // A reward video silences the app and ends with "resume": the parents' choice wins.
  ASSERT_TRUE(device->SetCallbackAnswers(51, {{0, "admob", 54}, {0, "admob", 55}}));
  mossbay::QZUtils::PlayGetFreeRewardVideo("other");
  Frames(2);
  EXPECT_EQ(engine::AudioListener::Volume(), 0.f);

  // The next run reads the switch from the store when its application object starts.
  engine::DestroyNow(engine::SceneObject::Find("_DUDorivurTessel_"));
  engine::PreferenceStore::ResetForTests();
  engine::AudioListener::SetVolume(1.f);
  ASSERT_TRUE(engine::PreferenceStore::Instance().Open(PrefsFile()));
  engine::SceneObject::Create("App")->AddComponent<mossbay::QZApplication>();
  EXPECT_EQ(engine::AudioListener::Volume(), 0.f);
  GameSettingPanelScript* next = Open(kAll);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->musicIcon->sprite(), next->mMusicOff);
}

}  // namespace
}  // namespace panels_test
