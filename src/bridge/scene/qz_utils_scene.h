// Scene helpers of QZUtils: finding children by name, instantiating built-in templates,
// parenting, shaders over hierarchies, world bounds of an object, and screen positions.
#pragma once

#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/render/bounds.h"
#include "engine/render/camera.h"

namespace mossbay::QZUtils {

// The first direct child (in sibling order) named exactly `name`; null for a null parent.
engine::SceneObject* FindGameObjectByName(engine::SceneObject* parent, std::string_view name);
// FindGameObjectByName on the parent, then this search on each child in sibling order.
engine::SceneObject* FindGameObjectByNameInAllChildren(engine::SceneObject* parent,
                                                       std::string_view name);
template <class T>
T* FindComponent(engine::SceneObject* object, std::string_view name) {
  engine::SceneObject* found = FindGameObjectByNameInAllChildren(object, name);
  return found ? found->GetComponent<T>() : nullptr;
}

// The built-in template at `path`, instantiated (under `parent`, keeping the template's local
// placement); null when the path holds no template.
engine::SceneObject* InstantiatePrefab(std::string_view path,
                                       engine::SceneObject* parent = nullptr);
// The same at a world position and rotation.
engine::SceneObject* InstantiatePrefab(std::string_view path, engine::Vec3 position,
                                       engine::Quat rotation, engine::SceneObject* parent);
// Puts `child` under `parent` (the scene root for null) with identity local placement; with
// layerFollowParent the child alone takes the parent's layer. Answers the child.
engine::SceneObject* AddChild(engine::SceneObject* parent, engine::SceneObject* child,
                              bool layerFollowParent = true);
// Sets the shader of the material of every renderer in the object and all its children,
// inactive ones included.
void SetShader(engine::SceneObject* object, std::string_view shader);
// The object's mesh bounds (recalculated first) in world space; empty bounds at the origin for
// an object not active in the hierarchy, and at the object's place for one without a mesh.
engine::Bounds CalcGamaObjectBoundsInWorld(engine::SceneObject* object);
// The object's screen position by the camera (the main camera when null), z set to 0; zero
// without a camera or object.
engine::Vec3 QueryPositionInScreen(engine::SceneObject* object, engine::Camera* camera = nullptr);
// Screen distance between two objects by the main camera.
float QueryDistanceInScreen(engine::SceneObject* start, engine::SceneObject* end);

}  // namespace mossbay::QZUtils
