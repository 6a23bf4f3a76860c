/*
 * Tracks the enabled cameras in one shared list and converts points between world, viewport and
 * screen space. Enabling adds a camera to the list, while disabling or destroying removes it.
 * Screen conversions pass through viewport space, using the pixel rectangle that also determines
 * the aspect ratio, so changing the viewport or target changes the projection as well.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/screen.h"
#include "engine/render/frame_renderer.h"

namespace engine {
namespace {

// The pointers don't own their cameras, and their order is the order of enabling.
std::vector<Camera*>& Enabled() {
  // Cameras take themselves out as they are disabled or destroyed.
  static std::vector<Camera*> list;
  return list;
}

float SafeAspect(float a) {
  return std::isfinite(a) && a > 0 ? a : 1.f;
}

}  // namespace

Camera::~Camera() {
  std::erase(Enabled(), this);
}

void Camera::OnEnable() {
  FrameRenderer::Install();
  // Keeps a camera from being listed, and so returned by AllCameras, twice.
  if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end())
    Enabled().push_back(this);
}

void Camera::OnDisable() {
  std::erase(Enabled(), this);
}

Camera* Camera::Main() {
  for (Camera* c : Enabled()) {
    if (!c->IsMarkedForDestroy() && c->sceneObject()->CompareTag(kMainTag)) return c;
  }
  return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
  std::vector<Camera*> all;
  for (Camera* c : Enabled()) {
    if (!c->IsMarkedForDestroy()) all.push_back(c);
  }
  std::stable_sort(all.begin(), all.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return all;
}

void Camera::Render() {
  FrameRenderer::RenderCamera(*this);
}

int Camera::targetWidth() const {
  return targetTexture ? targetTexture->width() : Screen::Width();
}

int Camera::targetHeight() const {
  return targetTexture ? targetTexture->height() : Screen::Height();
}

// Clamps the edges, not the size: x -0.25 with width 0.5 gives edges 0 and 0.25, or 200 pixels of
// an 800-pixel target.
Rect Camera::pixelRect() const {
  const float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
  auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; };
  const float x0 = unit(rect.x), y0 = unit(rect.y);
  const float x1 = unit(rect.x + rect.width), y1 = unit(rect.y + rect.height);
  return {x0 * w, y0 * h, std::max(0.f, x1 - x0) * w, std::max(0.f, y1 - y0) * h};
}

float Camera::aspect() const {
  const Rect r = pixelRect();
  return SafeAspect(r.height > 0 ? r.width / r.height : 1.f);
}

Mat4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  // Scale is left out, so a scaled object doesn't distort the view.
  const Mat4 placement = glm::translate(Mat4(1), t->position()) * glm::mat4_cast(t->rotation());
  // The z flip turns forward +z into GL's -z: a point 5 units ahead gets view z -5.
  return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(placement);
}

Mat4 Camera::projectionMatrix() const {
  const float a = aspect();
  if (orthographic) {
    const float h = orthographicSize;
    return glm::ortho(-h * a, h * a, -h, h, nearClip, farClip);
  }
  return glm::perspective(glm::radians(fieldOfView), a, nearClip, farClip);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  const Vec4 view = worldToCameraMatrix() * Vec4(world, 1);
  const Vec4 clip = projectionMatrix() * view;
  // In perspective, w is the distance ahead; behind the camera it is negative, which mirrors x and
  // y.
  const float w = orthographic ? 1.f : clip.w;
  if (w == 0) return Vec3(0.5f, 0.5f, 0);
  return Vec3((clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, -view.z);
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
  const float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1, dist = viewport.z;
  Vec3 view;
  if (orthographic) {
    view = Vec3(nx * orthographicSize * aspect(), ny * orthographicSize, -dist);
  } else {
    // Half the view's height at distance 1: for 60 degrees about 0.577, so viewport y 1 at
    // distance 10 lies 5.77 above the centre.
    const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    view = Vec3(nx * dist * t * aspect(), ny * dist * t, -dist);
  }
  return Vec3(glm::inverse(worldToCameraMatrix()) * Vec4(view, 1));
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
  const Rect r = pixelRect();
  return Vec3(r.x + v.x * r.width, r.y + v.y * r.height, v.z);
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
  const Rect r = pixelRect();
  // An empty rectangle yields 0 instead of dividing by zero.
  return Vec3(r.width > 0 ? (s.x - r.x) / r.width : 0, r.height > 0 ? (s.y - r.y) / r.height : 0,
              s.z);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

// Orthographic rays run parallel; perspective rays fan out from the camera's position, so nearClip
// must not be 0 there or the direction vanishes.
Ray Camera::ViewportPointToRay(Vec3 viewport) const {
  const Vec3 nearPoint = ViewportToWorldPoint(Vec3(viewport.x, viewport.y, nearClip));
  if (orthographic) return Ray(nearPoint, transform()->forward());
  return Ray(nearPoint, nearPoint - transform()->position());
}

Ray Camera::ScreenPointToRay(Vec3 screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace engine
