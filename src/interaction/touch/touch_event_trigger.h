// The script-facing touch component: one record per pointer with its screen and world
// positions, the click-or-drag-out decision per press, and four callbacks that get copies.
#pragma once

#include <climits>
#include <functional>
#include <map>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/event_system.h"

namespace mossbay {

class TouchEventTrigger;

struct TouchEventData {
  engine::Vec2 screenPosition{0};
  engine::Vec3 worldPosition{0};
  engine::Vec2 lastScreenPosition{0};
  engine::Vec3 lastWorldPostion{0};
  engine::Vec2 deltaOnScreen{0};
  engine::Vec3 deltaInWorld{0};
  engine::Vec2 touchBeganPositionOnScreen{0};
  engine::Vec3 touchBeganPositionInWorld{0};
  engine::Vec3 touchBeganOffsetInWorld{0};
  std::shared_ptr<engine::PointerEventData> pointerEventData;
  engine::Ref<TouchEventTrigger> trigger;
};

using TouchEventDelegate = std::function<void(engine::SceneObject*, TouchEventData)>;

class TouchEventTrigger : public engine::Behaviour,
                          public engine::PointerDownHandler,
                          public engine::DragHandler,
                          public engine::PointerUpHandler,
                          public engine::PointerClickHandler {
 public:
  static constexpr int kNoPointer = INT_MIN;

  TouchEventDelegate onTouchBegan, onTouchMoved, onTouchEnded, onClick;
  bool allowOverlapMultiFinger = false;
  float dragOutSensitivity = 1;
  static engine::Ref<engine::EventSystem>& currentEventSystem();

  static TouchEventTrigger* Get(engine::SceneObject* object);

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override;

  void SetEventCamera(engine::Camera* camera);
  void Clear();
  void BreakMoveAndEnd();
  bool IsDragOut(float minValue, float maxValue) const;

  // Pixels a press may travel and still be a click: 10 on a 1080-pixel-high screen.
  static float ClickRadius(int screenHeight, float sensitivity);
  // Degrees between `d` and the screen's +x axis, negative below it (0 right, 90 up, 180 left).
  static float DragOutDirection(engine::Vec2 d);

  void InitEventSystem();
  void ResetAllPointersData();
  void ResetPointerData(int pointerId);

  const std::map<int, TouchEventData>& records() const { return m_TouchEventDataDict; }
  int currentPointerId() const { return m_CurrentPointerId; }

  void OnCreate() override;

 private:
  bool Gated(int pointerId) const;
  bool Broken(int pointerId) const;
  // The pointer's screen point at the depth of this object, through its press camera or the
  // main camera; false when there is neither.
  bool WorldOf(const engine::PointerEventData& e, engine::Vec3* world) const;
  void Call(const TouchEventDelegate& d, const TouchEventData& data);

  std::map<int, TouchEventData> m_TouchEventDataDict;
  std::map<int, bool> m_BreakMoveAndEndDict;
  std::map<int, bool> m_IsDragOutFinishedDict;
  std::map<int, float> m_DragOutDirectionDict;
  int m_CurrentPointerId = kNoPointer;
  engine::Ref<engine::Camera> m_EventCamera;
};

}  // namespace mossbay

namespace mossbay {

// Describes the touch trigger and the gesture to the type registry.
void RegisterTouchTypes();

}  // namespace mossbay
