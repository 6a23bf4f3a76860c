/*
 * Checks the cache-age test and the link getters of G against controlled surroundings. The fixture
 * supplies a settable wall clock, a fake device and a temporary resources folder; a test first
 * sets the file time, the settings asset or the device answers it needs, then calls G and compares
 * the result. The Android link is run as a parameterised test over channel and package pairs.
 */
#include "src/foundation/extensions/g.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "src/foundation/extensions/server_setting_asset.h"
#include "tests/src/foundation/extensions/temp_resources.h"
#include "tests/support/bridge_fixture.h"

namespace mossbay {
namespace {

namespace fs = std::filesystem;

class GConstantsTest : public testing_support::BridgeTest {
 public:
  // The setting types are registered before a test body runs, so that the "type" named in a
  // written asset file can be resolved.
  void SetUp() override {
    BridgeTest::SetUp();
    RegisterServerSettingTypes();
  }
  // Sets the wall clock to a fixed now and the file's last write `hours` before it.
  void WrittenHoursAgo(const fs::path& file, double hours) {
    using namespace std::chrono;
    const sys_time<milliseconds> now{milliseconds(1'700'000'000'000)};
    wallClock->Set(now.time_since_epoch().count());
    // Fractions of an hour are kept down to the millisecond, so 24.1 hours is about 86,760,000 ms.
    // Negative hours put the write after now.
    const auto written =
        now - duration_cast<milliseconds>(duration<double, std::ratio<3600>>(hours));
    // File times use a clock with its own epoch, so the system time has to be converted first.
    fs::last_write_time(file, file_clock::from_sys(written));
  }
  // Built before SetUp runs and destroyed after TearDown, so the folder is in place for the whole
  // test.
  testing_support::TempResources resources;
};

TEST_F(GConstantsTest, CacheIsValidForTwentyFourHoursAfterTheLastWrite) {
  const fs::path file = resources.Write("cache.json", "{}");
  // The limit is inclusive: exactly 24 hours is still valid and 24.1 is not. A write time in the
  // future, here by 5 hours, counts as valid too.
  const std::pair<double, bool> cases[] = {{0, true},     {23.9, true}, {24.0, true},
                                           {24.1, false}, {100, false}, {-5, true}};
  for (const auto& [hours, valid] : cases) {
    WrittenHoursAgo(file, hours);
    EXPECT_EQ(G::IsCacheValid(file), valid) << hours << " hours";
  }
  EXPECT_FALSE(G::IsCacheValid(resources.dir / "missing.json"));
  // One hour is well inside the limit, so the refusal below cannot come from the age.
  WrittenHoursAgo(resources.dir, 1);
  EXPECT_FALSE(G::IsCacheValid(resources.dir)) << "a folder is not a cached file";
}

TEST_F(GConstantsTest, EndpointsJoinTheConfiguredServersWithTheirPaths) {
  resources.WriteAsset("ServerSettingAsset", "ServerSettingAsset", R"({
      "PromoteServer": "https://promo.example", "MoreGameServer": "https://more.example",
      "InterstitialServer": "https://inter.example", "ReportServer": "https://report.example",
      "IosStorePage": "https://ios.example/dev", "IosEduStorePage": "https://ios.example/edu"})");
  // The configured server has no trailing slash and the added path starts with one. The icon
  // address extends this same promote base.
  EXPECT_EQ(G::BASE_PROMOTE_URL(), "https://promo.example/promote_app");
  EXPECT_EQ(G::AD_ICON_ENTRY_URL(), "https://promo.example/promote_app/more/icon_info/v1");
  EXPECT_EQ(G::BASE_URL(), "https://more.example");
  EXPECT_EQ(G::AD_URL_MANAGE_INFO(),
            "https://more.example/moregame_manage/app/an/ad_manage_info/v0827");
  EXPECT_EQ(G::AD_URL_INTERSITIAL(),
            "https://inter.example/cross_promote_manage/app/an/ad_manage_info");
  EXPECT_EQ(G::REPORT_BASE_URL(), "https://report.example/v2");
  EXPECT_EQ(G::REPORT_URL_AD(), "https://report.example/v2/promo");
  // The store pages come back as configured, with no path added.
  EXPECT_EQ(G::DEFAULT_URL_IOS(), "https://ios.example/dev");
  EXPECT_EQ(G::DEFAULT_URL_IOS_EDU(), "https://ios.example/edu");
}

// No asset is written here, so the server part is empty: the promote address shrinks to its path,
// and the address without a path becomes an empty string.
TEST_F(GConstantsTest, MissingServerSettingsGiveBarePathsAndAreLogged) {
  EXPECT_EQ(G::BASE_PROMOTE_URL(), "/promote_app");
  EXPECT_EQ(G::BASE_URL(), "");
  EXPECT_TRUE(Logged("ServerSettingAsset"));
}

// One row of the table: what the device answers and the link expected from it. An absent value
// stands for a device that gives no answer.
struct AndroidLinkCase {
  std::optional<std::string> channel, bundle;
  std::string link;
};

class DefaultAndroidLink : public GConstantsTest,
                           public ::testing::WithParamInterface<AndroidLinkCase> {};

// The Google channel (any letter case) links to the maker's page there; every other channel,
// and a device that names none, gets the market link of the app's own package.
TEST_P(DefaultAndroidLink, FollowsTheChannel) {
  resources.WriteAsset("ServerSettingAsset", "ServerSettingAsset",
                       R"({"GooglePlayPage": "https://play.example/dev?id=1"})");
  // The answers must be set before the link is requested, since it is built from them.
  device->SetAnswer(126, GetParam().channel);
  device->SetAnswer(73, GetParam().bundle);
  EXPECT_EQ(G::DEFAULT_URL_ANDROID(), GetParam().link);
}

// Names are matched to cases by position, so a new case needs a name at the same place here; the
// index is not checked against the array. GoogleTest requires the names to be unique.
std::string CaseName(const ::testing::TestParamInfo<AndroidLinkCase>& info) {
  const char* names[] = {"GoogleChannel", "OtherChannel", "NoChannel", "NoBundleId"};
  return names[info.index];
}

// "googleplay" shows that the whole channel name is compared, not its start. Without a package
// name the market link is still returned, with an empty id.
INSTANTIATE_TEST_SUITE_P(
    Channels, DefaultAndroidLink,
    ::testing::Values(
        AndroidLinkCase{"Google", "com.mossbay.kids", "https://play.example/dev?id=1"},
        AndroidLinkCase{"googleplay", "com.mossbay.kids", "market://details?id=com.mossbay.kids"},
        AndroidLinkCase{std::nullopt, "com.mossbay.kids", "market://details?id=com.mossbay.kids"},
        AndroidLinkCase{"huawei", std::nullopt, "market://details?id="}),
    CaseName);

}  // namespace
}  // namespace mossbay
