// Screen points against UI rectangles: through the camera's ray for camera and world canvases,
// straight down the z axis for overlays (no camera).
#pragma once

#include "engine/core/transform.h"

namespace engine {

class Camera;

// The screen point on the element's plane, in its local space; false when the ray misses the
// plane (seen edge-on, or behind the camera).
bool ScreenPointToLocal(const Transform& t, Vec2 screen, const Camera* camera, Vec2* local);
bool RectContainsScreenPoint(const UiTransform& t, Vec2 screen, const Camera* camera);

}  // namespace engine
