#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/tweens.h"
#include "src/bridge/ads/qz_utils_ads.h"
#include "src/bridge/qz_utils.h"
#include "src/panels/base/claim_coin_manager.h"
#include "tests/src/panels/base/panel_fixture.h"

namespace panels_test {
namespace {

using mossbay::ClaimCoinManager;
using mossbay::ClaimCoinScript;
constexpr int kPlayVideo = 51;

class ClaimCoinTest : public PanelTest {
 public:
  // The offer opened in place (or from `origin`), reporting into `reports`.
  ClaimCoinScript* Open(engine::Transform* origin = nullptr, bool landscape = true) {
    ClaimCoinScript* panel = ClaimCoinManager::Show(
        landscape, nullptr, 50, [this](int rewarded) { reports.push_back(rewarded); }, canvas,
        origin);
    EXPECT_TRUE(panel);
    return panel;
  }
  // The device answers the next play request with these actions (54 start, 53 reward, 55 close).
  void DeviceAnswersPlay(const std::vector<int>& actions) {
    std::vector<engine::CallbackAnswer> answers;
    for (int a : actions) answers.push_back({0, "admob", a});
    ASSERT_TRUE(device->SetCallbackAnswers(kPlayVideo, answers));
  }
  std::vector<int> reports;
};

// The panel flies from its opener to anchored (0, 20) while the content grows from nothing,
// with the mask up until the growth has ended; OnOpened comes at the start.
TEST_F(ClaimCoinTest, OpensFromItsOriginBehindTheMask) {
  auto* opener = engine::SceneObject::CreateUi("Opener");
  opener->transform()->SetParent(canvas->transform(), false);
  static_cast<engine::UiTransform*>(opener->transform())->SetAnchoredPosition({-400, -200});
  int opened = 0;
  ClaimCoinScript* panel = Open(opener->transform());
  ASSERT_TRUE(panel);
  panel->OnOpened = [&] { ++opened; };  // set after Show: the start already passed
  EXPECT_EQ(panel->container->localScale(), engine::Vec3(0));
  EXPECT_TRUE(panel->maskLayer->sceneObject()->activeSelf());
  EXPECT_TRUE(panel->isOpening());
  Frames(2);
  EXPECT_FALSE(panel->getBtn->sceneObject()->activeSelf());  // shown once opened
  Seconds(0.6f);
  EXPECT_NEAR(panel->container->localScale().x, 1.f, 1e-4);
  EXPECT_NEAR(panel->mRectTransform()->anchoredPosition().x, 0, 1e-3);
  EXPECT_NEAR(panel->mRectTransform()->anchoredPosition().y, 20, 1e-3);
  EXPECT_FALSE(panel->maskLayer->sceneObject()->activeSelf());
  EXPECT_FALSE(panel->maskLoadingLayer->sceneObject()->activeSelf());
  EXPECT_TRUE(panel->getBtn->sceneObject()->activeSelf());
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(panel->countText->text(), "+50");
  EXPECT_EQ(panel->coinText->text(), "Want more coins?");
}

// OnOpened is raised as the opening starts; a panel opened in place only grows.
TEST_F(ClaimCoinTest, OpenedInPlaceOnlyGrows) {
  ClaimCoinScript* panel = Open();
  ASSERT_TRUE(panel);
  const engine::Vec2 start = panel->mRectTransform()->anchoredPosition();
  EXPECT_EQ(panel->transform()->localPosition(), engine::Vec3(0, 20, 0));
  int opened = 0;
  panel->OnOpened = [&] { ++opened; };
  panel->StartRoutine(panel->Open(nullptr));
  EXPECT_EQ(opened, 1);
  Seconds(0.6f);
  EXPECT_EQ(panel->mRectTransform()->anchoredPosition(), start);
  EXPECT_NEAR(panel->container->localScale().y, 1.f, 1e-4);
}

// The no-thanks button is invisible for 2 s, then grows in over 0.3 s; tapping it closes the
// panel once: OnClosed before the object goes, a second tap changes nothing.
TEST_F(ClaimCoinTest, NoThanksGrowsInLateAndClosesOnce) {
  ClaimCoinScript* panel = Open();
  ASSERT_TRUE(panel);
  engine::Ref<ClaimCoinScript> ref(panel);
  int closed = 0;
  bool aliveAtClose = false;
  panel->OnClosed = [&] {
    ++closed;
    aliveAtClose = ref.usable();
  };
  engine::SceneObject* noThanks = panel->closeTextBtn->sceneObject();
  Seconds(1.9f);
  EXPECT_EQ(noThanks->transform()->localScale(), engine::Vec3(0));
  EXPECT_EQ(panel->closeTextBtn->text(), "No, thanks.");
  Seconds(0.5f);
  EXPECT_NEAR(noThanks->transform()->localScale().x, 1.f, 1e-4);
  Tap(noThanks);
  Tap(noThanks);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(aliveAtClose);
  Frames(1);
  EXPECT_FALSE(ref.live());
}

// The get button follows the device's readiness every frame.
TEST_F(ClaimCoinTest, GetButtonShowsReadiness) {
  ClaimCoinScript* panel = Open();
  ASSERT_TRUE(panel);
  Seconds(0.6f);
  EXPECT_EQ(panel->btnText->text(), "Connecting...");
  EXPECT_FALSE(panel->getBtnAnim->IsPlaying());
  EXPECT_EQ(panel->videoIcon->texture()->name(), "ads_s");
  EXPECT_EQ(panel->getBtn->sprite()->name(), "f03");
  EXPECT_NEAR(panel->btnText->color().r, 0.286f, 1e-4);
  device->SetAnswer(kRewardVideoReady, "1");
  Frames(1);
  EXPECT_EQ(panel->btnText->text(), "Get Free");
  EXPECT_TRUE(panel->getBtnAnim->IsPlaying());
  EXPECT_EQ(panel->videoIcon->texture()->name(), "ads");
  EXPECT_EQ(panel->getBtn->sprite()->name(), "f04");
  const engine::Color c = panel->btnText->color();
  EXPECT_NEAR(c.r, 0.67f, 1e-4);
  EXPECT_NEAR(c.g, 0.396f, 1e-4);
  EXPECT_NEAR(c.b, 0.09f, 1e-4);
  Seconds(0.15f);
  EXPECT_GT(panel->getBtn->transform()->localScale().x, 1.05f);  // pulsing
}

struct RewardCase {
  const char* name;
  bool ready;
  std::vector<int> answers;  // the device's answers to the play request
  bool closeAgain;           // one more close answer arrives later
  std::vector<int> reports;
};

// Only a video this panel started and the device reports watched to its end grants the reward,
// once per watch; skipped and failed videos report 0, taps without a video do nothing.
TEST_F(ClaimCoinTest, RewardFollowsTheDevicesAnswers) {
  const RewardCase cases[] = {
      {"watched", true, {54, 53, 55}, false, {1}},
      {"skipped", true, {54, 55}, false, {0}},
      {"failed to start", true, {55}, false, {0}},
      {"closed twice", true, {54, 53, 55}, true, {1}},
      {"no video ready", false, {54, 53, 55}, false, {}},
  };
  for (const RewardCase& c : cases) {
    SCOPED_TRACE(c.name);
    reports.clear();
    device->ClearCalls();
    device->SetAnswer(kRewardVideoReady, c.ready ? "1" : "0");
    DeviceAnswersPlay(c.answers);
    ClaimCoinScript* panel = Open();
    ASSERT_TRUE(panel);
    int started = 0;
    panel->OnStartPlayGetFreeRewardVideo = [&] { ++started; };
    Seconds(0.6f);
    Tap(panel->getBtn->sceneObject());
    Frames(2);
    if (c.closeAgain) {
      device->PostCallback(0, "admob", 55);
      Frames(2);
    }
    EXPECT_EQ(reports, c.reports);
    EXPECT_EQ(started, c.ready ? 1 : 0);
    EXPECT_EQ(Calls("android_callaction_void").size(), c.ready ? 1u : 0u);
    EXPECT_TRUE(panel->sceneObject()->activeInHierarchy());  // the panel stays open
    engine::DestroyNow(panel->sceneObject());
  }
}

// A video another screen played under its own key grants nothing here, and a close answer
// after the panel has gone reaches no one.
TEST_F(ClaimCoinTest, OtherVideosAndLateClosesAreIgnored) {
  device->SetAnswer(kRewardVideoReady, "1");
  const std::size_t baseline = mossbay::QZUtils::OnGetFreeRewardVideoClose.SubscriberCount();
  ClaimCoinScript* panel = Open();
  ASSERT_TRUE(panel);
  Frames(1);
  DeviceAnswersPlay({54, 53, 55});
  mossbay::QZUtils::PlayGetFreeRewardVideo("dailyBonus");
  Frames(2);
  EXPECT_TRUE(reports.empty());
  DeviceAnswersPlay({54, 53});
  Tap(panel->getBtn->sceneObject());
  Frames(2);
  EXPECT_TRUE(panel->isWatching());
  panel->Close();
  Frames(1);
  EXPECT_EQ(mossbay::QZUtils::OnGetFreeRewardVideoClose.SubscriberCount(), baseline);
  device->PostCallback(0, "admob", 55);
  Frames(2);
  EXPECT_TRUE(reports.empty());
}

// A panel destroyed in the middle of its opening leaves no tween, routine or subscription.
TEST_F(ClaimCoinTest, DestroyedWhileOpeningLeavesNothingBehind) {
  const std::size_t baseline = mossbay::QZUtils::OnGetFreeRewardVideoClose.SubscriberCount();
  auto* opener = engine::SceneObject::CreateUi("Opener");
  opener->transform()->SetParent(canvas->transform(), false);
  ClaimCoinScript* panel = Open(opener->transform());
  ASSERT_TRUE(panel);
  int closed = 0;
  panel->OnClosed = [&] { ++closed; };
  Seconds(0.2f);
  EXPECT_GT(engine::Tweens::ActiveCount(), 0);
  engine::Destroy(panel->sceneObject());
  Seconds(3);
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
  EXPECT_EQ(mossbay::QZUtils::OnGetFreeRewardVideoClose.SubscriberCount(), baseline);
  EXPECT_EQ(closed, 0);
}

// Sounds: "popup" plays as the panel opens; a second sound is skipped while it plays.
TEST_F(ClaimCoinTest, ASoundWaitsForNone) {
  ClaimCoinScript* panel = Open();
  ASSERT_TRUE(panel);
  engine::AudioSource* source = panel->mAudioSource();
  ASSERT_TRUE(source && source->clip());
  EXPECT_EQ(source->clip()->name(), "popup");
  EXPECT_TRUE(source->isPlaying());
  panel->PlaySound("button");
  EXPECT_EQ(source->clip()->name(), "popup");
  Seconds(0.5f);
  panel->PlaySound("button");
  EXPECT_EQ(source->clip()->name(), "button");
  panel->PlaySound("no_such_sound");
  EXPECT_EQ(source->clip()->name(), "button");
}

// Without a canvas in the scene, or without the template, there is no panel and a log line.
TEST_F(ClaimCoinTest, MissingCanvasOrTemplateIsALogLine) {
  engine::DestroyNow(canvas->sceneObject());
  EXPECT_FALSE(ClaimCoinManager::Show(true, nullptr, 5, nullptr, nullptr, nullptr));
  EXPECT_TRUE(Logged("ClaimCoinManager: no canvas"));
  engine::Folders::SetBuiltinResources(testing::TempDir());
  auto* other = engine::SceneObject::CreateUi("Other")->AddComponent<engine::Canvas>();
  EXPECT_FALSE(ClaimCoinManager::Show(false, nullptr, 5, nullptr, other, nullptr));
  EXPECT_TRUE(Logged("missing panel template ClaimCoinP"));
}

}  // namespace
}  // namespace panels_test
