/*
 * Pins down the text the ad bridge exchanges with the device side, and the state it keeps in
 * events and preferences. Sends are read back from the simulated device's recorded calls as
 * (action, parameter) pairs, while questions get a scripted answer before they are asked. The
 * preference tests add a store in a temporary folder and a clock they move by hand. Recorded calls
 * pile up until cleared, so a test that compares the whole list clears them first.
 */
#include "src/bridge/ads/qz_utils_ads.h"

#include <gtest/gtest.h>

#include <functional>
#include <locale>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/preference_store.h"
#include "src/bridge/platform/qz_utils_device.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/src/bridge/ads/sent_actions.h"
#include "tests/support/bridge_fixture.h"

namespace mossbay {
namespace {

using testing_ads::Actions;
using testing_ads::Sent;

class QZUtilsAdsTest : public testing_support::BridgeTest {
 public:
  // Actions skips calls that are not an (int, string) pair, so a send of another shape shows up
  // here as a missing entry.
  std::vector<Sent> Voids() const { return Actions(Calls("android_callaction_void")); }
  std::vector<Sent> Questions() const { return Actions(Calls("android_callaction_retstring")); }
};

// Every fire-and-forget ad operation sends its action with exactly this parameter text.
TEST_F(QZUtilsAdsTest, VoidSendsCarryTheirParameterTexts) {
  struct Case {
    std::function<void()> send;
    Sent expected;
  };
  // The banner text starts with size, x and y, and the id sits between two fixed "0,0" pairs: a
  // centred bottom banner begins "1,-2,-2". An empty id keeps its place as an empty field. Feed
  // list numbers are rounded to two decimals and joined by "|||", so 1.006 becomes "1.01" and
  // 0.004 becomes "0.00".
  const std::vector<Case> cases = {
      {[] {
         QZUtils::ShowAds("ca-app-pub-1/2", QZUtils::ADSIZE_BANNER, QZUtils::ADPOS_X_CENTER,
                          QZUtils::ADPOS_Y_BOTTOM);
       },
       {12, "1,-2,-2,0,0,ca-app-pub-1/2,0,0"}},
      {[] { QZUtils::ShowAds("", QZUtils::ADSIZE_IAB_LEADERBOARD, 40, 900); },
       {12, "4,40,900,0,0,,0,0"}},
      {[] { QZUtils::HideAds(); }, {13, ""}},
      {[] { QZUtils::PrepareAdsFullScreen("inter-7"); }, {41, "inter-7"}},
      {[] { QZUtils::ShowAdsFullScreen(); }, {42, ""}},
      {[] { QZUtils::ShowChartboost(QZUtils::ChartboostLocation::HomeScreen); }, {31, "2"}},
      {[] { QZUtils::ShowChartboost(QZUtils::ChartboostLocation::Default); }, {31, "0"}},
      {[] { QZUtils::ChartboostParentControlPass(true); }, {82, "1"}},
      {[] { QZUtils::ChartboostParentControlPass(false); }, {82, "0"}},
      {[] { QZUtils::SetUseReplacementInterstitial(true); }, {143, "1"}},
      {[] { QZUtils::setGDPRAdsConsent(false); }, {132, "0"}},
      {[] { QZUtils::ShowFeedList(10, 20, 300.5f, 100); },
       {139, "10.00|||20.00|||300.50|||100.00"}},
      {[] { QZUtils::ShowFeedList(-1.5f, 0.004f, 1.006f, 12345.678f); },
       {139, "-1.50|||0.00|||1.01|||12345.68"}},
      {[] { QZUtils::HideFeedList(); }, {140, ""}},
      {[] { QZUtils::ShowOfferwall(); }, {92, ""}},
      {[] { QZUtils::CheckOfferwallRewardOnStartup(); }, {96, ""}},
  };
  for (const Case& c : cases) {
    // Without this the list would still hold the earlier cases' sends. Comparing it with a
    // one-element list also catches an operation that sends twice.
    device->ClearCalls();
    c.send();
    EXPECT_EQ(Voids(), std::vector<Sent>{c.expected}) << c.expected.second;
  }
}

// A decimal comma in the C++ global locale must not reach the feed list's numbers.
TEST_F(QZUtilsAdsTest, FeedListNumbersIgnoreTheLocale) {
  struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  // The locale takes ownership of the facet, so the new needs no delete. The call returns the
  // previous global locale, which is put back below before the check, as the setting is shared by
  // the whole process.
  const std::locale before =
      std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  QZUtils::ShowFeedList(1.25f, 2, 3, 4);
  std::locale::global(before);
  EXPECT_EQ(Voids(), (std::vector<Sent>{{139, "1.25|||2.00|||3.00|||4.00"}}));
}

// A value holding the comma separator would shift the device side's fields: nothing is sent.
TEST_F(QZUtilsAdsTest, BannerIdWithTheSeparatorIsRefused) {
  QZUtils::ShowAds("id,7", QZUtils::ADSIZE_BANNER, 0, 0);
  // The size is a single character that goes into the text as it is, so a comma there breaks the
  // fields just as one in the id does.
  QZUtils::ShowAds("id", ',', 0, 0);
  EXPECT_TRUE(Voids().empty());
  EXPECT_EQ(CountLogged("ShowAds: refused a value holding the separator"), 2);
}

// Visibility is "Y", readiness "1"; anything else, and no answer, is false.
TEST_F(QZUtilsAdsTest, QuestionsReadTheirExpectedAnswer) {
  struct Case {
    int action;
    std::function<bool()> ask;
    const char* yes;
  };
  const std::vector<Case> cases = {
      {36, [] { return QZUtils::IsAdsVisible(); }, "Y"},
      {57, [] { return QZUtils::IsAdsReallyVisible(); }, "Y"},
      {118, [] { return QZUtils::IsInterstitialReady(); }, "1"},
      {93, [] { return QZUtils::IsOfferwallReady(); }, "1"},
      {52, [] { return QZUtils::IsGetFreeRewardVideoReady(); }, "1"},
  };
  for (const Case& c : cases) {
    device->SetAnswer(c.action, c.yes);
    EXPECT_TRUE(c.ask()) << c.action;
    // "Y1" rules out a prefix match, the second value is the yes of the other kind of question,
    // and the last two are an empty answer and no answer at all.
    for (const std::optional<std::string>& other :
         {std::optional<std::string>("Y1"), std::optional<std::string>(c.yes[0] == 'Y' ? "1" : "Y"),
          std::optional<std::string>(""), std::optional<std::string>()}) {
      device->SetAnswer(c.action, other);
      EXPECT_FALSE(c.ask()) << c.action << " " << other.value_or("<null>");
    }
  }
  // The loop above has already asked action 52, so its calls are dropped to leave just the one
  // carrying "coins".
  device->ClearCalls();
  device->SetAnswer(52, "1");
  EXPECT_TRUE(QZUtils::IsGetFreeRewardVideoReady(false, "coins"));
  EXPECT_EQ(Questions(), (std::vector<Sent>{{52, "coins"}}));
}

// The banner's real size comes back in the bracketed comma form.
TEST_F(QZUtilsAdsTest, RealBannerSize) {
  device->SetAnswer(102, "(320,50)");
  EXPECT_EQ(QZUtils::GetAdsRealSize(QZUtils::ADSIZE_BANNER), engine::Vec2(320, 50));
  EXPECT_EQ(Questions(), (std::vector<Sent>{{102, "1"}}));
  // A part that is not a number reads as 0 without spoiling the other, so "(728,x)" gives (728,
  // 0). With no answer both parts are 0.
  device->SetAnswer(102, "(728,x)");
  EXPECT_EQ(QZUtils::GetAdsRealSize('4'), engine::Vec2(728, 0));
  device->SetAnswer(102, std::nullopt);
  EXPECT_EQ(QZUtils::GetAdsRealSize('2'), engine::Vec2(0, 0));
}

// Counts live subscriptions: two handlers are added and one is removed through its handle, leaving
// 1. The event is static, so the opening 0 holds only if no earlier handler is still subscribed.
TEST_F(QZUtilsAdsTest, OfferwallHandlerCount) {
  EXPECT_EQ(QZUtils::GetOnOfferwallCallbackInvokeListCount(), 0);
  const EventHandle a = QZUtils::OnOfferwallCallback.Subscribe([](int) {});
  QZUtils::OnOfferwallCallback.Subscribe([](int) {});
  EXPECT_EQ(QZUtils::GetOnOfferwallCallbackInvokeListCount(), 2);
  QZUtils::OnOfferwallCallback.Unsubscribe(a);
  EXPECT_EQ(QZUtils::GetOnOfferwallCallbackInvokeListCount(), 1);
}

// Adds an open preference store to the ad tests. The store is a process-wide instance, so it is
// opened on this test's own file and reset again in TearDown.
class QZUtilsAdPreferencesTest : public QZUtilsAdsTest {
 public:
  void SetUp() override {
    QZUtilsAdsTest::SetUp();
    file = folder.path() / engine::PreferenceStore::kFileName;
    ASSERT_TRUE(engine::PreferenceStore::Instance().Open(file));
  }
  void TearDown() override {
    // Reset while the temporary folder still exists, since the members are destroyed only after
    // TearDown.
    engine::PreferenceStore::ResetForTests();
    QZUtilsAdsTest::TearDown();
  }

