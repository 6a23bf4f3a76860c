/*
 * Turns the local wall clock and caller-supplied dates into validated fields, date strings and
 * differences in whole days or seconds. Differences are taken on a single local time line: a
 * date's fields are read as if they were UTC, and the current time joins that line once its UTC
 * offset is added. The conversions to sys_days assume a date that exists, so the public functions
 * check caller input before using them. Failed checks come back as an empty optional.
 */
#include "src/scripting/utils/game_utils_dates.h"

#include <charconv>
#include <chrono>
#include <utility>
#include <vector>

#include "engine/core/time.h"

namespace mossbay::GameUtils {

namespace {

using namespace std::chrono;

constexpr std::int64_t kMillisPerDay = 86'400'000;

// An offset of 480 minutes adds 28'800'000, which makes the result directly comparable with
// LocalMillis.
std::int64_t LocalNowMillis() {
  return engine::Time::WallUnixMillis() +
         std::int64_t{engine::Time::WallUtcOffsetMinutes()} * 60'000;
}

year_month_day Ymd(int y, int m, int d) {
  return year_month_day{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
}

bool IsValidDay(int y, int m, int d) {
  // The range test must precede Ymd: chrono leaves a month or day above 255 unspecified, so ok()
  // alone could accept a wrapped value. What remains for ok() is month length, such as 2023,2,29.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  return Ymd(y, m, d).ok();
}

// Milliseconds of the local time line (local time read as if it were UTC).
std::int64_t LocalMillis(const LocalDateTime& dt) {
  const sys_days days{Ymd(dt.year, dt.month, dt.day)};
  return duration_cast<milliseconds>(days.time_since_epoch()).count() +
         ((std::int64_t{dt.hour} * 60 + dt.minute) * 60 + dt.second) * 1000;
}

std::int64_t DayNumber(int y, int m, int d) {
  return sys_days{Ymd(y, m, d)}.time_since_epoch().count();
}

// A decimal integer with optional white space around it and an optional sign; 0 otherwise.
int IntOrZero(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return 0;
  text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
  // from_chars accepts a minus but no plus, so one plus is dropped here. "+-5" keeps its plus and
  // therefore ends as 0.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Requiring ptr == end turns "12a" into 0 instead of 12; a number too large for int also gives
  // 0.
  return ec == std::errc() && ptr == end ? value : 0;
}

}  // namespace

bool IsValidDate(const LocalDateTime& dt) {
  return IsValidDay(dt.year, dt.month, dt.day) && dt.hour >= 0 && dt.hour <= 23 && dt.minute >= 0 &&
         dt.minute <= 59 && dt.second >= 0 && dt.second <= 59;
}

LocalDateTime LocalNow() {
  const engine::LocalCalendarTime t = engine::Time::WallLocalNow();
  return {t.year, t.month, t.day, t.hour, t.minute, t.second};
}

std::optional<std::string> DateTime2String(const LocalDateTime& dt) {
  if (!IsValidDate(dt)) return std::nullopt;
  std::string out;
  for (int part : {dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second}) {
    if (!out.empty()) out += ',';
    out += std::to_string(part);
  }
  return out;
}

std::string LuaGetCurDate() {
  return *DateTime2String(LocalNow());
}

std::optional<int> LuaGetDateSubtract(int curYear, int curMonth, int curday, int lastYear,
                                      int lastMonth, int lastDay) {
  if (!IsValidDay(curYear, curMonth, curday) || !IsValidDay(lastYear, lastMonth, lastDay)) {
    return std::nullopt;
  }
  // Both lie within years 1-9999, so the difference fits easily.
  return static_cast<int>(DayNumber(curYear, curMonth, curday) -
                          DayNumber(lastYear, lastMonth, lastDay));
}

std::optional<int> LuaGetNowDateSubtract(int year, int month, int day) {
  if (!IsValidDay(year, month, day)) return std::nullopt;
  const std::int64_t since = LocalNowMillis() - LocalMillis({year, month, day});
  // At 18:00, today's and tomorrow's dates both give 0, because minus 6 hours truncates to zero
  // days.
  const std::int64_t days = since / kMillisPerDay;
  // A wall clock far outside years 1-9999 could leave the int range.
  if (!std::in_range<int>(days)) return std::nullopt;
  return static_cast<int>(days);
}

std::optional<std::int64_t> LuaGetNowDateSubtractSeconds(std::string_view strLast) {
  if (strLast.empty()) return 0;
  std::vector<int> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = strLast.find(',', start);
    // Without a further comma, at is npos and the count exceeds what is left, so substr takes the
    // whole remainder.
    parts.push_back(IntOrZero(strLast.substr(start, at - start)));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  // Parts after the sixth are ignored.
  if (parts.size() < 6) return std::nullopt;
  const LocalDateTime last{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]};
  // A malformed month or day became 0 and fails here, while a malformed hour, minute or second
  // passes as 0.
  if (!IsValidDate(last)) return std::nullopt;
  return (LocalNowMillis() - LocalMillis(last)) / 1000;
}

}  // namespace mossbay::GameUtils
