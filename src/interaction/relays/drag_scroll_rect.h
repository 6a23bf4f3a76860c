// Passes the drag callbacks of a child element on to the scroll view above it, so a drag that
// starts on the element scrolls the view. A drag stops being passed on for the rest of its
// gesture once the view or this component is no longer active and enabled; its end still is.
#pragma once

#include "engine/ui/event_handlers.h"
#include "engine/ui/scroll_view.h"

namespace mossbay {

class DragScrollRect : public engine::Behaviour,
                       public engine::BeginDragHandler,
                       public engine::DragHandler,
                       public engine::EndDragHandler {
 public:
  engine::Ref<engine::ScrollView> scrollRect;  // the nearest one up the parents when unset
  bool m_DragEnabled = true;

  void OnCreate() override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
};

}  // namespace mossbay
