// Pins a UI rectangle to one of nine sides of its parent, and pulls such a rectangle inward on
// notched devices whose screens are longer than a given ratio. The fitting is worked out from
// the pinned place, so it comes out the same whichever of the two components is created first.
#pragma once

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace mossbay {

class TGUIAnchorFitNotchScreen;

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
    Center = 8,
  };

  Side side = Side::Center;
  engine::Ref<engine::UiTransform> m_RectTran;

  // Pins to the side's point of the parent at anchored position (0, 0); a value outside the
  // enumeration only resets the anchored position.
  void SetSide(Side s);
  void OnCreate() override;
};

class TGUIAnchorFitNotchScreen : public engine::Behaviour {
 public:
  engine::Vec2 referenceResolution{1366, 768};  // not read by the fitting
  float maxSafeAreaRatio = 2;
  engine::Ref<engine::UiTransform> m_RectTran;
  engine::Ref<TGUIAnchor> m_Anchor;

  // The shift for the anchor's side on a screen of w x h pixels: none unless the device has a
  // notch and the screen is longer than maxSafeAreaRatio.
  engine::Vec2 ShiftFor(TGUIAnchor::Side side, float w, float h, bool notch) const;
  void Fit();
  void OnCreate() override;

 private:
  friend class TGUIAnchor;
  engine::Vec2 applied_{0};  // the shift in the anchored position now
  bool created_ = false;
};

}  // namespace mossbay
