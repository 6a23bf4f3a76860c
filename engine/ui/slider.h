// A slider: a value between minValue and maxValue shown by a fill that grows along one axis and
// a handle that sits at the value. Pressing the slider's area moves the value to the pointer;
// dragging follows it (a press on the handle keeps where on the handle it was taken, so the
// handle does not jump). The handle and the fill slide inside their parents' rectangles.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable, public InitializePotentialDragHandler, public DragHandler {
 public:
  Ref<UiTransform> fillRect;
  Ref<UiTransform> handleRect;
  UiEvent<float> onValueChanged;

  SliderDirection direction() const { return direction_; }
  void SetDirection(SliderDirection d);
  float minValue() const { return min_; }
  void SetMinValue(float v);
  float maxValue() const { return max_; }
  void SetMaxValue(float v);
  // Values are rounded to whole numbers.
  bool wholeNumbers() const { return whole_; }
  void SetWholeNumbers(bool on);

  float value() const { return value_; }
  // Clamped to the range (and rounded when whole); listeners hear a change when `notify`.
  void SetValue(float v, bool notify = true);
  void SetValueWithoutNotify(float v) { SetValue(v, false); }
  // The value as 0..1 of the range (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float n, bool notify = true);

  void OnPointerDown(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEnable() override;

 private:
  friend void RegisterUiTypes();
  int axis() const;
  bool reversed() const;
  // The rectangle the handle (or else the fill) slides in; its own without either.
  UiTransform* area() const;
  float Clamped(float v) const;
  void UpdateVisuals();
  void MoveTo(const PointerEventData& e);

  SliderDirection direction_ = SliderDirection::LeftToRight;
  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
  Vec2 grabOffset_{0};  // pointer minus handle centre at a press on the handle
};

}  // namespace engine
