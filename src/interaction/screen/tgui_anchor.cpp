/*
 * Pins a UI element to a side, corner or the centre of its parent and, on notch screens, moves it
 * inward from the ends of the long axis. Placement has to precede the shift, because SetSide
 * zeroes the position that Fit then adds to. The flags applied_ and fitted_ keep that order and
 * stop either step from being repeated by its once-only entry point.
 */
#include "src/interaction/screen/tgui_anchor.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "src/bridge/platform/qz_channel_utils.h"

namespace mossbay {

using engine::Vec2;
using Side = TGUIAnchor::Side;

namespace {

// Maps a side to a fraction of the parent, with (0, 0) at the bottom left. Returns false and
// leaves p alone for a value outside the enum.
bool PointOf(Side s, Vec2* p) {
  switch (s) {
    case Side::BottomLeft:
      *p = {0, 0};
      return true;
    case Side::Left:
      *p = {0, 0.5f};
      return true;
    case Side::TopLeft:
      *p = {0, 1};
      return true;
    case Side::Top:
      *p = {0.5f, 1};
      return true;
    case Side::TopRight:
      *p = {1, 1};
      return true;
    case Side::Right:
      *p = {1, 0.5f};
      return true;
    case Side::BottomRight:
      *p = {1, 0};
      return true;
    case Side::Bottom:
      *p = {0.5f, 0};
      return true;
    case Side::Center:
      *p = {0.5f, 0.5f};
      return true;
  }
  return false;
}

// Null when the object's transform is not a UI one.
engine::UiTransform* RectOf(const engine::Component& c) {
  return dynamic_cast<engine::UiTransform*>(c.transform());
}

}  // namespace

void TGUIAnchor::SetSide(Side s) {
  side = s;
  // Set even if the transform turns out to be missing, so EnsureApplied does not try and warn
  // again.
  applied_ = true;
  engine::UiTransform* t = RectOf(*this);
  if (!t) {
    engine::Log::Warning("TGUIAnchor needs a UI transform", this);
    return;
  }
  Vec2 p;
  // Equal minimum and maximum anchors make a single point, so the element keeps its own size when
  // the parent resizes.
  if (PointOf(s, &p)) {
    t->SetAnchorMin(p);
    t->SetAnchorMax(p);
  }
  t->SetAnchoredPosition({0, 0});
}

void TGUIAnchor::OnCreate() {
  EnsureApplied();
  // Runs after the placement above; FitOnce does nothing if the shift was already made.
  if (auto* fit = sceneObject()->GetComponent<TGUIAnchorFitNotchScreen>()) fit->FitOnce();
}

void TGUIAnchor::EnsureApplied() {
  if (!applied_) SetSide(side);
}

// Half of the length by which the long side exceeds maxRatio times the short side. For 2400x1080
// and a ratio of 2, the excess is 2400 - 2160 = 240, so the shift is 120.
float TGUIAnchorFitNotchScreen::ShiftFor(int width, int height, float maxRatio) {
  const float longSide = static_cast<float>(std::max(width, height));
  const float shortSide = static_cast<float>(std::min(width, height));
  if (shortSide <= 0 || !(maxRatio > 0)) return 0;
  const float ratio = longSide / shortSide;
  if (!(ratio > maxRatio)) return 0;
  return longSide * (1 - maxRatio / ratio) * 0.5f;
}

void TGUIAnchorFitNotchScreen::FitOnce() {
  // Without an anchor fitted_ stays false, so a later call can still do the fit.
  if (fitted_ || !sceneObject()->GetComponent<TGUIAnchor>()) return;
  fitted_ = true;
  Fit();
}

void TGUIAnchorFitNotchScreen::Fit() {
  auto* anchor = sceneObject()->GetComponent<TGUIAnchor>();
  engine::UiTransform* t = RectOf(*this);
  if (!anchor || !t) return;
  if (!QZChannelUtils::IsNotchScreen()) return;
  const int w = engine::Screen::Width(), h = engine::Screen::Height();
  const float shift = ShiftFor(w, h, maxSafeAreaRatio);
  if (shift == 0) return;
  // The anchor's own placement zeroes the position: it has to come first, whichever
  // component the template created first.
  anchor->EnsureApplied();
  Vec2 move{0, 0};
  // Landscape moves the left and right columns along x, portrait the top and bottom rows along y.
  // Sides centred on the long axis stay put.
  if (w >= h) {
    switch (anchor->side) {
      case Side::TopLeft:
      case Side::Left:
      case Side::BottomLeft:
        move.x = shift;
        break;
      case Side::TopRight:
      case Side::Right:
      case Side::BottomRight:
        move.x = -shift;
        break;
      default:
        break;
    }
  } else {
    switch (anchor->side) {
      case Side::TopLeft:
      case Side::Top:
      case Side::TopRight:
        move.y = -shift;
        break;
      case Side::BottomLeft:
      case Side::Bottom:
      case Side::BottomRight:
        move.y = shift;
        break;
      default:
        break;
    }
  }
  // Adds to the position, so each run of Fit that gets this far moves the element again; go
  // through FitOnce for a single shift.
  t->SetAnchoredPosition(t->anchoredPosition() + move);
}

}  // namespace mossbay
