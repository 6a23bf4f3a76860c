// GameUtils' object lookup and activation, conversions between world space and a transform's
// own or parent space, and transform composition. The parent space of a transform is its
// parent's local space (world space without a parent). Stateless; main thread only. An absent
// (null) object gives the neutral value each declaration names.
#pragma once

#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "src/scripting/utils/game_utils_types.h"

namespace mossbay::GameUtils {

// --- lookup and activation -------------------------------------------------------------------

// Sets the object active or inactive; nothing for a null object.
void ActiveGameObject(engine::SceneObject* obj, bool active);
// The same for the direct child `objName` of `parent`; nothing when parent is null or the name
// is empty.
void ActiveGameObject(const engine::SceneObject* parent, std::string_view objName, bool active);
// The engine's deferred destroy (scene objects and components; a null object is ignored).
void LuaDestroy(engine::Object* obj);

// Walks `path` down from `parent`, one direct child per part; every character of `separator`
// separates parts (an empty separator leaves the path whole). Null when a step finds nothing.
engine::SceneObject* FindGameObjectByName(const engine::SceneObject* parent, std::string_view path,
                                          std::string_view separator = "/");
// As FindGameObjectByName for every part but the last; the last picks the first direct child
// whose name starts with it (StartWith) or contains it (Contains).
engine::SceneObject* FindGameObjectStartWith(
    const engine::SceneObject* parent, std::string_view path,
    StringSearchType searchType = StringSearchType::StartWith, std::string_view separator = "/");

// --- space conversions -----------------------------------------------------------------------

// A world point in tf's own space (self) or its parent space; unchanged for a null tf, or when
// not self and tf has no parent.
engine::Vec3 World2Location(const engine::Transform* tf, engine::Vec3 world, bool self = false);
// tf's world position; ErrVector3 for a null tf.
engine::Vec3 Location2World(const engine::Transform* tf);
// A point of tf's own space (self) or its parent space in world space; unchanged for a null tf,
// or when not self and tf has no parent.
engine::Vec3 Location2World(const engine::Transform* tf, engine::Vec3 locationPosition,
                            bool self = false);
// Always the zero vector.
engine::Vec3 GetTGUIScreenPoint(engine::Vec3 direction);

// --- transform composition (only CopyTransform writes) --------------------------------------

// Copies local (or world) position and rotation, then the local scale; nothing unless both
// exist.
void CopyTransform(engine::Transform* to, const engine::Transform* from, bool local = true);
// go's local position with component t replaced by f; ErrVector3 for t = w or a null go; a t
// outside 0..3 answers the local position unchanged.
engine::Vec3 OnlySetOneTransform(const engine::Transform* go, float f, PointType t = PointType::x);
// (x, y, local z); ErrVector3 for a null obj.
engine::Vec3 OnlySetXYTransform(float x, float y, const engine::Transform* obj);
// Local position + (x, y, 0); ErrVector3 for a null obj.
engine::Vec3 OnlyAddXYTransform(float x, float y, const engine::Transform* obj);
// go's local scale times its ancestors' up to and including `parent`; go's own local scale when
// parent is given but is no ancestor; the whole chain for a null parent; (1, 1, 1) for a null go.
engine::Vec3 GetParentTreeScale(const engine::Transform* go, const engine::Transform* parent);
// The same walk adding local Euler angles (degrees); zero for a null go.
engine::Vec3 GetParentTreeEulerAngles(const engine::Transform* go, const engine::Transform* parent);

}  // namespace mossbay::GameUtils
