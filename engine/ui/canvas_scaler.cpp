/*
 * Computes a canvas scale factor from the pixel size of the screen or of the canvas's camera view,
 * then hands it to the canvas.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/input/screen.h"
#include "engine/ui/canvas.h"

namespace engine {

float CanvasScaler::ComputeScale(Vec2 size) const {
  auto usable = [](float v) { return std::isfinite(v) && v > 0; };
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return usable(scaleFactor) ? scaleFactor : 1;
  if (!usable(referenceResolution.x) || !usable(referenceResolution.y) || !usable(size.x) ||
      !usable(size.y))
    return 1;
  const float rw = size.x / referenceResolution.x, rh = size.y / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      // For 1600x600 against 800x600 the ratios are 2 and 1; taking 1 keeps the whole reference
      // area visible.
      return std::min(rw, rh);
    case ScreenMatchMode::Shrink:
      // The same screen gives 2 here, leaving 800x300 canvas units, so part of the reference
      // height is lost.
      return std::max(rw, rh);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
      const float t =
          std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.f, 1.f) : 0.f;
      // Ratios 2 and 1 with t = 0.5 give logs 1 and 0, and a factor of 2^0.5, about 1.41.
      const float lw = std::log2(rw), lh = std::log2(rh);
      return std::exp2(lw + (lh - lw) * t);
    }
  }
}

void CanvasScaler::Apply(Canvas& canvas) const {
  if (canvas.renderMode == RenderMode::WorldSpace) return;
  Vec2 size(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
  if (Camera* cam = canvas.eventCamera())
    size = Vec2(cam->pixelRect().width, cam->pixelRect().height);
  canvas.SetScaleFactor(ComputeScale(size));
}

}  // namespace engine
