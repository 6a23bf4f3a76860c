/*
 * Moves an image along with the pointer and docks it to an edge of its parent when the gesture
 * ends. OnDrag adds up pointer steps through lastMousePos; OnEndDrag resets that and calls
 * SnapToEdge, which picks the place with SnapTarget and leaves the move and the event to the
 * routine Snap.
 */
#include "src/foundation/ui/floating_image.h"

#include <glm/geometric.hpp>

#include "engine/core/routine.h"

namespace mossbay {

void FloatingImage::OnBeginDrag(engine::PointerEventData&) {}

void FloatingImage::OnDrag(engine::PointerEventData& e) {
  engine::UiTransform* t = uiTransform();
  if (!t) return;
  // The first step of a gesture only records where the pointer is.
  if (lastMousePos != engine::Vec2(0))
    t->SetAnchoredPosition(t->anchoredPosition() + (e.position - lastMousePos));
  lastMousePos = e.position;
}

void FloatingImage::OnEndDrag(engine::PointerEventData&) {
  lastMousePos = engine::Vec2(0);
  SnapToEdge();
}

// Positions count from the parent's centre. With half (400, 300) and p (250, -200), the side point
// is 150 away and the lower one 100, so the answer is (250, -300) and Down.
engine::Vec2 FloatingImage::SnapTarget(engine::Vec2 p, engine::Vec2 half, Edge* edge) {
  const engine::Vec2 side = p.x <= 0 ? engine::Vec2(-half.x, p.y) : engine::Vec2(half.x, p.y);
  const engine::Vec2 updown = p.y <= 0 ? engine::Vec2(p.x, -half.y) : engine::Vec2(p.x, half.y);
  if (glm::distance(side, p) <= glm::distance(updown, p)) {
    *edge = p.x <= 0 ? Edge::Left : Edge::Right;
    return side;
  }
  *edge = p.y <= 0 ? Edge::Down : Edge::Up;
  return updown;
}

namespace {
engine::Routine Snap(engine::Ref<FloatingImage> self, engine::Vec2 target,
                     FloatingImage::Edge edge) {
  co_await engine::WaitNextFrame();
  FloatingImage* image = self.get();
  // The image may have been destroyed during the wait, so the routine holds a Ref and looks again.
  if (!image || !image->uiTransform()) co_return;
  engine::UiTransform* t = image->uiTransform();
  t->SetAnchoredPosition(target);
  // Indexed by Edge, so the order here must follow the enum.
  const Event<engine::UiTransform*>* events[] = {&image->OnAdhereLeft, &image->OnAdhereRight,
                                                 &image->OnAdhereUp, &image->OnAdhereDown};
  const auto* event = events[static_cast<int>(edge)];
  if (event->HasSubscribers()) event->Raise(t);
}
}  // namespace

void FloatingImage::SnapToEdge() {
  engine::UiTransform* t = uiTransform();
  engine::UiTransform* parent = t ? t->uiParent() : nullptr;
  if (!parent) return;
  const engine::Rect r = parent->rect();
  Edge edge;
  const engine::Vec2 target =
      SnapTarget(t->anchoredPosition(), engine::Vec2(r.width, r.height) / 2.f, &edge);
  StartRoutine(Snap(engine::Ref<FloatingImage>(this), target, edge));
}

}  // namespace mossbay
