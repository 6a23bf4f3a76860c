/*
 * Relays each pointer callback to its event through one shared Raise, which does nothing while the
 * event has no subscribers. Callers begin with Get, subscribe on the listener it returns, and drop
 * that listener with Remove. Both look the component up on the object itself, so no separate list
 * of listeners is kept.
 */
#include "src/foundation/ui/event_trigger_listener.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace mossbay::ORVEL::MODULE {

EventTriggerListener* EventTriggerListener::Get(engine::SceneObject* object) {
  if (!object) return nullptr;
  // A second Get on the same object answers the listener already there, so subscriptions made by
  // different callers gather on one component.
  if (auto* l = object->GetComponent<EventTriggerListener>()) return l;
  auto* l = object->AddComponent<EventTriggerListener>();
  if (l) l->OnTesselClick = std::make_unique<engine::UiEvent<>>();
  return l;
}

void EventTriggerListener::Remove(engine::SceneObject* object) {
  if (!object) return;
  if (auto* l = object->GetComponent<EventTriggerListener>()) engine::Destroy(l);
}

// The object overload repeats the null test, which covers a graphic without an object.
void EventTriggerListener::Remove(engine::Graphic* graphic) {
  if (graphic) Remove(graphic->sceneObject());
}

void EventTriggerListener::Raise(const VoidDelegate1& event, engine::PointerEventData& e) {
  if (event.HasSubscribers()) event.Raise(sceneObject(), &e);
}

// Subscribers of OnClick run before those of OnTesselClick.
void EventTriggerListener::OnPointerClick(engine::PointerEventData& e) {
  Raise(OnClick, e);
  if (OnTesselClick) OnTesselClick->Invoke();
}
void EventTriggerListener::OnPointerDown(engine::PointerEventData& e) {
  Raise(OnDown, e);
}
void EventTriggerListener::OnPointerEnter(engine::PointerEventData& e) {
  Raise(OnEnter, e);
}
void EventTriggerListener::OnPointerExit(engine::PointerEventData& e) {
  Raise(OnExit, e);
}
void EventTriggerListener::OnPointerUp(engine::PointerEventData& e) {
  Raise(OnUp, e);
}
void EventTriggerListener::OnDrag(engine::PointerEventData& e) {
  Raise(OnDragging, e);
}
void EventTriggerListener::OnBeginDrag(engine::PointerEventData& e) {
  Raise(OnBeginDragging, e);
}
void EventTriggerListener::OnEndDrag(engine::PointerEventData& e) {
  Raise(OnEndDragging, e);
}
void EventTriggerListener::OnInitializePotentialDrag(engine::PointerEventData& e) {
  Raise(OnInitializePotentialDragging, e);
}

}  // namespace mossbay::ORVEL::MODULE
