// What the event system knows about one pointer (a finger or a mouse button) and what a ray
// cast found under it. Handlers get the record by reference; one who keeps it keeps a shared
// pointer (the event system holds every live pointer's record).
#pragma once

#include <climits>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/value_types.h"

namespace engine {

class Camera;
class RayCaster;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

// Pointer ids of the mouse buttons; fingers use their finger id.
constexpr int kMouseLeftPointer = -1;
constexpr int kMouseRightPointer = -2;
constexpr int kMouseMiddlePointer = -3;

struct RaycastResult {
  Ref<SceneObject> object;
  // Held weakly: a record scripts keep may outlive the caster that filled it.
  Ref<RayCaster> module;
  float distance = 0;
  int sortingLayer = 0;  // the layer's place in the sorting list
  int sortingOrder = 0;
  int depth = 0;  // drawing order inside its module: higher is on top
  Vec3 worldPosition{0};
  Vec2 screenPosition{0};
  bool valid() const;
};

class PointerEventData : public std::enable_shared_from_this<PointerEventData> {
 public:
  int pointerId = 0;
  PointerButton button = PointerButton::Left;
  Vec2 position{0};  // screen pixels
  Vec2 delta{0};     // since the last frame
  Vec2 pressPosition{0};
  Vec2 scrollDelta{0};
  double clickTime = 0;  // unscaled seconds of the last press
  int clickCount = 0;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;  // a handler of initialise-potential-drag may turn it off
  bool used = false;             // a handler may mark the event used

  Ref<SceneObject> pointerEnter;     // the object under the pointer
  Ref<SceneObject> pointerPress;     // the object that took the press
  Ref<SceneObject> rawPointerPress;  // what was under the pointer at the press
  Ref<SceneObject> lastPress;
  Ref<SceneObject> pointerDrag;  // the object that takes the drag
  std::vector<Ref<SceneObject>> hovered;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;

  // The cameras of the module that found the object under the pointer now, or at the press;
  // null for overlay canvases (and when nothing was hit).
  Camera* enterEventCamera() const;
  Camera* pressEventCamera() const;
  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

}  // namespace engine
