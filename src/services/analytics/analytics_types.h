// Describes the analytics, clock and play-time types to the type registry.
#pragma once

namespace mossbay {

void RegisterAnalyticsTypes();

}  // namespace mossbay
