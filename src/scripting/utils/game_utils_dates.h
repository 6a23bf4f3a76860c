// GameUtils' date helpers for daily rewards and bookkeeping, in local time as the engine's wall
// clock gives it. A date string is year, month, day, hour, minute and second in decimal without
// leading zeros, joined by "," (2024,3,7,9,5,2). Impossible dates answer none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mossbay::GameUtils {

// A local date-time to the second.
struct LocalDateTime {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  bool operator==(const LocalDateTime&) const = default;
};

// Years 1 to 9999, real calendar days, 0-23 hours, 0-59 minutes and seconds.
bool IsValidDate(const LocalDateTime& dt);
// The local date-time now.
LocalDateTime LocalNow();

// The date string of dt; none for an impossible date.
std::optional<std::string> DateTime2String(const LocalDateTime& dt);
// The date string of now.
std::string LuaGetCurDate();
// Whole days from the last date to the current one (negative when last is later).
std::optional<int> LuaGetDateSubtract(int curYear, int curMonth, int curday, int lastYear,
                                      int lastMonth, int lastDay);
// Whole days from that date's midnight to now, truncated toward zero.
std::optional<int> LuaGetNowDateSubtract(int year, int month, int day);
// Whole seconds from the date string's time to now, truncated toward zero; 0 for "". A part that
// is not an integer counts as 0; none for fewer than six parts or an impossible date.
std::optional<std::int64_t> LuaGetNowDateSubtractSeconds(std::string_view strLast);

}  // namespace mossbay::GameUtils
