// A draggable UI image: a drag moves it by the pointer's movement in screen pixels, and at the
// end of the drag it snaps, one frame later, to the nearest edge of its parent (a side edge
// when the distances tie), raising the matching event with its transform.
#pragma once

#include "engine/ui/event_handlers.h"
#include "engine/ui/image.h"
#include "src/foundation/core/event.h"

namespace mossbay {

class FloatingImage : public engine::Image,
                      public engine::BeginDragHandler,
                      public engine::DragHandler,
                      public engine::EndDragHandler {
 public:
  enum class Edge { Left, Right, Up, Down };

  Event<engine::UiTransform*> OnAdhereLeft, OnAdhereRight, OnAdhereUp, OnAdhereDown;
  engine::Vec2 lastMousePos{0};  // zero while no drag is going on

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  // The edge point chosen for an anchored position `p` in a parent of half size `half`.
  static engine::Vec2 SnapTarget(engine::Vec2 p, engine::Vec2 half, Edge* edge);

 private:
  void SnapToEdge();
};

}  // namespace mossbay
