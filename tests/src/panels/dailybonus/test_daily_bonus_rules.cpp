#include "src/panels/dailybonus/daily_bonus_rules.h"

#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>

#include "engine/storage/preference_store.h"
#include "src/panels/dailybonus/bonus_dates.h"
#include "tests/src/foundation/extensions/temp_resources.h"
#include "tests/support/bridge_fixture.h"

namespace mossbay::ORVEL::MODULE::DailyBonus {
namespace {

constexpr int kChannelLanguage = 1402;

// Unix milliseconds of a UTC date and time.
std::int64_t UtcMillis(int y, int mo, int d, int h = 12, int mi = 0) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  return static_cast<std::int64_t>(timegm(&tm)) * 1000;
}

class DailyBonusRulesTest : public testing_support::BridgeTest {
 public:
  void SetUp() override {
    BridgeTest::SetUp();
    engine::PreferenceStore::ResetForTests();
    resources.Write("words.txt",
                    "DAILY_BONUS=Daily Bonus|||每日登录奖励\nNO_THANKS=No, thanks.|||不，谢谢\n"
                    "ONE_MORE=One More|||免费再领一次\nOTHER=x|||y\n");
    device->SetAnswer(kChannelLanguage, "english");
    Today(2026, 12, 27);
  }
  void TearDown() override {
    engine::PreferenceStore::ResetForTests();
    BridgeTest::TearDown();
  }
  void Today(int y, int m, int d, int hour = 12, int offsetMinutes = 0) {
    wallClock->Set(UtcMillis(y, m, d, hour) - offsetMinutes * 60'000LL, offsetMinutes);
  }
  void Stored(int key, const std::string& date) {
    auto& prefs = engine::PreferenceStore::Instance();
    if (key != -1) prefs.SetInt(C::BONUS_KEY, key);
    if (!date.empty()) prefs.SetString(C::BONUS_CLAIM_DATE, date);
  }
  // One letter per tile: G collected, P collectable today, N locked.
  static std::string Tiles() {
    std::string out;
    for (int i = 0; i < C::kDayCount; ++i) {
      const ItemState s = C::GetItemState(i);
      out += s == ItemState::Got ? 'G' : s == ItemState::PreGot ? 'P' : 'N';
    }
    return out;
  }
  testing_support::TempResources resources;
};

struct DayCase {
  const char* name;
  int storedKey;           // -1: nothing stored
  const char* storedDate;  // "": nothing stored
  const char* tiles;
  bool claimable;
};

// Today is 2026-12-27 in every row.
const DayCase kDayCases[] = {
    {"first day", -1, "", "PNNNN", true},
    {"next day", 0, "2026-12-26", "GPNNN", true},
    {"a skipped day offers only the next tile", 0, "2026-12-20", "GPNNN", true},
    {"same day again", 1, "2026-12-27", "GGNNN", false},
    {"after day five", 4, "2026-12-26", "GGGGG", true},
    {"after day five, same day", 4, "2026-12-27", "GGGGG", false},
    {"clock set back before the last claim", 2, "2026-12-28", "GGGPN", true},
    {"older short form, month first, today", 0, "12/27/2026", "GNNNN", false},
    {"older short form, year first, today", 0, "2026/12/27", "GNNNN", false},
    {"older short form, day first, today", 0, "27.12.2026", "GNNNN", false},
    {"older short form with a time, today", 0, "12/27/2026 0:00:00", "GNNNN", false},
    {"older short form, yesterday", 0, "12/26/2026", "GPNNN", true},
    {"older short form, two-digit year", 0, "12/27/26", "GNNNN", false},
    {"unreadable stored text", 0, "Sunday", "GPNNN", true},
};

TEST_F(DailyBonusRulesTest, TilesAndClaimOverDates) {
  for (const DayCase& c : kDayCases) {
    SCOPED_TRACE(c.name);
    engine::PreferenceStore::Instance().DeleteAll();
    Stored(c.storedKey, c.storedDate);
    EXPECT_EQ(Tiles(), c.tiles);
    EXPECT_EQ(C::IsShouldClaimed(), c.claimable);
  }
}

// A claim stores the ISO day and one more day; the next calendar day opens the next tile.
TEST_F(DailyBonusRulesTest, ClaimStoresTheDayInItsOwnFormAndCountsUp) {
  C::SetItemGot();
  EXPECT_EQ(C::GotDayInx(), 0);
  EXPECT_EQ(C::GetClaimedDateString(), "2026-12-27");
  EXPECT_EQ(Tiles(), "GNNNN");
  EXPECT_FALSE(C::IsShouldClaimed());

  Today(2026, 12, 28);
  EXPECT_EQ(Tiles(), "GPNNN");
  // The box only stores the day: the counter stays.
  C::SaveClaimedDate();
  EXPECT_EQ(C::GotDayInx(), 0);
  EXPECT_FALSE(C::IsShouldClaimed());
}

// The day is the local calendar day: a claim late in the evening east of UTC, and the next
// morning there, are two days even though both fall on one UTC date.
TEST_F(DailyBonusRulesTest, DaysFollowTheLocalCalendar) {
  Today(2026, 12, 27, 23, 8 * 60);
  C::SetItemGot();
  EXPECT_EQ(C::GetClaimedDateString(), "2026-12-27");
  wallClock->Advance(60 * 60'000);  // 00:00 on the 28th, local
  EXPECT_EQ(C::GetDateString(), "2026-12-28");
  EXPECT_TRUE(C::IsShouldClaimed());
}

struct NameCase {
  int got;
  int inx;
  const char* name;
  bool yellow;
};

TEST_F(DailyBonusRulesTest, DayNamesAndColours) {
  const NameCase cases[] = {
      {-1, 0, "Day 1", true}, {-1, 1, "Day 2", false}, {0, 1, "Day 2", true},
      {3, 4, "Day 5", false},  // the fifth name stays pink even when it is next
      {3, 3, "Day 4", false},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.inx);
    engine::PreferenceStore::Instance().DeleteAll();
    Stored(c.got, "");
    EXPECT_EQ(C::GetNameOfDay(c.inx), c.name);
    EXPECT_EQ(C::GetNameOfDayColor(c.inx), c.yellow ? C::YellowText : C::PinkText);
  }
  EXPECT_EQ(C::GetNameOfDay(5), "");
  device->SetAnswer(kChannelLanguage, "chinese");
  EXPECT_EQ(C::GetNameOfDay(0), "第一天");
}

TEST_F(DailyBonusRulesTest, TextsInBothLanguagesAndUnknownKeysFail) {
  EXPECT_EQ(C::PanelTitle(), "Daily Bonus");
  EXPECT_EQ(C::BtnThanksText(), "No, thanks.");
  device->SetAnswer(kChannelLanguage, "chinese");
  EXPECT_TRUE(C::IsChinese());
  EXPECT_EQ(C::GetText("ONE_MORE"), "免费再领一次");
  // A key of the shared table that is not the panel's, and one nowhere, both fail.
  EXPECT_EQ(C::GetText("OTHER"), std::nullopt);
  EXPECT_EQ(C::GetText("NOPE"), std::nullopt);
  EXPECT_TRUE(Logged("no text for NOPE"));
}

TEST_F(DailyBonusRulesTest, VoiceClipsComeFromTheirListInTheLanguageFolder) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) seen.insert(C::GetSoundName("AUDIO_CHEERS_BOX"));
  EXPECT_EQ(seen,
            (std::set<std::string>{"English/Pimma_010", "English/Pimma_011", "English/Pimma_012"}));
  device->SetAnswer(kChannelLanguage, "chinese");
  EXPECT_EQ(C::GetSoundName("AUDIO_COME_TOMORROW"), "Chinese/Pimma_001");
  EXPECT_EQ(C::GetSoundName("AUDIO_NONE"), "");
}

}  // namespace
}  // namespace mossbay::ORVEL::MODULE::DailyBonus
