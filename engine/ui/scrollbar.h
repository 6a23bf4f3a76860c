// A scroll bar: a handle inside its own rectangle whose length is `size` (0..1 of the bar) and
// whose place is `value` (0..1). Dragging the handle or pressing the bar moves the value.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

enum class ScrollbarDirection {
  LeftToRight = 0,
  RightToLeft = 1,
  BottomToTop = 2,
  TopToBottom = 3
};

class Scrollbar : public Selectable, public BeginDragHandler, public DragHandler {
 public:
  Ref<UiTransform> handleRect;
  ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v, bool notify = true);  // clamped to 0..1
  float size() const { return size_; }
  void SetSize(float s);  // clamped to 0..1

  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEnable() override;

 private:
  friend void RegisterUiTypes();
  int axis() const;
  bool reversed() const;
  void UpdateHandle();
  void MoveTo(PointerEventData& e);
  float value_ = 0;
  float size_ = 0.2f;
};

}  // namespace engine
