/*
 * Keeps one number within two bounds and shows it through the anchors of a fill and a handle.
 * Presses and drags reach MoveTo, which turns a screen point into a fraction; SetNormalizedValue
 * and SetValue then clamp, store, redraw and notify, in that order. The bounds may be given either
 * way round. grabOffset_ carries a press over to the drags that follow it.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_geometry.h"

namespace engine {

namespace {
void SetAnchors(UiTransform* t, Vec2 lo, Vec2 hi) {
  // The setters mark the element's layout stale even for the same value.
  if (t->anchorMin() != lo) t->SetAnchorMin(lo);
  if (t->anchorMax() != hi) t->SetAnchorMax(hi);
}
}  // namespace

int Slider::axis() const {
  return direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft
             ? 0
             : 1;
}
bool Slider::reversed() const {
  return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
}

void Slider::SetDirection(SliderDirection d) {
  direction_ = d;
  UpdateVisuals();
}
void Slider::SetMinValue(float v) {
  if (!std::isfinite(v)) return;
  min_ = v;
  SetValue(value_);
  UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
  if (!std::isfinite(v)) return;
  max_ = v;
  // SetValue returns early when the value still fits, so the redraw after it is needed too: with
  // value 5 in 0..10, a new maximum of 20 keeps 5 but moves the handle from 0.5 to 0.25.
  SetValue(value_);
  UpdateVisuals();
}
void Slider::SetWholeNumbers(bool on) {
  whole_ = on;
  SetValue(value_);
  UpdateVisuals();
}

// NaN and infinities become min_. The bounds are sorted because std::clamp needs low <= high, and
// min_ may be above max_.
float Slider::Clamped(float v) const {
  if (!std::isfinite(v)) v = min_;
  v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  return whole_ ? std::round(v) : v;
}

void Slider::SetValue(float v, bool notify) {
  v = Clamped(v);
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  // Listeners run last, so they read the new value; one that sets the same value again stops at
  // the equality check.
  if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  if (min_ == max_) return 0;
  // A range that runs downwards works too: min 10, max 0, value 7 gives -3 / -10 = 0.3.
  return std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f);
}
void Slider::SetNormalizedValue(float n, bool notify) {
  if (!std::isfinite(n)) return;
  n = std::clamp(n, 0.f, 1.f);
  SetValue(min_ + (max_ - min_) * n, notify);
}

UiTransform* Slider::area() const {
  for (UiTransform* part : {handleRect.get(), fillRect.get()})
    if (part)
      if (UiTransform* parent = part->uiParent()) return parent;
  return dynamic_cast<UiTransform*>(transform());
}

void Slider::UpdateVisuals() {
  const int a = axis();
  const float n = normalizedValue();
  if (UiTransform* fill = fillRect.get()) {
    Vec2 lo = fill->anchorMin(), hi = fill->anchorMax();
    // Only the sliding axis is changed. At n = 0.3 reversed, the fill spans 0.7..1 and the handle
    // sits at 0.7.
    lo[a] = reversed() ? 1 - n : 0;
    hi[a] = reversed() ? 1 : n;
    SetAnchors(fill, lo, hi);
  }
  if (UiTransform* handle = handleRect.get()) {
    Vec2 lo = handle->anchorMin(), hi = handle->anchorMax();
    lo[a] = hi[a] = reversed() ? 1 - n : n;
    SetAnchors(handle, lo, hi);
  }
}

void Slider::MoveTo(const PointerEventData& e) {
  UiTransform* box = area();
  Vec2 local;
  if (!box || !ScreenPointToLocal(*box, e.position, e.pressEventCamera(), &local)) return;
  const Rect r = box->rect();
  const int a = axis();
  const float length = a == 0 ? r.width : r.height;
  if (!(length > 0)) return;
  const float start = a == 0 ? r.x : r.y;
  // With start -100, length 200, point 50 and grab offset 10 this is (50 - 10 + 100) / 200 = 0.7.
  const float n = (local[a] - grabOffset_[a] - start) / length;
  SetNormalizedValue(reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button != PointerButton::Left || !IsInteractable()) return;
  grabOffset_ = Vec2(0);
  UiTransform* handle = handleRect.get();
  Vec2 inHandle;
  if (handle && RectContainsScreenPoint(*handle, e.position, e.pressEventCamera()) &&
      ScreenPointToLocal(*handle, e.position, e.pressEventCamera(), &inHandle)) {
    // From the handle's pivot to its centre, so the offset is from the centre.
    const Rect hr = handle->rect();
    grabOffset_ = inHandle - Vec2(hr.x + hr.width / 2, hr.y + hr.height / 2);
    return;
  }
  MoveTo(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
  // The value follows the pointer from the first pixel.
  e.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& e) {
  if (e.button == PointerButton::Left && IsInteractable()) MoveTo(e);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // RegisterUiTypes binds value_ and the bounds directly, past the setters, so the range is
  // applied here, without telling listeners.
  value_ = Clamped(value_);
  UpdateVisuals();
}

}  // namespace engine
