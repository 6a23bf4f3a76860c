// Hit tests of QZUtils against a given object, by 3D ray casts from a camera (the engine's
// default ray-cast layers and unlimited length unless stated), and the merging of an object
// tree's mesh colliders. Main thread only.
#pragma once

#include <limits>

#include "engine/core/scene_object.h"
#include "engine/physics3d/physics3d.h"

namespace engine {
class Camera;
class MeshCollider;
}  // namespace engine

namespace mossbay::QZUtils {

// Whether the camera's ray through the screen point hits `object` (its collider belongs to it):
// the first hit only, or with `rayCastAll` the first of all hits that belongs to it. `hit`
// (optional) is emptied first, then holds that hit (without rayCastAll: the first hit, also
// when it is another object's). False without a camera or an object.
bool IsScreenPointHitGameObject(engine::Vec3 screenPoint, const engine::SceneObject* object,
                                const engine::Camera* camera, engine::RaycastHit* hit = nullptr,
                                bool rayCastAll = false);
// The same with the main camera.
bool IsScreenPointHitGameObject(engine::Vec3 screenPoint, const engine::SceneObject* object,
                                engine::RaycastHit* hit = nullptr, bool rayCastAll = false);
// The same with a ray from the camera's position toward a world point.
bool IsWorldPointHitGameObject(engine::Vec3 worldPoint, const engine::SceneObject* object,
                               const engine::Camera* camera, engine::RaycastHit* hit = nullptr,
                               bool rayCastAll = false);
bool IsWorldPointHitGameObject(engine::Vec3 worldPoint, const engine::SceneObject* object,
                               engine::RaycastHit* hit = nullptr, bool rayCastAll = false);

// The nearest of all hits along the camera ray (the main camera for null) within `distance`
// on `layerMask`: true with `hit` set, else false with `hit` emptied.
bool ScreenPointRaycastClosestPoint(engine::Vec3 screenPoint, engine::RaycastHit* hit,
                                    int layerMask,
                                    float distance = std::numeric_limits<float>::max(),
                                    const engine::Camera* camera = nullptr);

// Replaces the mesh colliders of `target` and its active descendants by one new mesh collider
// on `target` whose mesh holds all their meshes in target space (each removed collider's
// rigid body goes too, with `destroyRigidbody`). Null for a null target.
engine::MeshCollider* CombineMeshCollidersToTarget(engine::SceneObject* target,
                                                   bool destroyRigidbody = true);

}  // namespace mossbay::QZUtils
