// The promotion report helpers: the sign of an upload and the local time texts of an event.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/time.h"

namespace mossbay::promotion {

// Lower-case hexadecimal MD5 of the body's ASCII form (others as "?") followed by the key.
std::string GetSignValue(std::string_view appKey, std::string_view body);
// "yyyy-MM-dd HH:mm:ss" on a 24-hour clock.
std::string LocalTimeText(const engine::LocalCalendarTime& t);
// The whole hours of the UTC offset as a sign and two digits, then ":00": +08:00, +00:00,
// +05:00 for +5:30, -05:00 for -5 h.
std::string TimeZoneText(int utcOffsetMinutes);

}  // namespace mossbay::promotion
