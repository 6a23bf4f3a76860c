/*
 * Turns pointer and selection events into flags, reduces the flags to one state and tints the
 * target graphic to match. Each handler changes its flag first and then calls ApplyState, which
 * works the state out afresh. Nothing here watches the alpha groups, so a change in one shows at
 * the next ApplyState.
 */
#include "engine/ui/selectable.h"

#include "engine/core/scene_object.h"
#include "engine/ui/alpha_group.h"

namespace engine {

void Selectable::SetInteractable(bool on) {
  interactable_ = on;
  ApplyState();
}

bool Selectable::IsInteractable() const {
  if (!interactable_) return false;
  // The walk starts at the control's own object. A blocking group ends it with false, while one
  // that ignores its parents ends it only after the other groups on the same object were checked.
  for (Transform* t = transform(); t; t = t->parent()) {
    bool stop = false;
    for (AlphaGroup* g : t->sceneObject()->GetComponents<AlphaGroup>()) {
      if (!g->enabled()) continue;
      if (!g->interactable) return false;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) break;
  }
  return true;
}

SelectionState Selectable::state() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  // The order is the priority. Dragging off while held drops Pressed, and coming back restores it,
  // because down_ lasts until the release.
  if (down_ && inside_) return SelectionState::Pressed;
  if (selected_) return SelectionState::Selected;
  if (inside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::ApplyState() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  switch (state()) {
    case SelectionState::Normal:
      g->SetTint(normalColor);
      break;
    case SelectionState::Highlighted:
      g->SetTint(highlightedColor);
      break;
    case SelectionState::Pressed:
      g->SetTint(pressedColor);
      break;
    case SelectionState::Selected:
      g->SetTint(selectedColor);
      break;
    case SelectionState::Disabled:
      g->SetTint(disabledColor);
      break;
  }
}

void Selectable::OnPointerEnter(PointerEventData&) {
  inside_ = true;
  ApplyState();
}
void Selectable::OnPointerExit(PointerEventData&) {
  inside_ = false;
  ApplyState();
}
void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  down_ = true;
  ApplyState();
}
void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  down_ = false;
  ApplyState();
}
void Selectable::OnSelect() {
  selected_ = true;
  ApplyState();
}
void Selectable::OnDeselect() {
  selected_ = false;
  ApplyState();
}

void Selectable::OnCreate() {
  // The graphic on its own object, unless a document named another.
  if (!targetGraphic) targetGraphic = sceneObject()->GetComponent<Graphic>();
}
void Selectable::OnEnable() {
  ApplyState();
}
void Selectable::OnDisable() {
  // Pointer flags are forgotten so the control does not return highlighted or pressed; selected_
  // is kept and shows again on enable.
  inside_ = down_ = false;
  if (Graphic* g = targetGraphic.get()) g->SetTint(normalColor);
}

}  // namespace engine
