/*
 * Tracks the enabled sorting groups and finds the one that governs an object. Groups join the list
 * in OnEnable and leave it in OnDisable or on destruction, and Enclosing searches only that list,
 * so a disabled group is passed over in favour of one higher up.
 */
#include "engine/render/sorting_group.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {

// Groups enabled now; disabled and destroyed ones take themselves off before they go.
std::vector<const SortingGroup*>& EnabledGroups() {
  return StaticReset::Hold([] { return std::vector<const SortingGroup*>{}; });
}

}  // namespace

// Climbs from the object itself towards the root, so a group on the object wins over one on its
// parent. A null object yields null.
const SortingGroup* SortingGroup::Enclosing(const SceneObject* object) {
  const auto& groups = EnabledGroups();
  if (groups.empty()) return nullptr;
  for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
    for (const SortingGroup* g : groups)
      if (g->sceneObject() == t->sceneObject()) return g;
  }
  return nullptr;
}

SortingGroup::~SortingGroup() {
  std::erase(EnabledGroups(), this);
}

void SortingGroup::OnEnable() {
  auto& groups = EnabledGroups();
  if (std::find(groups.begin(), groups.end(), this) == groups.end()) groups.push_back(this);
}

void SortingGroup::OnDisable() {
  std::erase(EnabledGroups(), this);
}

void RegisterSortingGroupType() {
  Types::Register<SortingGroup>("SortingGroup")
      .Base<Behaviour>()
      .Field("sortingLayerName", &SortingGroup::sortingLayerName)
      .Field("sortingOrder", &SortingGroup::sortingOrder);
}

}  // namespace engine
