/*
 * Relays drag callbacks to a scroll view, using m_DragEnabled as a latch for the gesture: begin
 * sets it and an inactive side clears it.
 */
#include "src/interaction/relays/drag_scroll_rect.h"

#include "engine/core/scene_object.h"

namespace mossbay {

void DragScrollRect::OnCreate() {
  if (!scrollRect) scrollRect = sceneObject()->GetComponentInParent<engine::ScrollView>();
}

void DragScrollRect::OnBeginDrag(engine::PointerEventData& e) {
  m_DragEnabled = true;
  if (engine::ScrollView* s = scrollRect.get()) s->OnBeginDrag(e);
}

void DragScrollRect::OnDrag(engine::PointerEventData& e) {
  if (!m_DragEnabled) return;
  engine::ScrollView* s = scrollRect.get();
  if (!s) return;
  if (!s->IsActiveAndEnabled() || !IsActiveAndEnabled()) {
    // Only the next OnBeginDrag sets this again, so re-enabling the view mid-gesture does not
    // resume the scroll.
    m_DragEnabled = false;
    return;
  }
  s->OnDrag(e);
}

void DragScrollRect::OnEndDrag(engine::PointerEventData& e) {
  if (engine::ScrollView* s = scrollRect.get()) s->OnEndDrag(e);
}

}  // namespace mossbay
