// The stored time of the last visit to the rating page. Written as UTC in ISO 8601
// ("2026-12-27T03:45:00Z") so that neither the device's locale nor a change of time zone alters
// how it reads; the general local form "M/d/yyyy H:mm:ss", with or without " AM"/" PM", is still
// read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mossbay::panels {

std::string FormatRateTime(std::int64_t unixSeconds);
// Unix seconds, or none for text of neither form or an impossible date. The local form is
// taken in the zone `utcOffsetMinutes` east of UTC.
std::optional<std::int64_t> ParseRateTime(std::string_view text, int utcOffsetMinutes);

}  // namespace mossbay::panels
