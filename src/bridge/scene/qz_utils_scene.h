// Scene helpers of QZUtils: object lookup by name, built-in templates, parenting, layers,
// shaders over hierarchies, world bounds of a hierarchy and screen positions. Stateless; main
// thread only. Objects marked for destruction are skipped, as every lookup skips them.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/core/value_types.h"
#include "engine/render/bounds.h"

namespace engine {
class Camera;
}

namespace mossbay::QZUtils {

// The first direct child (sibling order) named exactly `name`; null for a null parent.
engine::SceneObject* FindGameObjectByName(engine::SceneObject* parent, std::string_view name);
// The same for a parent held as const: the search itself changes nothing.
inline engine::SceneObject* FindGameObjectByName(const engine::SceneObject* parent,
                                                 std::string_view name) {
  return FindGameObjectByName(const_cast<engine::SceneObject*>(parent), name);
}
// The direct children first, then the same search below each child in sibling order.
engine::SceneObject* FindGameObjectByNameInAllChildren(engine::SceneObject* parent,
                                                       std::string_view name);
// The component T of the object FindGameObjectByNameInAllChildren finds.
template <class T>
T* FindComponent(engine::SceneObject* object, std::string_view name) {
  engine::SceneObject* found = FindGameObjectByNameInAllChildren(object, name);
  return found ? found->GetComponent<T>() : nullptr;
}

// The built-in template at `path` instantiated (under `parent`, keeping the template's local
// placement); null when there is no template there.
engine::SceneObject* InstantiatePrefab(std::string_view path,
                                       engine::SceneObject* parent = nullptr);
// The same, placed at a world position and rotation.
engine::SceneObject* InstantiatePrefab(std::string_view path, engine::Vec3 position,
                                       engine::Quat rotation, engine::SceneObject* parent);

// Puts `child` under `parent` (a root for null) with an identity local placement; with
// `layerFollowParent` the child alone takes the parent's layer. Answers the child.
engine::SceneObject* AddChild(engine::SceneObject* parent, engine::SceneObject* child,
                              bool layerFollowParent = true);

// The mask of the named layers; an unknown name counts as layer -1, which sets bit 31.
int CalcLayer(std::span<const std::string> layers);
// The objects of every renderer in `object` and its active descendants move to the named layer;
// an unknown name is logged and changes nothing.
void SetAllRenderersLayer(engine::SceneObject* object, std::string_view layerName);
// Every renderer with a material in `object` and all its descendants (inactive ones too) draws
// with `shader`. Each renderer gets its own copy of its first material, so materials shared
// with other objects keep their shader.
void SetShader(engine::SceneObject* object, std::string_view shader);

// World box around the meshes of `object` and its active descendants; an object without a
// mesh adds its position. An inactive object gives the empty box at the world origin.
engine::Bounds CalcGamaObjectBoundsInWorld(engine::SceneObject* object);

// The object's position on the screen of `camera` (the main camera for null), z set to 0;
// the zero vector, logged, without an object or a camera.
engine::Vec3 QueryPositionInScreen(engine::SceneObject* object, engine::Camera* camera = nullptr);
// Screen distance between the two objects seen by the main camera.
float QueryDistanceInScreen(engine::SceneObject* start, engine::SceneObject* end);

}  // namespace mossbay::QZUtils