  // What a new run would read from the file.
  int SavedInt(std::string_view key, int defaultValue) {
    // A separate store object opened on the same file sees what was written there, not values held
    // only in the shared instance's memory.
    engine::PreferenceStore other;
    EXPECT_TRUE(other.Open(file));
    return other.GetInt(key, defaultValue);
  }

  engine::testing::TempFolder folder;
  std::filesystem::path file;
};

// On a first install the play button clears "isFirstPlay" and saves; a second press within
// 3 s does nothing, and the throttle reopens after them.
TEST_F(QZUtilsAdPreferencesTest, PlayButtonClearsTheFirstPlayFlagOnce) {
  engine::PreferenceStore& prefs = engine::PreferenceStore::Instance();
  QZUtils::ShowChartboostOnPlayButton();
  EXPECT_EQ(prefs.GetInt(QZUtils::kFirstPlayKey, 1), 0);
  EXPECT_EQ(SavedInt(QZUtils::kFirstPlayKey, 1), 0);

  // Setting the flag back to 1 makes a further clear visible. At 2.9 s the press is ignored and
  // the flag stays 1; at 3.1 s it is cleared again. The ignored press does not restart the wait,
  // or the last one, just 0.2 s later, would be ignored too.
  prefs.SetInt(QZUtils::kFirstPlayKey, 1);
  realClock->Advance(2.9);
  QZUtils::ShowChartboostOnPlayButton();  // throttled
  EXPECT_EQ(prefs.GetInt(QZUtils::kFirstPlayKey, 1), 1);
  realClock->Advance(0.2);
  QZUtils::ShowChartboostOnPlayButton();
  EXPECT_EQ(prefs.GetInt(QZUtils::kFirstPlayKey, 1), 0);
  EXPECT_TRUE(Calls().empty());  // no ad is asked for on this platform
}

// Only a stored integer 1 turns the rule on. A missing key, the integer 2 and the string "1" all
// give false, so the type of the stored value matters as well as its content.
TEST_F(QZUtilsAdPreferencesTest, NewAdRuleFollowsTheNativeVersionPreference) {
  engine::PreferenceStore& prefs = engine::PreferenceStore::Instance();
  EXPECT_FALSE(QZUtils::IsUseNewAndroidAdRule());
  prefs.SetInt(QZUtils::kNewOrvelAndroidNativeVersionKey, 1);
  EXPECT_TRUE(QZUtils::IsUseNewAndroidAdRule());
  prefs.SetInt(QZUtils::kNewOrvelAndroidNativeVersionKey, 2);
  EXPECT_FALSE(QZUtils::IsUseNewAndroidAdRule());
  prefs.SetString(QZUtils::kNewOrvelAndroidNativeVersionKey, "1");
  EXPECT_FALSE(QZUtils::IsUseNewAndroidAdRule());
}

}  // namespace
}  // namespace mossbay
