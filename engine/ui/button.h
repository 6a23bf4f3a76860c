// A button: a click (released over it, left button) while it is interactable raises onClick.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Selectable, public PointerClickHandler {
 public:
  UiEvent<> onClick;
  void OnPointerClick(PointerEventData& e) override;
  // As if clicked (scripts and tests).
  void Press();
};

}  // namespace engine
