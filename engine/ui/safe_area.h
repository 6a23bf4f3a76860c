// The screen's safe area from the device profile: a notch of `size` pixels takes that much off
// the top edge in portrait and off the left edge in landscape (where the notch sits with the
// phone turned left). Sizes beyond the screen leave a safe area of zero extent, never negative.
#pragma once

#include "engine/core/value_types.h"
#include "engine/device/device_profile.h"

namespace engine {

Rect SafeAreaFor(const DeviceProfile& profile, int width, int height);
// Sets the screen's safe area for its current size from the profile.
void ApplySafeArea(const DeviceProfile& profile);

}  // namespace engine
