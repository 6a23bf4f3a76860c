/*
 * Writes a calendar day as fixed-width text and decides whether a stored text means a given day.
 * Reading goes through DigitGroups, which splits the text into at most three numbers and keeps
 * their digit counts; those counts later tell a year from a day or month. StoredTextIsDay tries
 * the strict form first and falls back to the looser comparison.
 */
#include "src/panels/dailybonus/bonus_dates.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "engine/core/time.h"

namespace mossbay::ORVEL::MODULE::DailyBonus {

namespace {

bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

bool IsRealDay(const CalendarDay& d) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1) return false;
  const int last = kDays[d.month - 1] + (d.month == 2 && IsLeap(d.year) ? 1 : 0);
  return d.day <= last;
}

struct Field {
  int value = 0;
  std::size_t digits = 0;
};

// The leading run of digit groups split by '/', '-', '.' or blanks; a time after the date
// ("12/27/2026 0:00:00") is left off by stopping at three groups.
std::vector<Field> DigitGroups(std::string_view text) {
  std::vector<Field> out;
  std::size_t i = 0;
  while (i < text.size() && out.size() < 3) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      std::size_t j = i;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
      Field f;
      f.digits = j - i;
      // One overlong group discards the whole text; it also keeps each value at 9999 or less, well
      // within an int.
      if (f.digits > 4) return {};
      std::from_chars(text.data() + i, text.data() + j, f.value);
      out.push_back(f);
      i = j;
    } else if (c == '/' || c == '-' || c == '.' || c == ' ') {
      ++i;
    } else {
      return {};  // a month name or other words: not a form we can read
    }
  }
  return out;
}

int FullYear(const Field& f) {
  // Decided by digits written, not by value: "26" becomes 2026, while "0026" stays 26.
  return f.digits <= 2 ? 2000 + f.value : f.value;
}

}  // namespace

CalendarDay LocalToday() {
  const engine::LocalCalendarTime now = engine::Time::WallLocalNow();
  return {now.year, now.month, now.day};
}

std::string DayText(CalendarDay day) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", day.year, day.month, day.day);
  return buf;
}

std::optional<CalendarDay> ParseDayText(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const std::vector<Field> f = DigitGroups(text);
  // DigitGroups accepts several separators and group lengths, so the exact widths are enforced
  // here.
  if (f.size() != 3 || f[0].digits != 4 || f[1].digits != 2 || f[2].digits != 2)
    return std::nullopt;
  const CalendarDay d{f[0].value, f[1].value, f[2].value};
  if (!IsRealDay(d)) return std::nullopt;
  return d;
}

bool StoredTextIsDay(std::string_view stored, CalendarDay day) {
  if (const std::optional<CalendarDay> own = ParseDayText(stored)) return *own == day;
  const std::vector<Field> f = DigitGroups(stored);
  if (f.size() != 3) return false;
  // A four-digit first group is read as year, month, day, with no swapped reading.
  if (f[0].digits == 4) return CalendarDay{f[0].value, f[1].value, f[2].value} == day;
  const int year = FullYear(f[2]);
  // "03/04/2026" therefore matches both 4 March and 3 April. An impossible reading, such as month
  // 27, simply equals no real day.
  return CalendarDay{year, f[0].value, f[1].value} == day ||
         CalendarDay{year, f[1].value, f[0].value} == day;
}

}  // namespace mossbay::ORVEL::MODULE::DailyBonus
