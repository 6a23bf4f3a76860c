// Sets the scale factor of the canvas on its object: a constant factor, or one that follows the
// screen's size against a reference resolution, matching its width, its height or a blend of
// the two (in log space, so halving one and doubling the other cancel out).
#pragma once

#include "engine/core/component.h"
#include "engine/core/value_types.h"

namespace engine {

class Canvas;

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class CanvasScaler : public Behaviour {
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;               // constant pixel size
  Vec2 referenceResolution{800, 600};  // scale with screen size
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;  // 0 width, 1 height
  float referencePixelsPerUnit = 100;

  // The factor for a screen (or camera view) of `size` pixels; 1 for unusable settings.
  float ComputeScale(Vec2 size) const;
  // Sets the canvas's factor for the screen or its camera's view. World canvases keep theirs.
  void Apply(Canvas& canvas) const;
};

}  // namespace engine
