// 2D physics on Box2D: world settings and queries. Bodies, colliders and joints are components
// (rigidbody2d.h, collider2d.h, joint2d.h); the world steps in the engine's fixed step.
#pragma once

#include <vector>

#include "engine/core/value_types.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

// Every layer.
constexpr int kAllLayers = ~0;

struct RaycastHit2D {
  Collider2D* collider = nullptr;  // null: no hit
  Rigidbody2D* rigidbody = nullptr;
  Vec2 point{0};
  Vec2 normal{0};
  float distance = 0;
  float fraction = 0;  // of the cast's length
  explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
 public:
  // Longest ray or cast any query follows; longer (or infinite) distances are cut to it.
  static constexpr float kMaxDistance = 1e6f;
  // Bodies (with their own static ones for colliders without a body) one world holds; more
  // are refused with a log line so a document cannot stall the fixed step.
  static constexpr int kMaxBodies = 16384;

  static Vec2 Gravity();
  static void SetGravity(Vec2 gravity);  // non-finite components are refused
  static bool QueriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  // First collider (in the world's order) overlapping the point or circle, within the mask.
  static Collider2D* OverlapPoint(Vec2 point, int layerMask = kAllLayers);
  static std::vector<Collider2D*> OverlapPointAll(Vec2 point, int layerMask = kAllLayers);
  static Collider2D* OverlapCircle(Vec2 center, float radius, int layerMask = kAllLayers);
  static std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius,
                                                   int layerMask = kAllLayers);
  // Colliders overlapping the axis-aligned area between two corners.
  static std::vector<Collider2D*> OverlapAreaAll(Vec2 cornerA, Vec2 cornerB,
                                                 int layerMask = kAllLayers);
  // Nearest hit along the ray; a ray starting inside a collider does not report that one.
  static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kMaxDistance,
                              int layerMask = kAllLayers);
  // Every hit along the ray, nearest first. A ray without direction answers the colliders
  // under its origin (at distance 0), so a camera ray along z picks what it points at.
  static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction,
                                              float distance = kMaxDistance,
                                              int layerMask = kAllLayers);

  // Brings the world up to date with moved transforms and changed settings now (the fixed
  // step and every query do this themselves).
  static void SyncTransforms();
  // One step of `dt` seconds with its callbacks, as the fixed step runs it.
  static void Simulate(float dt);
  static int BodyCount();

 private:
  Physics2D() = delete;
};

// Describes the 2D physics components for documents and scripts.
void RegisterPhysics2DTypes();

}  // namespace engine
