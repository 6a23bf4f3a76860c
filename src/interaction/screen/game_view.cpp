/*
 * Fits world-space content to the screen in three separate components. The camera component
 * computes its size on creation and again at start. The anchor polls every frame: Refresh compares
 * the current screen state with the state of the last placement and calls Apply only on a
 * difference. The layer component copies a canvas scaler's scale, multiplied by 100.
 */
#include "src/interaction/screen/game_view.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/input/screen.h"

namespace mossbay {

using engine::Rect;
using engine::Vec2;
using engine::Vec3;

float AdjustCameraSizeByReferenceResolution::SizeFor(bool matchWidth, Vec2 reference, int width,
                                                     int height) {
  if (!matchWidth) return reference.y * 0.01f * 0.5f;
  // Keeps zero out of both divisions below by falling back to the height-based size.
  if (width <= 0 || reference.x <= 0 || reference.y <= 0) return reference.y * 0.01f * 0.5f;
  const float screenAspect = static_cast<float>(height) / static_cast<float>(width);
  const float referenceAspect = reference.y / reference.x;
  return screenAspect / referenceAspect * reference.y * 0.01f * 0.5f;
}

void AdjustCameraSizeByReferenceResolution::Adjust() {
  auto* camera = sceneObject()->GetComponent<engine::Camera>();
  if (!camera) return;
  camera->orthographicSize =
      SizeFor(matchWidth, referenceResolution, engine::Screen::Width(), engine::Screen::Height());
}

void AdjustCameraSizeByReferenceResolution::OnCreate() {
  Adjust();
}

void AdjustCameraSizeByReferenceResolution::OnStart() {
  // Adjust returns silently without a camera, so the warning is given here, once creation is over.
  if (!sceneObject()->GetComponent<engine::Camera>()) {
    engine::Log::Warning("AdjustCameraSizeByReferenceResolution found no camera on its object",
                         this);
    return;
  }
  Adjust();
}

Rect GameViewAnchor::SafeArea() {
  Rect area = engine::Screen::SafeArea();
  const int w = engine::Screen::Width(), h = engine::Screen::Height();
  const int longSide = std::max(w, h), shortSide = std::min(w, h);
  // A 2400x1080 screen has a ratio of 2.22, so x becomes 100 and width 2200, replacing the
  // device's values on that axis only. A 16:9 screen, at 1.78, keeps the device's area.
  if (shortSide > 0 && static_cast<float>(longSide) / static_cast<float>(shortSide) > 1.8277777f) {
    if (w >= h) {
      area.x = 100;
      area.width = static_cast<float>(w - 200);
    } else {
      area.y = 100;
      area.height = static_cast<float>(h - 200);
    }
  }
  return area;
}

void GameViewAnchor::Refresh() {
  const Rect area = SafeArea();
  const int w = engine::Screen::Width(), h = engine::Screen::Height();
  const Vec3 scale = transform()->lossyScale();
  // applied_ forces the first placement even when the current values happen to equal the initial
  // ones.
  if (applied_ && area == _lastSafeArea && anchorPostion == _lastAnchorPos &&
      w == _lastScreenWidth && h == _lastScreenHeight && scale == _lastLossyScale)
    return;
  Apply(area, w, h);
}

void GameViewAnchor::Apply(Rect area, int width, int height) {
  engine::Camera* camera = followCamera ? followCamera.get() : engine::Camera::Main();
  if (!camera) {
    // Tried again next frame; said once.
    if (!warnedNoCamera_) engine::Log::Warning("GameViewAnchor has no camera to follow", this);
    warnedNoCamera_ = true;
    return;
  }
  warnedNoCamera_ = false;
  if (width <= 0 || height <= 0) return;
  Rect r = area;
  // An axis that does not conform spans the full screen. The change is made on a copy because the
  // unmodified area is what gets recorded for Refresh to compare.
  if (!ConformX) r.x = 0, r.width = static_cast<float>(width);
  if (!ConformY) r.y = 0, r.height = static_cast<float>(height);
  const Vec2 screen(static_cast<float>(width), static_cast<float>(height));
  // Pixels become viewport fractions: an area starting at x = 100 on a 2400-pixel-wide screen has
  // min.x of about 0.042.
  const Vec2 min = Vec2(r.x, r.y) / screen, max = Vec2(r.x + r.width, r.y + r.height) / screen;
  const Vec2 c = (min + max) * 0.5f;
  Vec2 p;
  switch (anchorPostion) {
    case GameViewAnchorPos::Top_Left:
      p = {min.x, max.y};
      break;
    case GameViewAnchorPos::Top_Right:
      p = {max.x, max.y};
      break;
    case GameViewAnchorPos::Top:
      p = {c.x, max.y};
      break;
    case GameViewAnchorPos::Left:
      p = {min.x, c.y};
      break;
    case GameViewAnchorPos::Right:
      p = {max.x, c.y};
      break;
    case GameViewAnchorPos::Bottom:
      p = {c.x, min.y};
      break;
    case GameViewAnchorPos::Bottom_Left:
      p = {min.x, min.y};
      break;
    case GameViewAnchorPos::Bottom_Right:
      p = {max.x, min.y};
      break;
    case GameViewAnchorPos::Center:
      p = c;
      break;
    default:
      engine::Log::Error("GameViewAnchor: anchor position " +
                             std::to_string(static_cast<int>(anchorPostion)) + " is out of range",
                         this);
      return;
  }
  // Recorded only after every early return above, so an attempt that failed does not count as a
  // placement and Refresh tries again.
  _lastSafeArea = area;
  _lastAnchorPos = anchorPostion;
  _lastScreenWidth = width;
  _lastScreenHeight = height;
  _lastLossyScale = transform()->lossyScale();
  applied_ = true;
  transform()->SetPosition(camera->ViewportToWorldPoint(Vec3(p, 0)));
  // The conversion sets all three coordinates; only x and y are wanted, so z goes back to 0 in the
  // parent's space.
  Vec3 local = transform()->localPosition();
  local.z = 0;
  transform()->SetLocalPosition(local);
  char text[256];
  std::snprintf(text, sizeof text,
                "New safe area applied to %s: x=%g, y=%g, w=%g, h=%g on full extents w=%d, h=%d",
                name().c_str(), r.x, r.y, r.width, r.height, width, height);
  engine::Log::Info(text, this);
}

void GameViewLayerScalar::Scale() {
  engine::CanvasScaler* scaler = referenceCanvas.get();
  if (!scaler) return;
  // A scaler at local scale 0.005 gives this layer a scale of 0.5.
  transform()->SetLocalScale(scaler->transform()->localScale() * 100.f);
}

void GameViewLayerScalar::OnStart() {
  if (!referenceCanvas) {
    engine::Log::Warning("GameViewLayerScalar has no reference canvas", this);
    return;
  }
  Scale();
}

}  // namespace mossbay
