// 3D physics on Bullet: world settings, ray casts and collision ignores. Bodies, colliders and
// joints are components (rigidbody.h, collider.h, joint3d.h); the world steps in the engine's
// fixed step.
#pragma once

#include <vector>

#include "engine/core/value_types.h"
#include "engine/render/ray.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Collider* collider = nullptr;  // null: no hit
  Rigidbody* rigidbody = nullptr;
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  // Triangle meshes (not convex ones): the triangle hit, its barycentric coordinate and the
  // mesh's texture coordinate there.
  int triangleIndex = -1;
  Vec3 barycentricCoordinate{0};
  Vec2 textureCoord{0};
  Transform* transform() const;
  explicit operator bool() const { return collider != nullptr; }
};

class Physics {
 public:
  // Every layer but layer 2, the layer of objects rays pass through.
  static constexpr int kDefaultRaycastLayers = ~(1 << 2);
  static constexpr int kAllLayers = ~0;
  // Longest ray any query follows; longer (or infinite) distances are cut to it.
  static constexpr float kMaxDistance = 1e6f;
  // Collision objects one world holds; more are refused with a log line.
  static constexpr int kMaxObjects = 16384;

  static Vec3 Gravity();
  static void SetGravity(Vec3 gravity);  // non-finite components are refused
  static bool QueriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  // Nearest hit along the ray within the distance and mask. A ray starting inside a collider
  // does not hit that collider.
  static bool Raycast(const Ray& ray, RaycastHit* hit = nullptr, float maxDistance = kMaxDistance,
                      int layerMask = kDefaultRaycastLayers);
  // One hit per collider along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kMaxDistance,
                                            int layerMask = kDefaultRaycastLayers);
  // Colliders within the sphere.
  static std::vector<Collider*> OverlapSphere(Vec3 centre, float radius,
                                              int layerMask = kAllLayers);

  // Contacts between the two colliders are ignored (or allowed again).
  static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
  static bool CollisionIgnored(const Collider* a, const Collider* b);

  static void SyncTransforms();
  static void Simulate(float dt);
  static int ObjectCount();

 private:
  Physics() = delete;
};

void RegisterPhysics3DTypes();

}  // namespace engine
