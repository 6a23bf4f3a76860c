/*
 * Moves a content rectangle under a viewport and keeps scroll bars in step. Drag and wheel
 * handlers set the content's anchored position directly, while the late update does the glide, the
 * spring back and the change event. Limits come from comparing content and view bounds, both
 * measured in the view's local space. Scroll bars are written without notification, and their own
 * changes come back through listeners that are bound on enable and dropped on disable.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/ui_geometry.h"

namespace engine {
namespace {
bool Finite(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}
}  // namespace

float RubberDelta(float overStretch, float viewSize) {
  // Written as a negation so that a NaN size is refused too.
  if (!(viewSize > 0)) return 0;
  // The result nears viewSize as the stretch grows. In a view of 100, a stretch of 100 shows (1 -
  // 1 / 1.55) * 100, about 35.5.
  return (1 - 1 / (std::abs(overStretch) * 0.55f / viewSize + 1)) * viewSize *
         (overStretch < 0 ? -1.f : 1.f);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  if (!(dt > 0)) return current;
  smoothTime = std::max(0.0001f, std::isfinite(smoothTime) ? smoothTime : 0.1f);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Never past the target.
  if ((target - current > 0) == (out > target)) {
    out = target;
    // The speed goes with the snap, or the next call would carry on past the target.
    velocity = 0;
  }
  return out;
}

void ScrollView::SetVelocity(Vec2 v) {
  velocity_ = Finite(v) ? v : Vec2(0);
}

UiTransform* ScrollView::viewRect() const {
  if (UiTransform* v = viewport.get()) return v;
  return dynamic_cast<UiTransform*>(transform());
}

Rect ScrollView::ViewBounds() const {
  UiTransform* v = viewRect();
  return v ? v->rect() : Rect{};
}

Rect ScrollView::ContentBounds() const {
  UiTransform* c = content.get();
  UiTransform* v = viewRect();
  if (!c || !v) return {};
  Vec3 corners[4];
  c->GetWorldCorners(corners);
  // Corners are taken through world space, so scaled or rotated content yields the box that
  // encloses it in the view's space.
  const Mat4 toView = v->worldToLocal();
  Vec2 lo(INFINITY), hi(-INFINITY);
  for (const Vec3& w : corners) {
    const Vec2 p(toView * Vec4(w, 1));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  if (!Finite(lo) || !Finite(hi)) return {};
  const Rect view = ViewBounds();
  const Vec2 pivot = c->pivot();
  // Content smaller than the view is widened about its pivot, so it rests where it is placed.
  const Vec2 excess = Vec2(view.width, view.height) - (hi - lo);
  for (int a = 0; a < 2; ++a) {
    if (excess[a] > 0) {
      // Content 60 high in a view of 100 with pivot 1 has an excess of 40: the low edge drops by
      // 40 and the high edge stays.
      lo[a] -= excess[a] * pivot[a];
      hi[a] += excess[a] * (1 - pivot[a]);
    }
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 ScrollView::CalculateOffset(Vec2 delta) const {
  Vec2 offset(0);
  if (movementType == MovementType::Unrestricted) return offset;
  const Rect c = ContentBounds(), v = ViewBounds();
  const Vec2 lo = Vec2(c.x, c.y) + delta, hi = lo + Vec2(c.width, c.height);
  const Vec2 vlo(v.x, v.y), vhi = vlo + Vec2(v.width, v.height);
  for (int a = 0; a < 2; ++a) {
    if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
    // One edge at most needs correcting, because ContentBounds makes the content at least as large
    // as the view. A low edge at 20 against a view edge at 0 gives an offset of -20.
    if (lo[a] > vlo[a]) {
      offset[a] = vlo[a] - lo[a];
    } else if (hi[a] < vhi[a]) {
      offset[a] = vhi[a] - hi[a];
    }
  }
  return offset;
}

void ScrollView::SetContentAnchoredPosition(Vec2 p) {
  UiTransform* c = content.get();
  if (!c || !Finite(p)) return;
  const Vec2 now = c->anchoredPosition();
  // A locked axis keeps its present coordinate, so callers may pass a full position.
  if (!horizontal) p.x = now.x;
  if (!vertical) p.y = now.y;
  if (p != now) c->SetAnchoredPosition(p);
}

Vec2 ScrollView::normalizedPosition() const {
  const Rect c = ContentBounds(), v = ViewBounds();
  Vec2 out(0);
  const float cs[2] = {c.width, c.height}, vs[2] = {v.width, v.height};
  const float cm[2] = {c.x, c.y}, vm[2] = {v.x, v.y};
  for (int a = 0; a < 2; ++a) {
    const float hidden = cs[a] - vs[a];
    // With content 300 long, a view of 100 starting at 0 and content starting at -50, 200 is
    // hidden and the result is 50 / 200 = 0.25. When nothing is hidden the division is skipped and
    // the result is 0 or 1.
    out[a] = hidden > 1e-4f ? (vm[a] - cm[a]) / hidden : (vm[a] > cm[a] ? 1.f : 0.f);
  }
  return out;
}

void ScrollView::SetNormalizedPosition(Vec2 p) {
  SetNormalizedPosition(0, p.x);
  SetNormalizedPosition(1, p.y);
}

void ScrollView::SetNormalizedPosition(int axis, float value) {
  UiTransform* c = content.get();
  if (!c || (axis != 0 && axis != 1) || !std::isfinite(value)) return;
  const Rect cb = ContentBounds(), vb = ViewBounds();
  const float hidden = axis == 0 ? cb.width - vb.width : cb.height - vb.height;
  const float contentMin = axis == 0 ? cb.x : cb.y;
  // The inverse of normalizedPosition: 0.25 with 200 hidden puts the content's low edge 50 below
  // the view's.
  const float target = (axis == 0 ? vb.x : vb.y) - value * hidden;
  Vec2 pos = c->anchoredPosition();
  pos[axis] += target - contentMin;
  // Moves of 0.01 or less are dropped and leave the velocity alone.
  if (std::abs(pos[axis] - c->anchoredPosition()[axis]) > 0.01f) {
    c->SetAnchoredPosition(pos);
    velocity_[axis] = 0;
    UpdateScrollbars();
  }
}

void ScrollView::OnInitializePotentialDrag(PointerEventData& e) {
  // A press stops the glide at once, before any drag has begun.
  if (e.button == PointerButton::Left) velocity_ = Vec2(0);
}

void ScrollView::OnBeginDrag(PointerEventData& e) {
  UiTransform* v = viewRect();
  if (e.button != PointerButton::Left || !IsActiveAndEnabled() || !content || !v) return;
  // The start is kept in the view's space, since the content's own space moves with the drag.
  if (!ScreenPointToLocal(*v, e.position, e.pressEventCamera(), &pointerStart_)) return;
  contentStart_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollView::OnDrag(PointerEventData& e) {
  UiTransform* v = viewRect();
  if (!dragging_ || e.button != PointerButton::Left || !IsActiveAndEnabled() || !content || !v)
    return;
  Vec2 local;
  if (!ScreenPointToLocal(*v, e.position, e.pressEventCamera(), &local)) return;
  // Measured from the start of the drag, not from the last event, so the edge correction is not
  // compounded.
  Vec2 pos = contentStart_ + (local - pointerStart_);
  // Past the edge, elastic content stretches less the further it goes; clamped stops.
  const Vec2 offset = CalculateOffset(pos - content->anchoredPosition());
  // This puts the content exactly at the edge; elastic content then gets part of the overshoot
  // back. In a view of 100, dragging 100 too far gives offset -100, and subtracting RubberDelta's
  // -35.5 leaves it 35.5 past the edge.
  pos += offset;
  if (movementType == MovementType::Elastic) {
    const Rect view = ViewBounds();
    if (offset.x != 0) pos.x -= RubberDelta(offset.x, view.width);
    if (offset.y != 0) pos.y -= RubberDelta(offset.y, view.height);
  }
  SetContentAnchoredPosition(pos);
}

void ScrollView::OnEndDrag(PointerEventData& e) {
  if (e.button == PointerButton::Left) dragging_ = false;
}

void ScrollView::OnScroll(PointerEventData& e) {
  if (!IsActiveAndEnabled() || !content) return;
  Vec2 delta = e.scrollDelta;
  delta.y = -delta.y;  // wheel up shows what is above
  // A view that scrolls along one axis also accepts the wheel's other axis when that one is
  // stronger.
  if (vertical && !horizontal && std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
  if (horizontal && !vertical && std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
  Vec2 pos = content->anchoredPosition() + delta * scrollSensitivity;
  if (movementType == MovementType::Clamped)
    pos += CalculateOffset(pos - content->anchoredPosition());
  velocity_ = Vec2(0);
  SetContentAnchoredPosition(pos);
}

void ScrollView::OnLateUpdate() {
  UiTransform* c = content.get();
  if (!c) return;
  const float dt = Time::UnscaledDeltaTime();
  Vec2 offset = CalculateOffset(Vec2(0));
  // During a drag the position belongs to OnDrag, so neither spring nor glide may touch it.
  if (!dragging_ && (offset != Vec2(0) || velocity_ != Vec2(0)) && dt > 0) {
    Vec2 pos = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if ((a == 0 && !horizontal) || (a == 1 && !vertical)) {
        velocity_[a] = 0;
        continue;
      }
      if (movementType == MovementType::Elastic && offset[a] != 0) {
        float speed = velocity_[a];
        // Position plus offset is the resting place at the edge, so the spring ends where the
        // offset becomes zero.
        pos[a] = SmoothDamp(pos[a], pos[a] + offset[a], speed, elasticity, dt);
        if (std::abs(speed) < 1) speed = 0;
        velocity_[a] = speed;
      } else if (inertia) {
        const float rate =
            std::isfinite(decelerationRate) ? std::clamp(decelerationRate, 0.f, 1.f) : 0.135f;
        // The rate is the share of speed left after one second, so the slowing does not depend on
        // frame rate: at 0.135, a speed of 1000 falls to 135 in a second.
        velocity_[a] *= std::pow(rate, dt);
        if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
        pos[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0;
      }
    }
    if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - c->anchoredPosition());
    SetContentAnchoredPosition(pos);
  }
  if (dragging_ && inertia && dt > 0) {
    const Vec2 now = (c->anchoredPosition() - previous_) / dt;
    // Blending smooths the release speed over several frames: a frame of 0.02 s counts for a
    // fifth, and one of 0.1 s or more replaces the old value.
    velocity_ = glm::mix(velocity_, now, std::min(1.f, dt * 10));
    if (!Finite(velocity_)) velocity_ = Vec2(0);
  }
  // This must follow the velocity step above, which needs the previous position before it is
  // overwritten.
  if (c->anchoredPosition() != previous_) {
    UpdateScrollbars();
    onValueChanged.Invoke(normalizedPosition());
    previous_ = c->anchoredPosition();
  } else {
    // The content or view may have changed size without the position moving.
    UpdateScrollbars();
  }
}

void ScrollView::UpdateScrollbars() {
  const Rect c = ContentBounds(), v = ViewBounds();
  const Vec2 n = normalizedPosition();
  auto update = [&](Scrollbar* bar, int axis, ScrollbarVisibility visibility) {
    if (!bar) return;
    const float cs = axis == 0 ? c.width : c.height, vs = axis == 0 ? v.width : v.height;
    if (visibility == ScrollbarVisibility::AutoHide) {
      const bool show = cs > vs + 0.01f;
      if (bar->sceneObject()->activeSelf() != show) bar->sceneObject()->SetActive(show);
    }
    bar->SetSize(cs > 0 ? vs / cs : 1);
    // Without notification, or the bar's listener would call SetNormalizedPosition and move the
    // content again.
    bar->SetValue(n[axis], false);
  };
  update(horizontalScrollbar.get(), 0, horizontalScrollbarVisibility);
  update(verticalScrollbar.get(), 1, verticalScrollbarVisibility);
}

void ScrollView::Listen(Scrollbar* bar, int axis, int* id, Ref<Scrollbar>* heard) {
  // The listener is removed from the bar it was added to, which may no longer be the one in the
  // public field.
  if (Scrollbar* old = heard->get()) old->onValueChanged.RemoveListener(*id);
  heard->reset();
  if (!bar) return;
  Ref<ScrollView> self(this);
  *id = bar->onValueChanged.AddListener([self, axis](float value) {
    // The reference is checked on each call because the bar may outlive the view.
    if (ScrollView* s = self.get()) s->SetNormalizedPosition(axis, value);
  });
  *heard = bar;
}

void ScrollView::OnEnable() {
  Listen(horizontalScrollbar.get(), 0, &hListener_, &hHeard_);
  Listen(verticalScrollbar.get(), 1, &vListener_, &vHeard_);
  // Taking the present position as the baseline keeps the first late update from reporting a
  // change that never happened.
  if (content) previous_ = content->anchoredPosition();
  UpdateScrollbars();
}

void ScrollView::OnDisable() {
  Listen(nullptr, 0, &hListener_, &hHeard_);
  Listen(nullptr, 1, &vListener_, &vHeard_);
  dragging_ = false;
  velocity_ = Vec2(0);
}

}  // namespace engine
