/*
 * Builds seven reminders as delays in seconds from the given local time, each with a text drawn
 * separately from its list. The first is kept out of the late night; the others fall at fixed
 * hours on later days.
 */
#include "src/bridge/platform/local_notification_schedule.h"

#include "src/bridge/platform/qz_utils_device.h"

namespace mossbay::bridge_detail {

namespace {

constexpr int kDay = 86400;
constexpr int kHour = 3600;

}  // namespace

std::vector<ScheduledNotification> CommonLocalNotificationSchedule(std::string_view morrowMsg,
                                                                   std::string_view day357Msg,
                                                                   std::string_view day468Msg,
                                                                   int localSecondsOfDay) {
  const int now = localSecondsOfDay;
  const int hour = now / kHour;
  // Seconds from now to `clockHour`:00 on the day `dayOffset` days from today.
  const auto at = [now](int dayOffset, int clockHour) {
    return dayOffset * kDay + clockHour * kHour - now;
  };

  std::vector<ScheduledNotification> out;
  // From 6:00 to 22:59 the reminder comes exactly a day later. At 3:00 it moves to 22:00 today,
  // 68400 seconds away; at 23:30 to 22:00 tomorrow, 81000 away.
  int morrowDelay = kDay;
  if (hour < 6) {
    morrowDelay = at(0, 22);
  } else if (hour == 23) {
    morrowDelay = at(1, 22);
  }
  out.push_back({QZUtils::getRandomString(morrowMsg), morrowDelay});

  // Before 6:00 the night still counts as the day before.
  const int first = hour < 6 ? 1 : 2;
  // Noon falls on days 2, 4 and 6 and 18:00 on days 3, 5 and 7, each a day earlier before 6:00. No
  // offset is below 1, so no delay is negative.
  for (int i = 0; i < 3; ++i) {
    out.push_back({QZUtils::getRandomString(day357Msg), at(first + 2 * i, 12)});
  }
  for (int i = 0; i < 3; ++i) {
    out.push_back({QZUtils::getRandomString(day468Msg), at(first + 1 + 2 * i, 18)});
  }
  return out;
}

}  // namespace mossbay::bridge_detail
