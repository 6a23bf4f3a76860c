// The global twin of the UI helpers' pointer relay: every UI pointer callback of its object goes
// to its callback field with the object and the pointer record; a click then also raises
// OnTesselClick, which Get creates empty. There is no operation to remove it.
#pragma once

#include <memory>

#include "engine/ui/ui_event.h"
#include "src/foundation/ui/event_trigger_listener.h"

namespace mossbay {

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
  std::unique_ptr<engine::UiEvent<>> OnTesselClick;

  static EventTriggerListener* Get(engine::SceneObject* object);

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
  void Raise(const VoidDelegate1& event, engine::PointerEventData& e) {
    if (event.HasSubscribers()) event.Raise(sceneObject(), &e);
  }
};

// Describes the relays to the type registry.
void RegisterRelayTypes();

}  // namespace mossbay
