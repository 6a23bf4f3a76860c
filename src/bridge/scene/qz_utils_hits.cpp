/*
 * Casts rays from a camera to tell whether a given object is struck or which hit is nearest, and
 * separately bakes an object tree's mesh colliders into one. The screen and world point tests
 * differ only in how they build the ray; both then pass it to HitTest, and their overloads without
 * a camera supply the main one. Results go out through an optional hit that is cleared before any
 * early return. The merge, unlike the tests, changes the scene.
 */
#include "src/bridge/scene/qz_utils_hits.h"

#include "engine/core/engine.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"

namespace mossbay::QZUtils {
namespace {

bool HitTest(const engine::Ray& ray, const engine::SceneObject* object, engine::RaycastHit* hit,
             bool rayCastAll) {
  auto belongs = [object](const engine::RaycastHit& h) {
    // The collider's own object must be the one asked for: a hit on a child's collider does not
    // count for its parent.
    return h.collider && h.collider->sceneObject() == object;
  };
  if (rayCastAll) {
    // Hits are taken in the order RaycastAll returns them, with no comparison of distances.
    for (const engine::RaycastHit& h : engine::Physics::RaycastAll(ray)) {
      if (belongs(h)) {
        if (hit) *hit = h;
        return true;
      }
    }
    return false;
  }
  engine::RaycastHit first;
  bool any = engine::Physics::Raycast(ray, &first);
  // Written before ownership is tested, so a false result can come with another object's hit,
  // which tells the caller what is in the way.
  if (hit) *hit = first;
  return any && belongs(first);
}

}  // namespace

bool IsScreenPointHitGameObject(engine::Vec3 screenPoint, const engine::SceneObject* object,
                                const engine::Camera* camera, engine::RaycastHit* hit,
                                bool rayCastAll) {
  if (hit) *hit = {};
  if (!camera || !object) return false;
  return HitTest(camera->ScreenPointToRay(screenPoint), object, hit, rayCastAll);
}

bool IsScreenPointHitGameObject(engine::Vec3 screenPoint, const engine::SceneObject* object,
                                engine::RaycastHit* hit, bool rayCastAll) {
  return IsScreenPointHitGameObject(screenPoint, object, engine::Camera::Main(), hit, rayCastAll);
}

bool IsWorldPointHitGameObject(engine::Vec3 worldPoint, const engine::SceneObject* object,
                               const engine::Camera* camera, engine::RaycastHit* hit,
                               bool rayCastAll) {
  if (hit) *hit = {};
  if (!camera || !object) return false;
  engine::Vec3 from = camera->transform()->position();
  // The world point only sets the direction: from (0,1,0) toward (0,1,5) it is (0,0,5). No length
  // is passed on, so an object behind the point can be hit too.
  return HitTest(engine::Ray(from, worldPoint - from), object, hit, rayCastAll);
}

bool IsWorldPointHitGameObject(engine::Vec3 worldPoint, const engine::SceneObject* object,
                               engine::RaycastHit* hit, bool rayCastAll) {
  return IsWorldPointHitGameObject(worldPoint, object, engine::Camera::Main(), hit, rayCastAll);
}

bool ScreenPointRaycastClosestPoint(engine::Vec3 screenPoint, engine::RaycastHit* hit,
                                    int layerMask, float distance, const engine::Camera* camera) {
  if (hit) *hit = {};
  // A null camera falls back to the main one here, while the tests above answer false for it.
  if (!camera) camera = engine::Camera::Main();
  if (!camera) return false;
  auto all =
      engine::Physics::RaycastAll(camera->ScreenPointToRay(screenPoint), distance, layerMask);
  if (all.empty()) return false;
  // No order of the hits is assumed. With distances 5, 2, 2 the pointer moves once, to the second
  // entry.
  const engine::RaycastHit* best = &all.front();
  for (const auto& h : all) {
    if (h.distance < best->distance) best = &h;  // the first of equal ones stays
  }
  if (hit) *hit = *best;
  return true;
}

engine::MeshCollider* CombineMeshCollidersToTarget(engine::SceneObject* target,
                                                   bool destroyRigidbody) {
  if (!target) return nullptr;
  const engine::Mat4 toTarget = target->transform()->worldToLocal();
  std::vector<engine::Vec3> vertices;
  std::vector<int> indices;
  for (engine::MeshCollider* c : target->GetComponentsInChildren<engine::MeshCollider>()) {
    if (const auto& mesh = c->sharedMesh) {
      // Goes from collider space to world to target space. With the target at x 10 and the child
      // at x 12, neither turned nor scaled, the child's vertex at x 0 lands at x 2.
      const engine::Mat4 m = toTarget * c->transform()->localToWorld();
      // Triangle indices count from the start of their own mesh, so they are shifted by the
      // vertices already gathered: after a mesh of 4 vertices, index 0 becomes 4.
      const int base = static_cast<int>(vertices.size());
      for (const engine::Vec3& v : mesh->vertices())
        vertices.push_back(engine::Vec3(m * engine::Vec4(v, 1)));
      for (int i : mesh->triangles()) indices.push_back(base + i);
    }
    // Read before the collider is destroyed, because the rigid body lookup needs it. Colliders
    // without a mesh are removed as well.
    engine::SceneObject* owner = c->sceneObject();
    engine::Destroy(c);
    if (destroyRigidbody) {
      if (auto* rb = owner->GetComponent<engine::Rigidbody>()) engine::Destroy(rb);
    }
  }
  auto combined = std::make_shared<engine::Mesh>();
  combined->SetName("Combined");
  combined->SetVertices(std::move(vertices));
  combined->SetTriangles(indices);
  // Added after the loop, so the new collider is not among those removed. A tree without mesh
  // colliders still gets one, with an empty mesh.
  auto* collider = target->AddComponent<engine::MeshCollider>();
  collider->sharedMesh = combined;
  return collider;
}

}  // namespace mossbay::QZUtils
