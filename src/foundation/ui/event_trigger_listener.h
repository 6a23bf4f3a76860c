// A click and pointer relay that panels attach to their buttons from code: each pointer
// callback of the UI event system raises its event with the listener's object and the pointer
// record; a click also raises OnTesselClick, which Get creates.
#pragma once

#include <memory>

#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"
#include "src/foundation/core/event.h"

namespace mossbay {

// (the listener's scene object, the pointer record)
using VoidDelegate1 = Event<engine::SceneObject*, engine::PointerEventData*>;

namespace ORVEL::MODULE {

class EventTriggerListener : public engine::Behaviour,
                             public engine::PointerClickHandler,
                             public engine::PointerDownHandler,
                             public engine::PointerEnterHandler,
                             public engine::PointerExitHandler,
                             public engine::PointerUpHandler,
                             public engine::DragHandler,
                             public engine::BeginDragHandler,
                             public engine::EndDragHandler,
                             public engine::InitializePotentialDragHandler {
 public:
  VoidDelegate1 OnClick, OnDown, OnEnter, OnExit, OnUp, OnDragging, OnBeginDragging, OnEndDragging,
      OnInitializePotentialDragging;
  // The engine's argument-less event, made by Get; null on a listener added otherwise.
  std::unique_ptr<engine::UiEvent<>> OnTesselClick;

  // The object's listener, added (with its OnTesselClick) when it has none; null for null.
  static EventTriggerListener* Get(engine::SceneObject* object);
  // Destroys the listener on the object (or on the graphic's object), if there is one.
  static void Remove(engine::SceneObject* object);
  static void Remove(engine::Graphic* graphic);

  void OnPointerClick(engine::PointerEventData& e) override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerEnter(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  void OnInitializePotentialDrag(engine::PointerEventData& e) override;

 private:
  void Raise(const VoidDelegate1& event, engine::PointerEventData& e);
};

}  // namespace ORVEL::MODULE
}  // namespace mossbay
