// A ray caster finds what lies under a pointer for the event system. Each enabled caster joins
// the event system's list; the graphic ray caster finds a canvas's graphics, and physics ray
// casters (2D and 3D colliders through a camera) can join later by implementing the same
// interface. Results of all casters are sorted top first (see EventSystem::RaycastAll).
#pragma once

#include <climits>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/pointer_event.h"

namespace engine {

class RayCaster : public Behaviour {
 public:
  // Appends what lies under the pointer, the top first.
  virtual void Raycast(const PointerEventData& pointer, std::vector<RaycastResult>& out) = 0;
  // The camera the caster looks through; null for screen overlays.
  virtual Camera* eventCamera() const = 0;
  // Casters of a higher priority win before sorting layers are compared (overlays over
  // everything, then by their order).
  virtual int sortOrderPriority() const { return INT_MIN; }
  virtual int renderOrderPriority() const { return INT_MIN; }

  void OnEnable() override;
  void OnDisable() override;
  ~RayCaster() override;

  // Every enabled caster, in the order they were enabled.
  static const std::vector<RayCaster*>& All();
};

class Canvas;

// Finds the graphics of the canvas on its object that take pointer rays: the pointer inside
// the graphic's rectangle (and inside its masks), the graphic's own test passed, alpha groups
// blocking nothing. Overlay canvases test screen pixels; others cast the camera's ray.
class GraphicRaycaster : public RayCaster {
 public:
  bool ignoreReversedGraphics = true;  // graphics seen from behind take no rays

  void Raycast(const PointerEventData& pointer, std::vector<RaycastResult>& out) override;
  Camera* eventCamera() const override;
  int sortOrderPriority() const override;
  int renderOrderPriority() const override;

 private:
  Canvas* canvas() const;
};

}  // namespace engine
