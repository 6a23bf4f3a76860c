// Makes every renderer on its object and below it sort as one unit: among other renderers they
// all take the group's sorting layer, order and distance (from the group's position), and
// inside the group they sort by their own layer and order. The nearest enabled group counts.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace engine {

class SceneObject;

class SortingGroup : public Behaviour {
 public:
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  // The nearest enabled group on `object` or above it; null when there is none. Cheap while
  // no group is enabled anywhere.
  static const SortingGroup* Enclosing(const SceneObject* object);

  ~SortingGroup() override;
  void OnEnable() override;
  void OnDisable() override;
};

void RegisterSortingGroupType();

}  // namespace engine
