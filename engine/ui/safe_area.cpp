/*
 * Derives the usable screen rectangle from a device's notch and hands it to the screen.
 */
#include "engine/ui/safe_area.h"

#include <algorithm>

#include "engine/input/screen.h"

namespace engine {

Rect SafeAreaFor(const DeviceProfile& profile, int width, int height) {
  const float w = static_cast<float>(std::max(width, 1));
  const float h = static_cast<float>(std::max(height, 1));
  Rect area{0, 0, w, h};
  if (!profile.hasNotch || profile.notchSize <= 0) return area;
  const float notch = static_cast<float>(profile.notchSize);
  // A square screen counts as portrait. At 2000x1000 a notch of 80 gives x 80 and width 1920.
  if (w > h) {
    area.x = std::min(notch, w);
    area.width = w - area.x;
  } else {
    area.height = std::max(0.f, h - notch);
  }
  return area;
}

void ApplySafeArea(const DeviceProfile& profile) {
  Screen::SetSafeArea(SafeAreaFor(profile, Screen::Width(), Screen::Height()));
}

}  // namespace engine
