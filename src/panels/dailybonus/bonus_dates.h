// Calendar days of the daily bonus. A claim is stored as the local day in ISO form
// ("2026-12-27"), which reads the same whatever the device's region format. Claims stored
// earlier in the device's short date form ("12/27/2026", "2026/12/27", "27.12.2026") still read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mossbay::ORVEL::MODULE::DailyBonus {

struct CalendarDay {
  int year = 1, month = 1, day = 1;
  bool operator==(const CalendarDay&) const = default;
};

// The local day of the engine's wall clock.
CalendarDay LocalToday();
// "yyyy-MM-dd".
std::string DayText(CalendarDay day);
// Our own form only; none for anything else or an impossible day.
std::optional<CalendarDay> ParseDayText(std::string_view text);
// Whether a stored claim text names `day`: our form, or a short date with the year first or
// last (either order of day and month counts for the latter, since the old form's order is not
// known). An empty or unreadable text names no day.
bool StoredTextIsDay(std::string_view stored, CalendarDay day);

}  // namespace mossbay::ORVEL::MODULE::DailyBonus
