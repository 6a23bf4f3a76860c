#include "src/interaction/screen/tgui_anchor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "src/bridge/platform/qz_channel_utils.h"

namespace mossbay {
namespace {

engine::Vec2 SidePoint(TGUIAnchor::Side s) {
  using S = TGUIAnchor::Side;
  switch (s) {
    case S::BottomLeft:
      return {0, 0};
    case S::Left:
      return {0, 0.5f};
    case S::TopLeft:
      return {0, 1};
    case S::Top:
      return {0.5f, 1};
    case S::TopRight:
      return {1, 1};
    case S::Right:
      return {1, 0.5f};
    case S::BottomRight:
      return {1, 0};
    case S::Bottom:
      return {0.5f, 0};
    case S::Center:
      return {0.5f, 0.5f};
  }
  return {-1, -1};
}

}  // namespace

void TGUIAnchor::SetSide(Side s) {
  side = s;
  engine::UiTransform* t = m_RectTran.get();
  if (!t) return;
  const engine::Vec2 p = SidePoint(s);
  if (p.x >= 0) {
    t->SetAnchorMin(p);
    t->SetAnchorMax(p);
  }
  t->SetAnchoredPosition({0, 0});
  // The notch fitting starts again from the new place.
  if (auto* fit = sceneObject()->GetComponent<TGUIAnchorFitNotchScreen>(); fit && fit->created_) {
    fit->applied_ = engine::Vec2(0);
    fit->Fit();
  }
}

void TGUIAnchor::OnCreate() {
  m_RectTran = dynamic_cast<engine::UiTransform*>(transform());
  if (!m_RectTran) {
    engine::Log::Warning("TGUIAnchor needs a UI transform", sceneObject());
    return;
  }
  SetSide(side);
}

engine::Vec2 TGUIAnchorFitNotchScreen::ShiftFor(TGUIAnchor::Side s, float w, float h,
                                                bool notch) const {
  if (!notch || !(w > 0) || !(h > 0)) return {0, 0};
  const float longSide = std::max(w, h), shortSide = std::min(w, h);
  const float ratio = longSide / shortSide;
  if (!(ratio > maxSafeAreaRatio) || !(maxSafeAreaRatio > 0)) return {0, 0};
  const float shift = longSide * (1 - maxSafeAreaRatio / ratio) * 0.5f;
  using S = TGUIAnchor::Side;
  if (w >= h) {
    if (s == S::TopLeft || s == S::Left || s == S::BottomLeft) return {shift, 0};
    if (s == S::TopRight || s == S::Right || s == S::BottomRight) return {-shift, 0};
  } else {
    if (s == S::TopLeft || s == S::Top || s == S::TopRight) return {0, -shift};
    if (s == S::BottomLeft || s == S::Bottom || s == S::BottomRight) return {0, shift};
  }
  return {0, 0};
}

void TGUIAnchorFitNotchScreen::Fit() {
  if (!m_Anchor) m_Anchor = sceneObject()->GetComponent<TGUIAnchor>();
  engine::UiTransform* t = m_RectTran.get();
  if (!t || !m_Anchor) return;
  const engine::Vec2 shift =
      ShiftFor(m_Anchor->side, static_cast<float>(engine::Screen::Width()),
               static_cast<float>(engine::Screen::Height()), QZChannelUtils::IsNotchScreen());
  // Added to the anchored position once: a second fit replaces the first one's shift.
  t->SetAnchoredPosition(t->anchoredPosition() - applied_ + shift);
  applied_ = shift;
}

void TGUIAnchorFitNotchScreen::OnCreate() {
  created_ = true;
  m_RectTran = dynamic_cast<engine::UiTransform*>(transform());
  if (!m_RectTran) {
    engine::Log::Warning("TGUIAnchorFitNotchScreen needs a UI transform", sceneObject());
    return;
  }
  m_Anchor = sceneObject()->GetComponent<TGUIAnchor>();
  Fit();
}

}  // namespace mossbay
