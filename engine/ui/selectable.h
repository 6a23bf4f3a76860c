// Base of the controls: whether it takes input (its own flag and every alpha group above it),
// its state under the pointer (normal, highlighted, pressed, selected, disabled), and a colour
// tint of its target graphic per state.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

class Selectable : public Behaviour,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public SelectHandler,
                   public DeselectHandler {
 public:
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Its own flag and the alpha groups above it.
  bool IsInteractable() const;

  Ref<Graphic> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  SelectionState state() const;
  bool isPointerInside() const { return inside_; }
  bool isPointerDown() const { return down_; }

  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  // The tint shown now follows the state.
  void ApplyState();

 private:
  friend void RegisterUiTypes();
  bool interactable_ = true;
  bool inside_ = false, down_ = false, selected_ = false;
};

}  // namespace engine
