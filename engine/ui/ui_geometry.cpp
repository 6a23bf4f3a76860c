/*
 * Turns a screen point into a ray, meets it with the element's plane and takes the hit back into
 * local space, where the rectangle test is a plain comparison.
 */
#include "engine/ui/ui_geometry.h"

#include <cmath>

#include "engine/render/camera.h"

namespace engine {

bool ScreenPointToLocal(const Transform& t, Vec2 screen, const Camera* camera, Vec2* local) {
  const Ray ray =
      camera ? camera->ScreenPointToRay(Vec3(screen, 0)) : Ray(Vec3(screen, -1e6f), Vec3(0, 0, 1));
  const Mat4 m = t.localToWorld();
  const Vec3 normal = glm::normalize(Vec3(m * Vec4(0, 0, 1, 0)));
  const float facing = glm::dot(ray.direction, normal);
  // Also catches a NaN normal from a zero scale. The sign of facing does not matter, so an element
  // seen from behind is hit too.
  if (!std::isfinite(facing) || std::abs(facing) < 1e-6f) return false;
  const float distance = glm::dot(Vec3(m[3]) - ray.origin, normal) / facing;
  if (!std::isfinite(distance) || (camera && distance < 0)) return false;
  const Vec2 p(glm::inverse(m) * Vec4(ray.GetPoint(distance), 1));
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  *local = p;
  return true;
}

// All four edges count as inside, so a point on an edge shared by two rectangles is in both.
bool RectContainsScreenPoint(const UiTransform& t, Vec2 screen, const Camera* camera) {
  Vec2 p;
  if (!ScreenPointToLocal(t, screen, camera, &p)) return false;
  const Rect r = t.rect();
  return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

}  // namespace engine
