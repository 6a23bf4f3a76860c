// The daily bonus rules and their storage: one present per calendar day over five days, then a
// gift box every new day. The counter "bonus_key" only ever grows by one; "bonus_claim_date"
// holds the day of the last claim (see bonus_dates.h for its form). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/font.h"
#include "engine/core/value_types.h"

namespace mossbay::ORVEL::MODULE::DailyBonus {

enum class ItemState : std::int32_t { Got = 0, PreGot = 1, Normal = 2 };
enum class ClaimFrom : std::int32_t { Day = 0, DayMore = 1, Box = 2, BoxMore = 3 };

// Whether `value` is one of ItemState's values.
bool IsItemState(std::int32_t value);

class C {
 public:
  static constexpr const char* BONUS_KEY = "bonus_key";
  static constexpr const char* BONUS_CLAIM_DATE = "bonus_claim_date";
  static constexpr float QuarterSecond = 0.25f;
  static constexpr int kDayCount = 5;
  static constexpr engine::Color PinkText{120 / 255.f, 36 / 255.f, 73 / 255.f, 1};
  static constexpr engine::Color YellowText{141 / 255.f, 81 / 255.f, 17 / 255.f, 1};
  static inline const engine::Vec2 ITEM_BOUND{450, 300};
  static inline const engine::Vec2 ITEM_BOUND_PORTRAIT{460, 454};

  // The channel's language is Chinese.
  static bool IsChinese();
  // "Font/simhei" (Chinese) or "Font/Berlin X-Bold", cached per language; null when missing.
  static std::shared_ptr<engine::Font> GetFont();

  // The index of the last day collected, -1 before the first.
  static int GotDayInx();
  // "Day 1".."Day 5" or "第一天".."第五天"; "" outside 0..4.
  static std::string GetNameOfDay(int inx);
  // Yellow for the next day to collect, except the fifth, which is always pink.
  static engine::Color GetNameOfDayColor(int inx);
  static ItemState GetItemState(int inx);

  // True unless a claim was stored today.
  static bool IsShouldClaimed();
  static std::string GetDateString();
  static std::string GetClaimedDateString();
  static void SaveClaimedDate();
  // Stores today's claim and one more day collected.
  static void SetItemGot();

  static std::string PanelTitle();
  static std::string BtnThanksText();
  // The key's text in the current language; none (logged) for a key outside the table.
  static std::optional<std::string> GetText(std::string_view key);
  // "Chinese/" or "English/" and one clip of the key's list, picked at random; "" (logged) for
  // an unknown list.
  static std::string GetSoundName(std::string_view key);

 private:
  C() = delete;
};

}  // namespace mossbay::ORVEL::MODULE::DailyBonus
