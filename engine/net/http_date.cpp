/*
 * Converts between Unix seconds and HTTP date text, leaving the reading to curl and writing the
 * fixed form by hand.
 */
#include "engine/net/http_date.h"

#include <curl/curl.h>

#include <cstdio>
#include <ctime>

namespace engine {

std::string FormatHttpDate(std::int64_t unixSeconds) {
  // Fixed names: strftime's %a and %b follow the locale.
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  // Null when the year does not fit in tm; the caller then gets an empty string.
  if (!gmtime_r(&t, &tm)) return {};
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm.tm_wday % 7],
                tm.tm_mday, kMonths[tm.tm_mon % 12], tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                tm.tm_sec);
  return text;
}

std::int64_t ParseHttpDate(const std::string& text) {
  if (text.empty()) return -1;
  std::time_t t = curl_getdate(text.c_str(), nullptr);
  // A date before 1970 is negative and so also becomes -1, the same as unreadable text.
  return t < 0 ? -1 : static_cast<std::int64_t>(t);
}

}  // namespace engine
