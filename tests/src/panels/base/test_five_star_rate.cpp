#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/storage/preference_store.h"
#include "src/bridge/qz_application.h"
#include "src/panels/base/five_star_rate_script.h"
#include "src/panels/base/rate_time_text.h"
#include "tests/src/bridge/ads/sent_actions.h"
#include "tests/src/panels/base/panel_fixture.h"

namespace panels_test {
namespace {

using mossbay::FiveStarRateScript;
using mossbay::testing_ads::Actions;
using mossbay::testing_ads::Sent;
constexpr int kOfferAction = 148;
constexpr std::int64_t kNoon = 1798372800000;  // 2026-12-27 12:00:00 UTC

class RateButtonTest : public PanelTest {
 public:
  void SetUp() override {
    PanelTest::SetUp();
    wallClock->Set(kNoon, 480);
    device->SetNetwork(engine::NetworkState::Wifi);
  }
  // The button with its close cross, placed by a script; its start runs in the next frame.
  FiveStarRateScript* Place() {
    auto* o = engine::SceneObject::CreateUi("RateButton");
    o->transform()->SetParent(canvas->transform(), false);
    o->AddComponent<engine::Image>();
    auto* cross = engine::SceneObject::CreateUi("Cross");
    cross->transform()->SetParent(o->transform(), false);
    auto* rate = o->AddComponent<FiveStarRateScript>();
    rate->closeBtn = cross->AddComponent<engine::RawImage>();
    rate->url = "market://details?id=app42";
    rate->OnFinishRate = [this] { ++rewards; };
    return rate;
  }
  void ComeBack() { mossbay::QZApplication::AppInstance()->ApplicationWillEnterForeground(); }
  int rewards = 0;
};

struct OfferCase {
  const char* name;
  std::optional<std::string> answer;
  bool reviewed;
  bool shown;
};

// The button stays only while the device offers it and the app is not yet reviewed.
TEST_F(RateButtonTest, ShownOnlyWhileOffered) {
  const OfferCase cases[] = {
      {"offered", R"({"ifButtShow": true, "buttCloseCountdown": 2})", false, true},
      {"not offered", R"({"ifButtShow": false})", false, false},
      {"no answer", std::nullopt, false, false},
      {"unreadable answer", "{ifButtShow: yes", false, false},
      {"already reviewed", R"({"ifButtShow": true})", true, false},
  };
  for (const OfferCase& c : cases) {
    SCOPED_TRACE(c.name);
    device->SetAnswer(kOfferAction, c.answer);
    engine::PreferenceStore::Instance().SetInt(FiveStarRateScript::RATE_KEY, c.reviewed ? 1 : 0);
    engine::Ref<FiveStarRateScript> rate(Place());
    Frames(2);
    EXPECT_EQ(rate.live(), c.shown);
    if (rate) engine::DestroyNow(rate->sceneObject());
  }
}

// The button grows in over 0.3 s; the cross follows after the device's countdown, and a
// countdown of 0 shows it right after the growth. Tapping the cross shrinks the button away.
TEST_F(RateButtonTest, CloseCrossAfterTheCountdown) {
  for (int countdown : {0, 3}) {
    SCOPED_TRACE(countdown);
    device->SetAnswer(kOfferAction, R"({"ifButtShow": true, "buttCloseCountdown": )" +
                                        std::to_string(countdown) + "}");
    FiveStarRateScript* rate = Place();
    engine::Ref<FiveStarRateScript> ref(rate);
    Frames(1);
    EXPECT_LT(rate->transform()->localScale().x, 0.5f);
    Seconds(0.35f);
    EXPECT_NEAR(rate->transform()->localScale().x, 1.f, 1e-4);
    engine::Transform* cross = rate->closeBtn->transform();
    Seconds(countdown - 0.2f > 0 ? countdown - 0.2f : 0.f);
    if (countdown > 0) {
      EXPECT_EQ(cross->localScale(), engine::Vec3(0));
    }
    Seconds(0.8f);
    EXPECT_NEAR(cross->localScale().x, 1.f, 1e-4);
    Tap(cross->sceneObject());
    Seconds(0.4f);
    EXPECT_FALSE(ref.live());
  }
}

struct ReturnCase {
  const char* name;
  std::int64_t awayMillis;
  int rewards;
};

// Coming back more than 5 s after opening the rating page counts as a review, once; sooner,
// or with a clock set back, grants nothing.
TEST_F(RateButtonTest, RewardForAReturnAfterFiveSeconds) {
  device->SetAnswer(kOfferAction, R"({"ifButtShow": true, "buttCloseCountdown": 1})");
  const ReturnCase cases[] = {
      {"back after 3 s", 3000, 0},
      {"back after 6 s", 6000, 1},
      {"clock set back", -60000, 0},
  };
  for (const ReturnCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PreferenceStore::Instance().DeleteAll();
    rewards = 0;
    wallClock->Set(kNoon, 480);
    FiveStarRateScript* rate = Place();
    Seconds(0.4f);
    device->ClearCalls();
    Tap(rate->sceneObject());
    EXPECT_EQ(Actions(Calls()).back(), (Sent{1, "market://details?id=app42"}));
    EXPECT_EQ(engine::PreferenceStore::Instance().GetString(FiveStarRateScript::RATE_TIME_KEY),
              "2026-12-27T12:00:00Z");
    wallClock->Advance(c.awayMillis);
    ComeBack();
    ComeBack();
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_EQ(engine::PreferenceStore::Instance().GetInt(FiveStarRateScript::RATE_KEY), c.rewards);
    EXPECT_EQ(CountLogged("===> Reward 5 star rate"), c.rewards);
    log.lines.clear();
    engine::DestroyNow(rate->sceneObject());
  }
  // A button that is gone hears no return.
  ComeBack();
  EXPECT_EQ(rewards, 0);
}

// Offline, a tap shows the network message and stores nothing.
TEST_F(RateButtonTest, OfflineTapShowsTheNetworkMessage) {
  device->SetAnswer(kOfferAction, R"({"ifButtShow": true})");
  FiveStarRateScript* rate = Place();
  Seconds(0.4f);
  device->SetNetwork(engine::NetworkState::None);
  device->ClearCalls();
  Tap(rate->sceneObject());
  const std::vector<engine::JavaCall> dialogs = Calls("android_callaction_void_callback");
  ASSERT_EQ(dialogs.size(), 1u);
  ASSERT_EQ(dialogs[0].args.size(), 3u);
  EXPECT_EQ(std::get<std::int32_t>(dialogs[0].args[0]), 7);
  EXPECT_NE(std::get<std::string>(dialogs[0].args[2]).find("Please check your network"),
            std::string::npos);
  EXPECT_TRUE(Calls("android_callaction_void").empty());
  EXPECT_FALSE(engine::PreferenceStore::Instance().HasKey(FiveStarRateScript::RATE_TIME_KEY));
}

struct TimeTextCase {
  const char* text;
  int offsetMinutes;
  std::optional<std::int64_t> unixSeconds;
};

// The stored visit time reads back whatever the zone; the older local form still reads, and
// anything else does not.
TEST(RateTimeText, ReadsBothForms) {
  EXPECT_EQ(mossbay::panels::FormatRateTime(1798372800), "2026-12-27T12:00:00Z");
  const TimeTextCase cases[] = {
      {"2026-12-27T12:00:00Z", 480, 1798372800},   {"12/27/2026 20:00:00", 480, 1798372800},
      {"12/27/2026 8:00:00 PM", 480, 1798372800},  {"12/27/2026 12:00:00 AM", 0, 1798329600},
      {"2026-02-30T12:00:00Z", 0, std::nullopt},   {"27.12.2026 20:00:00", 0, std::nullopt},
      {"12/27/2026 20:00:00 XM", 0, std::nullopt}, {"", 0, std::nullopt},
  };
  for (const TimeTextCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(mossbay::panels::ParseRateTime(c.text, c.offsetMinutes), c.unixSeconds);
  }
}

}  // namespace
}  // namespace panels_test
