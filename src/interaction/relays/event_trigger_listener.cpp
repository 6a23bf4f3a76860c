/*
 * Gives any scene object subscribable pointer events and registers the relay components of this
 * folder. Code calls Get to find or attach the listener, then subscribes to its callback fields.
 * The UI callbacks come in through the handler overrides and go out through Raise, which skips a
 * field without subscribers.
 */
#include "src/interaction/relays/event_trigger_listener.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/ui_types.h"
#include "src/interaction/relays/drag_scroll_rect.h"
#include "src/interaction/relays/tgui_event_delegate.h"

namespace mossbay {

EventTriggerListener* EventTriggerListener::Get(engine::SceneObject* object) {
  if (!object) return nullptr;
  if (auto* l = object->GetComponent<EventTriggerListener>()) return l;
  auto* l = object->AddComponent<EventTriggerListener>();
  // Created only for a listener added here. One that was already on the object is returned as it
  // is, so its OnTesselClick can be null.
  if (l) l->OnTesselClick = std::make_unique<engine::UiEvent<>>();
  return l;
}

void EventTriggerListener::OnPointerClick(engine::PointerEventData& e) {
  Raise(OnClick, e);
  // Runs after the OnClick subscribers, and is tested because a listener not added through Get may
  // have no such event.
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

void RegisterRelayTypes() {
  // DragScrollRect has a field that refers to a ScrollView, so the UI types are registered first
  // unless ScrollView is already known.
  if (!engine::Types::Find<engine::ScrollView>()) engine::RegisterUiTypes();
  engine::Types::Register<EventTriggerListener>("EventTriggerListener")
      .Base<engine::Behaviour>()
      .Unique();
  engine::Types::Register<DragScrollRect>("DragScrollRect")
      .Base<engine::Behaviour>()
      .Field("scrollRect", &DragScrollRect::scrollRect);
  // These strings are the message names the methods answer to, so they have to match what the
  // sender uses.
  engine::Types::Register<TGUIEventDelegate>("TGUIEventDelegate")
      .Base<engine::Behaviour>()
      .Message("OnPress", &TGUIEventDelegate::OnPress)
      .Message("OnDrag", &TGUIEventDelegate::OnDrag)
      .Message("OnClick", &TGUIEventDelegate::OnClick)
      .Message("OnDoubleClick", &TGUIEventDelegate::OnDoubleClick);
}

}  // namespace mossbay
