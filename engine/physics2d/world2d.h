// Private to physics2d: the Box2D world, what it holds, the sync with the transforms, the step
// and the callbacks.
#pragma once

#include <box2d/box2d.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/frame_hooks.h"
#include "engine/core/object.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/joint2d.h"
#include "engine/physics2d/rigidbody2d.h"

namespace engine {

// Helpers shared by the area's files.
namespace phys2d {
inline b2Vec2 ToB2(Vec2 v) {
  return {v.x, v.y};
}
inline Vec2 FromB2(const b2Vec2& v) {
  return {v.x, v.y};
}
inline bool Finite(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}
// Equal bit for bit, so a NaN setting compares equal to itself and is not rebuilt each step.
inline bool SameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
inline bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * 4) == 0);
}
// Radians about z of a rotation: the angle of its x axis in the xy plane.
float AngleOf(const Quat& q);
Collider2D* ColliderOf(const b2Fixture* f);
// Positions beyond kMaxCoordinate are treated as broken input: Box2D's tree cannot hold them.
constexpr float kMaxCoordinate = 1e7f;
inline bool Placeable(Vec2 p, float angle) {
  return Finite(p) && std::isfinite(angle) && std::abs(p.x) < kMaxCoordinate &&
         std::abs(p.y) < kMaxCoordinate;
}
}  // namespace phys2d

class World2D : public b2ContactFilter, public b2ContactListener {
 public:
  static World2D& Get();  // made on first use, with its fixed-step hook
  static World2D* IfMade();

  b2World& world() { return *world_; }
  b2Body* ground() { return ground_; }
  Vec2 gravity{0, -9.81f};
  bool queriesHitTriggers = true;

  void Add(Rigidbody2D* rb);
  void Remove(Rigidbody2D* rb);
  void Add(Collider2D* c);
  void Remove(Collider2D* c);
  void Add(Joint2D* j);
  void Remove(Joint2D* j);

  // Settings and moved transforms into the world.
  void Sync();
  void Step(float dt);
  int BodyCount() const { return world_->GetBodyCount(); }

  // Drops everything (the reset between tests); components still alive forget their parts.
  static void Reset();
  ~World2D() override;

  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

 private:
  World2D();
  void SyncBody(Rigidbody2D* rb);
  void ApplySettings(Rigidbody2D* rb);
  void ApplyMass(Rigidbody2D* rb);
  void SyncCollider(Collider2D* c);
  void BuildShape(Collider2D* c, Rigidbody2D* rb);
  void DropShape(Collider2D* c);
  void SyncJoint(Joint2D* j);
  void DropJoint(Joint2D* j);
  void WriteBack();
  void Dispatch();
  void Send(std::size_t pair, int phase);  // 0 enter, 1 stay, 2 exit
  void RemovePair(std::size_t index);      // swaps the last pair into its place
  b2Body* NewBody(b2BodyType type, Vec2 position, float angle);

  // One touching pair of colliders, from Box2D's first begin to its last end (a polygon's
  // triangles make several contacts for one pair).
  struct Pair {
    Ref<Collider2D> a, b;
    std::pair<const Collider2D*, const Collider2D*> key;
    std::vector<b2Contact*> contacts;  // touching now; empty once ended
    bool trigger = false;
    bool entered = false;  // its enter hooks ran
    bool ended = false;
    bool done = false;  // its exit hooks ran: removed after the dispatch
  };

  std::unique_ptr<b2World> world_;
  b2Body* ground_ = nullptr;
  std::optional<FrameHookId> hook_;
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Collider2D*> colliders_;
  std::vector<Joint2D*> joints_;
  std::vector<Pair> pairs_;
  std::unordered_map<const b2Contact*, std::size_t> open_;  // pair of each touching contact
  struct KeyHash {
    std::size_t operator()(const std::pair<const Collider2D*, const Collider2D*>& k) const {
      return std::hash<const void*>()(k.first) * 31 + std::hash<const void*>()(k.second);
    }
  };
  std::unordered_map<std::pair<const Collider2D*, const Collider2D*>, std::size_t, KeyHash>
      byColliders_;
  std::vector<float> scratch_;  // a collider's settings, compared with those it was built from
  bool attachDirty_ = false;    // bodies came or went: colliders look for theirs again
  bool dispatching_ = false;
  bool refusedLogged_ = false;
};

}  // namespace engine
