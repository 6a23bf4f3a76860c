/*
 * Registers nothing itself: it calls three registration functions, of which the Brindlewick one
 * also covers the offline queue's component.
 */
#include "src/services/analytics/analytics_types.h"

#include "src/services/analytics/brindlewick_helper.h"
#include "src/services/analytics/qv_utils.h"
#include "src/services/analytics/server_clock.h"

namespace mossbay {

void RegisterAnalyticsTypes() {
  RegisterBrindlewickTypes();
  RegisterServerClockTypes();
  RegisterQVUtilsTypes();
}

}  // namespace mossbay
