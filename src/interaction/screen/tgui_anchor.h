// Pins a UI rectangle to one of nine points of its parent, and pulls such a rectangle inward on
// notched screens longer than a given ratio.
#pragma once

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace mossbay {

class TGUIAnchor : public engine::Behaviour {
 public:
  enum class Side {
    BottomLeft = 0,
    Left = 1,
    TopLeft = 2,
    Top = 3,
    TopRight = 4,
    Right = 5,
    BottomRight = 6,
    Bottom = 7,
    Center = 8
  };

  Side side = Side::Center;

  // Both anchors at the side's point and the anchored position at zero. A value outside the
  // enumeration only zeroes the position.
  void SetSide(Side s);
  // Applies `side` once; whichever of the screen components is created first calls it, so the
  // order they are created in does not matter.
  void EnsureApplied();

  void OnCreate() override;

 private:
  bool applied_ = false;
};

class TGUIAnchorFitNotchScreen : public engine::Behaviour {
 public:
  engine::Vec2 referenceResolution{1366, 768};  // kept for templates; the fitting ignores it
  float maxSafeAreaRatio = 2;

  // On a notched device whose screen is longer than maxSafeAreaRatio, moves a side-anchored
  // rectangle inward by half the excess length.
  void Fit();
  // The shift of Fit() for a screen, in pixels (0 when it is not longer than `maxRatio`).
  static float ShiftFor(int width, int height, float maxRatio);

  // Fits once, when both it and the anchor exist (the later of the two to be created calls it).
  void FitOnce();
  void OnCreate() override { FitOnce(); }

 private:
  bool fitted_ = false;
};

}  // namespace mossbay
