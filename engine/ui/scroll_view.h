// A scroll view: its content moves inside its viewport under drags and the scroll wheel. After
// a drag the content glides on (inertia, slowing by decelerationRate per second) and, when
// elastic, springs back inside the view (over about `elasticity` seconds; a drag past the edge
// stretches less and less). Clamped content never leaves the view. Scroll bars follow the
// position and move it; an auto-hidden bar shows only when the content is larger than the view.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/ui_event.h"

namespace engine {

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
enum class ScrollbarVisibility { Permanent = 0, AutoHide = 1 };

class ScrollView : public Behaviour,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
 public:
  Ref<UiTransform> content;
  Ref<UiTransform> viewport;  // its own rectangle when unset
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1;
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;
  ScrollbarVisibility horizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
  ScrollbarVisibility verticalScrollbarVisibility = ScrollbarVisibility::Permanent;
  UiEvent<Vec2> onValueChanged;

  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v);
  void StopMovement() { velocity_ = Vec2(0); }
  bool dragging() const { return dragging_; }
  // 0 shows the content's left (bottom) edge, 1 its right (top) edge.
  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  void SetNormalizedPosition(int axis, float value);

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  void OnLateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  UiTransform* viewRect() const;
  // Both in the view's local space; the content is widened to the view where it is smaller.
  Rect ViewBounds() const;
  Rect ContentBounds() const;
  // How far the content (moved by `delta`) must move back to sit inside the view.
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentAnchoredPosition(Vec2 p);
  void UpdateScrollbars();

 private:
  friend void RegisterUiTypes();
  void Listen(Scrollbar* bar, int axis, int* id, Ref<Scrollbar>* heard);
  Vec2 velocity_{0};
  bool dragging_ = false;
  Vec2 pointerStart_{0};
  Vec2 contentStart_{0};
  Vec2 previous_{0};
  int hListener_ = 0, vListener_ = 0;
  Ref<Scrollbar> hHeard_, vHeard_;
};

// The distance a drag of `overStretch` past the edge shows of a view `viewSize` long.
float RubberDelta(float overStretch, float viewSize);
// A critically damped approach to `target` over about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace engine
