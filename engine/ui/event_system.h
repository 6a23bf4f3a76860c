// The event system: one per scene (the first enabled one works, others wait). Each frame, right
// after input was sampled, it turns touches and the mouse into pointer events for the objects
// the ray casters find: enter and exit (every object the pointer enters or leaves), down, up,
// click (only when released over the object that took the press), initialise-potential-drag,
// begin drag, drag and end drag (always to the object that took the drag, which may be a
// parent of the pressed one: a scroll view takes over a drag that starts on a button inside
// it, and the button's press is then released without a click) and scroll. Each event bubbles
// to the nearest object up the parents that handles its kind. Touches are pointers by finger
// id; the mouse is pointers -1 to -3, ignored while the first touch drives it.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/pointer_event.h"

namespace engine {

class EventSystem : public Behaviour {
 public:
  // Pixels a pointer moves from its press before a drag begins.
  int pixelDragThreshold = 10;
  // Presses of the same object this close in time count up the click count.
  static constexpr double kClickSeconds = 0.3;

  // The working event system, or null.
  static EventSystem* current();

  // Whether the pointer (a finger id, or the mouse's -1 when omitted) is over a UI object.
  bool IsPointerOverUi(int pointerId = kMouseLeftPointer) const;
  // The record of a live pointer, or null.
  std::shared_ptr<PointerEventData> PointerData(int pointerId) const;

  // Everything under the pointer from every enabled ray caster, the top first.
  void RaycastAll(const PointerEventData& pointer, std::vector<RaycastResult>& out) const;

  SceneObject* selected() const { return selected_.get(); }
  // Deselects the old object (its deselect handlers) and selects the new one.
  void SetSelected(SceneObject* object);

  // One pass over this frame's pointers; the frame calls it after sampling input.
  void Process();

  void OnEnable() override;
  void OnDisable() override;
  ~EventSystem() override;

 private:
  std::shared_ptr<PointerEventData> Pointer(int id, bool* created);
  void ProcessPointer(PointerEventData& p, bool pressed, bool released);
  void ProcessPress(PointerEventData& p);
  void ProcessRelease(PointerEventData& p);
  void ProcessDrag(PointerEventData& p);
  void EnterAndExit(PointerEventData& p, SceneObject* entered);
  void ProcessMouse();
  std::map<int, std::shared_ptr<PointerEventData>> pointers_;
  Ref<SceneObject> selected_;
  Vec2 lastMouse_{0};
  bool mouseSeen_ = false;
};

}  // namespace engine
