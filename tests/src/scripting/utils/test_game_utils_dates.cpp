#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "src/scripting/utils/game_utils_dates.h"
#include "tests/support/engine_fixture.h"

namespace {

namespace G = mossbay::GameUtils;

// Local time now is 2024-03-07 09:05:02.300 in a zone one hour east of UTC.
class GameUtilsDates : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    using namespace std::chrono;
    const auto local =
        sys_days{year{2024} / 3 / 7} + hours{9} + minutes{5} + seconds{2} + milliseconds{300};
    wallClock->Set(duration_cast<milliseconds>(local.time_since_epoch()).count() - 3'600'000, 60);
  }
};

// Date strings have no leading zeros; impossible dates have none.
TEST_F(GameUtilsDates, DateStrings) {
  EXPECT_EQ(G::LuaGetCurDate(), "2024,3,7,9,5,2");
  EXPECT_EQ(G::DateTime2String({2024, 12, 31, 23, 59, 59}), "2024,12,31,23,59,59");
  for (const G::LocalDateTime& bad :
       {G::LocalDateTime{2023, 2, 29}, G::LocalDateTime{2024, 13, 1}, G::LocalDateTime{0, 1, 1},
        G::LocalDateTime{2024, 1, 1, 24}, G::LocalDateTime{2024, 1, 1, 0, 0, 60}}) {
    EXPECT_EQ(G::DateTime2String(bad), std::nullopt) << bad.year << "-" << bad.month;
  }
}

// Day differences count midnights between dates, and from a date's midnight to now truncated
// toward zero.
TEST_F(GameUtilsDates, DayDifferences) {
  struct Case {
    int cy, cm, cd, ly, lm, ld;
    std::optional<int> want;
  };
  const Case between[] = {
      {2024, 3, 1, 2024, 2, 28, 2},  {2023, 3, 1, 2023, 2, 28, 1},  {2024, 1, 1, 2024, 1, 5, -4},
      {2025, 1, 1, 2024, 1, 1, 366}, {2024, 2, 30, 2024, 1, 1, {}}, {2024, 1, 1, 2024, 0, 1, {}},
  };
  for (const Case& c : between) {
    EXPECT_EQ(G::LuaGetDateSubtract(c.cy, c.cm, c.cd, c.ly, c.lm, c.ld), c.want)
        << c.cy << "-" << c.cm << "-" << c.cd;
  }
  struct NowCase {
    int y, m, d;
    std::optional<int> want;
  };
  const NowCase fromNow[] = {{2024, 3, 7, 0}, {2024, 3, 6, 1},  {2024, 2, 7, 29},
                             {2024, 3, 8, 0}, {2024, 3, 9, -1}, {2024, 2, 31, {}}};
  for (const NowCase& c : fromNow) {
    EXPECT_EQ(G::LuaGetNowDateSubtract(c.y, c.m, c.d), c.want) << c.m << "-" << c.d;
  }
}

// Seconds from a date string to now are the whole difference, not its seconds part; a part
// that is no integer counts as 0.
TEST_F(GameUtilsDates, SecondsSinceADateString) {
  struct Case {
    const char* last;
    std::optional<std::int64_t> want;
  };
  const Case cases[] = {
      {"", 0},
      {"2024,3,7,9,2,57", 125},
      {"2024,3,7,9,5,x", 2},
      {"2024,3,6,9,5,2", 86400},
      {"2024,3,7,9,6,2", -59},
      {" 2024 , 3 ,7,9,5,2", 0},
      {"2024,3,7", std::nullopt},
      {"2024,2,30,0,0,0", std::nullopt},
      {"x,3,7,9,5,2", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(G::LuaGetNowDateSubtractSeconds(c.last), c.want) << c.last;
}

}  // namespace
