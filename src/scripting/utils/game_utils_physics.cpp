/*
 * Tests which objects camera rays strike, measures box colliders and finds the world point under
 * the pointer. The RayCastHit2D overloads send a ray from the camera through a world point and
 * search all hits for the target, so an object in front does not hide it. UtilRaycastHitBest2D
 * repeats that test over a grid of points for each candidate and enters the counts in a
 * RaycastHitInfo, which is asked for the winner after the last candidate.
 */
#include "src/scripting/utils/game_utils_physics.h"

#include <stdexcept>
#include <string>

#include "engine/input/input.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/physics3d.h"
#include "engine/render/camera.h"
#include "src/bridge/math/qz_utils_math.h"
#include "src/bridge/scene/qz_utils_scene.h"
#include "src/scripting/utils/game_utils_objects.h"
#include "src/scripting/utils/game_utils_screen.h"

namespace mossbay::GameUtils {
namespace {

// The result can still be null when there is no main camera, so callers test it again.
const engine::Camera* CameraOr(const engine::Camera* camera) {
  return camera ? camera : engine::Camera::Main();
}

bool AnyHitBelongs(const engine::Ray& ray, const engine::SceneObject* target, float distance,
                   int mask) {
  for (const auto& h : engine::Physics::RaycastAll(ray, distance, mask)) {
    if (h.collider && h.collider->sceneObject() == target) return true;
  }
  return false;
}

}  // namespace

engine::Vec3 GetBoxColliderSize(const engine::SceneObject* go, bool mulScale, bool is2D) {
  if (!go) return engine::Vec3(0);
  engine::Vec3 size;
  if (is2D) {
    auto* box = go->GetComponent<engine::BoxCollider2D>();
    // A missing collider throws, whereas a null go answers the zero vector above.
    if (!box)
      throw std::runtime_error("GetBoxColliderSize: " + go->name() + " has no BoxCollider2D");
    size = engine::Vec3(box->size, 0);
  } else {
    auto* box = go->GetComponent<engine::BoxCollider>();
    if (!box) throw std::runtime_error("GetBoxColliderSize: " + go->name() + " has no BoxCollider");
    size = box->size;
  }
  // Only the object's own local scale is applied, not its ancestors': size (2, 3, 1) at scale 2
  // gives (4, 6, 2).
  return mulScale ? size * go->transform()->localScale() : size;
}

bool RayCastHit2D(const engine::SceneObject* target, engine::Vec3 world,
                  const engine::Camera* camera) {
  camera = CameraOr(camera);
  if (!target || !camera) return false;
  // Going to screen space and back yields the ray from the camera that passes through the world
  // point.
  engine::Ray ray = camera->ScreenPointToRay(camera->WorldToScreenPoint(world));
  return AnyHitBelongs(ray, target, engine::Physics::kMaxDistance,
                       engine::Physics::kDefaultRaycastLayers);
}

bool RayCastHit2D(const engine::SceneObject* target, const engine::SceneObject* toRay,
                  const engine::Camera* camera) {
  if (!toRay) return false;
  return RayCastHit2D(target, toRay->transform()->position(), camera);
}

bool RayCastHit2D(const engine::SceneObject* target, const engine::SceneObject* toRay,
                  std::string_view mask, float distance, const engine::Camera* camera) {
  camera = CameraOr(camera);
  if (!target || !toRay || !camera) return false;
  // The whole of mask goes in as one layer name; it is not split into several.
  const std::string names[] = {std::string(mask)};
  int layers = QZUtils::CalcLayer(names);
  engine::Ray ray =
      camera->ScreenPointToRay(camera->WorldToScreenPoint(toRay->transform()->position()));
  return AnyHitBelongs(ray, target, distance, layers);
}

void RaycastHitInfo::SetNew(engine::SceneObject* obj, int hits, float distance) {
  if (!obj || hits <= 0) return;
  // More hits win, then the shorter distance. Entering A (5 hits, 2.0), B (5, 1.5) and C (5, 1.5)
  // makes B the best and puts C in equalTo. Ties belong to the current best only, so a new best
  // clears them.
  if (!object || hits > hitNumber || (hits == hitNumber && distance < centerDistance)) {
    object = obj;
    hitNumber = hits;
    centerDistance = distance;
    equalTo.clear();
  } else if (hits == hitNumber && distance == centerDistance) {
    equalTo.push_back(obj);
  }
}

engine::SceneObject* RaycastHitInfo::GetRaycastHitBest() {
  if (!object) return nullptr;
  // The best itself is not in equalTo until now, and adding it makes the list non-empty for the
  // random index. It stays there, so a second call on the same record would count it twice.
  equalTo.push_back(object);
  return equalTo[static_cast<std::size_t>(QZUtils::RandomInt(static_cast<int>(equalTo.size())))];
}

engine::SceneObject* UtilRaycastHitBest2D(const std::vector<engine::SceneObject*>& list,
                                          const engine::SceneObject* viewTo, float width,
                                          float height, bool ignoreToRay) {
  if (!viewTo || list.empty()) return nullptr;
  // The negated comparison replaces NaN as well as zero and negative sizes.
  if (!(width > 0)) width = kRaycastDiffusionLength;
  if (!(height > 0)) height = kRaycastDiffusionLength;
  std::vector<engine::Vec3> grid;
  Get9Position2D(engine::Vec3(0), engine::Vec3(width, height, 0), grid);
  // The grid is laid out in viewTo's own space, so it turns and scales with that object.
  for (engine::Vec3& p : grid) p = Location2World(viewTo->transform(), p, true);
  RaycastHitInfo info;
  const engine::Vec3 from = viewTo->transform()->position();
  for (engine::SceneObject* candidate : list) {
    if (!candidate || (ignoreToRay && candidate == viewTo)) continue;
    float dist = glm::length(candidate->transform()->position() - from);
    int hits = 0;
    // A candidate struck at 4 grid points enters with 4 hits; one struck at none is dropped by
    // SetNew, and if all are, the result is null.
    for (const engine::Vec3& p : grid) hits += RayCastHit2D(candidate, p) ? 1 : 0;
    info.SetNew(candidate, hits, dist);
  }
  return info.GetRaycastHitBest();
}

bool IsScreenPointHitGameObject2D(engine::Vec3 screenPoint, const engine::SceneObject* go,
                                  const engine::Camera* camera, engine::RaycastHit2D* hit,
                                  bool rayCastAll) {
  // Clearing first means that the early returns leave no stale hit with the caller.
  if (hit) *hit = {};
  // A null camera is not replaced by the main one here, unlike in RayCastHit2D.
  if (!camera) return false;
  engine::Ray ray = camera->ScreenPointToRay(screenPoint);
  engine::Vec2 origin(ray.origin), direction(ray.direction);
  if (rayCastAll) {
    for (const auto& h : engine::Physics2D::RaycastAll(origin, direction, 1000)) {
      if (go && h.collider->sceneObject() == go) {
        if (hit) *hit = h;
        return true;
      }
    }
    return false;
  }
  engine::RaycastHit2D first = engine::Physics2D::Raycast(origin, direction);
  // The first hit is reported even when it belongs to another object and the answer is false.
  if (hit) *hit = first;
  return first && go && first.collider->sceneObject() == go;
}

engine::Vec3 GetCurrentMousePosition(const engine::Transform* rect) {
  const engine::Camera* camera = engine::Camera::Main();
  if (!rect || !camera) return engine::Vec3(0);
  // The first touch takes precedence over the mouse.
  engine::Vec2 pointer = engine::Input::TouchCount() > 0 ? engine::Input::GetTouch(0).position
                                                         : engine::Input::MousePosition();
  engine::Ray ray = camera->ScreenPointToRay(engine::Vec3(pointer, 0));
  engine::Vec3 normal = rect->forward();
  float facing = glm::dot(normal, ray.direction);
  // A ray parallel to the rectangle's plane has no single crossing point, and the division below
  // would blow up.
  if (std::abs(facing) < 1e-6f) return engine::Vec3(0);
  // Distance along the ray to the plane: origin (0, 0, -10), direction (0, 0, 1) and a rect at (3,
  // 4, 0) facing +z give t = 10 and the point (0, 0, 0). The rectangle's extent plays no part.
  float t = glm::dot(rect->position() - ray.origin, normal) / facing;
  if (!std::isfinite(t)) return engine::Vec3(0);
  return ray.GetPoint(t);
}

}  // namespace mossbay::GameUtils
