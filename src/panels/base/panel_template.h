// Builds a panel from its built-in template under a canvas; shared by the panels' Show calls.
#pragma once

#include <string_view>

#include "engine/core/document.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace mossbay::panels {

// Instantiates the built-in template `name` under `canvas` (the first canvas when null), with
// scale 1 at `localPosition`, and answers its T. Null, logged, when the canvas, the template or
// its T is missing (a template without one is destroyed again).
template <class T>
T* InstantiatePanel(std::string_view name, engine::Canvas* canvas, engine::Vec3 localPosition,
                    std::string_view who);

// The untyped step behind InstantiatePanel.
engine::SceneObject* InstantiatePanelObject(std::string_view name, engine::Canvas* canvas,
                                            engine::Vec3 localPosition, std::string_view who);
void RejectPanelObject(engine::SceneObject* object, std::string_view name, std::string_view who);

template <class T>
T* InstantiatePanel(std::string_view name, engine::Canvas* canvas, engine::Vec3 localPosition,
                    std::string_view who) {
  engine::SceneObject* object = InstantiatePanelObject(name, canvas, localPosition, who);
  if (!object) return nullptr;
  T* panel = object->GetComponent<T>();
  if (!panel) RejectPanelObject(object, name, who);
  return panel;
}

}  // namespace mossbay::panels
