// The reminder schedule of the common local notifications (private to the device facade).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mossbay::bridge_detail {

struct ScheduledNotification {
  std::string text;
  int delaySeconds = 0;  // from now
};

// One reminder from `morrowMsg`, then three each from `day357Msg` (at 12:00) and `day468Msg`
// (at 18:00) on alternating days; each text is a random "|||" part of its list.
// `localSecondsOfDay` is the local time of now, 0..86399.
std::vector<ScheduledNotification> CommonLocalNotificationSchedule(std::string_view morrowMsg,
                                                                   std::string_view day357Msg,
                                                                   std::string_view day468Msg,
                                                                   int localSecondsOfDay);

}  // namespace mossbay::bridge_detail
