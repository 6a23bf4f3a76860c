/*
 * Converts between Unix seconds and text by calendar arithmetic alone, without asking the device
 * for its locale or zone. ParseRateTime picks one of two forms by the text's shape, then reads it
 * field by field with Number, which moves a shared cursor along. Both forms end in ToUnix, which
 * rejects impossible values; only the local form is then shifted by the caller's offset.
 */
#include "src/panels/base/rate_time_text.h"

#include <charconv>
#include <chrono>
#include <cstdio>

namespace mossbay::panels {

namespace {

// Reads an unsigned number of 1 to `maxDigits` digits at `at`, then skips `separator` when given.
bool Number(std::string_view text, std::size_t& at, int maxDigits, int& out, char separator) {
  const std::size_t start = at;
  // A longer run of digits stops at the limit and then fails on its separator: with a limit of 2,
  // "123/" stops at the '3'.
  while (at < text.size() && at - start < static_cast<std::size_t>(maxDigits) && text[at] >= '0' &&
         text[at] <= '9')
    ++at;
  if (at == start) return false;
  std::from_chars(text.data() + start, text.data() + at, out);
  if (separator) {
    if (at >= text.size() || text[at] != separator) return false;
    ++at;
  }
  return true;
}

std::optional<std::int64_t> ToUnix(int year, int month, int day, int hour, int minute, int second) {
  using namespace std::chrono;
  const year_month_day date{std::chrono::year(year),
                            std::chrono::month(static_cast<unsigned>(month)),
                            std::chrono::day(static_cast<unsigned>(day))};
  // Number reads no minus sign, so upper bounds are enough for the time. Second 60 passes and
  // rolls over: 23:59:60 equals 00:00:00 of the next day.
  if (!date.ok() || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  const std::int64_t days = sys_days(date).time_since_epoch().count();
  return days * 86400 + hour * 3600 + minute * 60 + second;
}

}  // namespace

std::string FormatRateTime(std::int64_t unixSeconds) {
  using namespace std::chrono;
  const sys_seconds t{seconds(unixSeconds)};
  // Rounds down rather than towards zero, so -1 falls on 1969-12-31 at 23:59:59 instead of giving
  // a negative time of day.
  const sys_days day = floor<days>(t);
  const year_month_day date(day);
  const hh_mm_ss<seconds> time(t - day);
  char out[32];
  std::snprintf(out, sizeof out, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return out;
}

std::optional<std::int64_t> ParseRateTime(std::string_view text, int utcOffsetMinutes) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::size_t at = 0;
  // The length is tested first, which keeps both index reads in range.
  if (text.size() == 20 && text[4] == '-' && text[19] == 'Z') {
    if (!Number(text, at, 4, year, '-') || !Number(text, at, 2, month, '-') ||
        !Number(text, at, 2, day, 'T') || !Number(text, at, 2, hour, ':') ||
        !Number(text, at, 2, minute, ':') || !Number(text, at, 2, second, 'Z') || at != text.size())
      return std::nullopt;
    return ToUnix(year, month, day, hour, minute, second);
  }
  if (!Number(text, at, 2, month, '/') || !Number(text, at, 2, day, '/') ||
      !Number(text, at, 4, year, ' ') || !Number(text, at, 2, hour, ':') ||
      !Number(text, at, 2, minute, ':') || !Number(text, at, 2, second, 0))
    return std::nullopt;
  const std::string_view rest = text.substr(at);
  if (rest == " AM" || rest == " PM") {
    if (hour < 1 || hour > 12) return std::nullopt;
    // 12 counts as zero here: 12 AM gives 0, 12 PM gives 12 and 3 PM gives 15.
    hour = hour % 12 + (rest == " PM" ? 12 : 0);
  } else if (!rest.empty()) {
    return std::nullopt;
  }
  const std::optional<std::int64_t> local = ToUnix(year, month, day, hour, minute, second);
  if (!local) return std::nullopt;
  // Zones east of UTC are ahead, so the offset is taken away: 10:00 at +120 minutes is 08:00 UTC.
  return *local - static_cast<std::int64_t>(utcOffsetMinutes) * 60;
}

}  // namespace mossbay::panels
