/*
 * Maps a value and a size to the handle's anchors, and a pointer position back to a value. Presses
 * and drags go through MoveTo to SetValue, which clamps, places the handle and then notifies. Both
 * directions of the mapping flip the value for reversed bars, so they must stay in agreement.
 */
#include "engine/ui/scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_geometry.h"

namespace engine {
namespace {
float Clamp01(float v) {
  // NaN and both infinities become 0, since clamp would let NaN through.
  return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
}
}  // namespace

int Scrollbar::axis() const {
  return direction == ScrollbarDirection::LeftToRight ||
                 direction == ScrollbarDirection::RightToLeft
             ? 0
             : 1;
}
bool Scrollbar::reversed() const {
  return direction == ScrollbarDirection::RightToLeft ||
         direction == ScrollbarDirection::TopToBottom;
}

void Scrollbar::SetValue(float v, bool notify) {
  v = Clamp01(v);
  if (v == value_) return;
  value_ = v;
  UpdateHandle();
  if (notify) onValueChanged.Invoke(value_);
}

void Scrollbar::SetSize(float s) {
  s = Clamp01(s);
  if (s == size_) return;
  size_ = s;
  UpdateHandle();
}

void Scrollbar::UpdateHandle() {
  UiTransform* h = handleRect.get();
  if (!h) return;
  const int a = axis();
  const float v = reversed() ? 1 - value_ : value_;
  Vec2 lo = h->anchorMin(), hi = h->anchorMax();
  // The handle travels over what its length leaves free: value 0.5 with size 0.2 spans anchors 0.4
  // to 0.6.
  lo[a] = v * (1 - size_);
  hi[a] = lo[a] + size_;
  lo[1 - a] = 0;
  hi[1 - a] = 1;
  h->SetAnchorMin(lo);
  h->SetAnchorMax(hi);
}

void Scrollbar::MoveTo(PointerEventData& e) {
  auto* bar = dynamic_cast<UiTransform*>(transform());
  Vec2 local;
  if (!bar || !ScreenPointToLocal(*bar, e.position, e.pressEventCamera(), &local)) return;
  const Rect r = bar->rect();
  const int a = axis();
  const float extent = (a == 0 ? r.width : r.height) * (1 - size_);
  // A handle that fills the bar has nowhere to go, and dividing by its travel would fail.
  if (!(extent > 0)) return;
  // The value follows the handle's centre. On a bar 100 long from 0 with size 0.2, travel is 80
  // from 10, so a press at 50 gives 0.5.
  const float start = (a == 0 ? r.x : r.y) + (a == 0 ? r.width : r.height) * size_ / 2;
  float v = ((a == 0 ? local.x : local.y) - start) / extent;
  SetValue(reversed() ? 1 - v : v);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button == PointerButton::Left && IsInteractable()) MoveTo(e);
}
void Scrollbar::OnBeginDrag(PointerEventData& e) {
  if (e.button == PointerButton::Left && IsInteractable()) MoveTo(e);
}
void Scrollbar::OnDrag(PointerEventData& e) {
  if (e.button == PointerButton::Left && IsInteractable()) MoveTo(e);
}
void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  UpdateHandle();
}

}  // namespace engine
