// Private to physics3d: the Bullet world, what it holds, the sync with the transforms, the step
// and the callbacks.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/core/frame_hooks.h"
#include "engine/core/object.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/joint3d.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/rigidbody.h"

namespace engine {

namespace phys3d {
inline btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
// Bullet stores w last while Quat's constructor takes it first, so the order changes in both
// directions.
inline Quat FromBt(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}
inline bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool Finite(Quat q) {
  // One sum tests all four: a NaN or infinity in any component carries through, and opposite
  // infinities add up to NaN.
  return std::isfinite(q.x + q.y + q.z + q.w);
}
constexpr float kMaxCoordinate = 1e7f;
// Each coordinate must lie strictly within 1e7 of the origin, on top of being finite.
inline bool Placeable(Vec3 p, Quat q) {
  return Finite(p) && Finite(q) && std::abs(p.x) < kMaxCoordinate &&
         std::abs(p.y) < kMaxCoordinate && std::abs(p.z) < kMaxCoordinate;
}
inline bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  // Comparing bytes makes a NaN equal to itself and tells 0 from -0. Mesh colliders need this,
  // since their lists carry an address and a revision as raw bits. The empty test keeps memcmp
  // away from a data pointer that may be null.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * 4) == 0);
}
inline bool SameBits(float a, float b) {
  // With ==, a NaN would never match itself and would look like a change each time.
  return std::memcmp(&a, &b, sizeof a) == 0;
}
btTransform Pose(Vec3 p, Quat q);
// What the pair filter reads from a collision object without looking at its components: the
// layer in user index 2, these bits in user index 3.
enum ObjectBits : int { kTriggerBit = 1, kBodyBit = 2, kDynamicBit = 4 };
// Which collider of a collision object a child index (compounds) names; null for none.
Collider* ColliderOf(const btCollisionObject* o, int child);
// For a lone collider this is its attached body; a null object gives null.
Rigidbody* BodyOf(const btCollisionObject* o);
}  // namespace phys3d

class World3D : public btOverlapFilterCallback {
 public:
  static World3D& Get();
  static World3D* IfMade();
  static void Reset();
  ~World3D() override;

  // The reference is valid only until Reset destroys the world.
  btDiscreteDynamicsWorld& world() { return *world_; }
  Vec3 gravity{0, -9.81f, 0};
  // Starts equal to gravity, which the constructor has already handed to Bullet.
  Vec3 appliedGravity_{0, -9.81f, 0};
  bool queriesHitTriggers = true;

  void Add(Rigidbody* rb);
  void Remove(Rigidbody* rb);
  void Add(Collider* c);
  void Remove(Collider* c);
  void Add(Joint* j);
  void Remove(Joint* j);
  // The order of the two colliders does not matter. Null or twice the same collider is ignored.
  void Ignore(const Collider* a, const Collider* b, bool ignore);
  bool Ignored(const Collider* a, const Collider* b) const;

  void Sync();
  void Step(float dt);
  int ObjectCount() const { return world_->getNumCollisionObjects(); }

  std::vector<RaycastHit> RayAll(const Ray& ray, float maxDistance, int mask);
  std::vector<Collider*> SphereAll(Vec3 centre, float radius, int mask);

  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

 private:
  World3D();
  bool Admit();  // false (logged once) when the world is full
  void SyncBody(Rigidbody* rb);
  void ApplySettings(Rigidbody* rb);
  void RebuildBody(Rigidbody* rb);
  void SyncCollider(Collider* c);
  void BuildShape(Collider* c, Rigidbody* rb);
  void DropShape(Collider* c);
  void PlaceOwn(Collider* c);
  void WakeTouching(btCollisionObject* o);
  void Mark(btCollisionObject* o, int layer, int bits);  // refilters its pairs on a change
  void Refilter(btCollisionObject* o);
  void SyncJoint(Joint* j);
  void DropJoint(Joint* j);
  void WriteBack();
  void ScanContacts();
  void Dispatch();
  void Send(std::size_t pair, int phase);

  struct Pair {
    Ref<Collider> a, b;
    std::pair<const Collider*, const Collider*> key;
    bool trigger = false;
    bool entered = false;
    std::uint64_t seen = 0;
    std::vector<ContactPoint> points;  // on a's side (normals toward a)
  };

  // The order of these five matters. Bullet's world keeps plain pointers to the other four, so it
  // is declared last: built after them and destroyed before them.
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  // The shape each new body starts with. Bodies point to it without owning it, and the destructor
  // deletes them before this member goes.
  btEmptyShape empty_;
  std::optional<FrameHookId> hook_;
  // The components in these lists are not owned and must call Remove before they die. The Bullet
  // objects made for them are owned here and deleted by Remove or the destructor.
  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> colliders_;
  std::vector<Joint*> joints_;
  // Each key has the lower address first; a lookup in the other order would miss.
  std::set<std::pair<const Collider*, const Collider*>> ignored_;
  std::vector<Pair> pairs_;
  // The standard library has no hash for pairs. The factor 31 makes the order count, where a plain
  // sum would give (a, b) and (b, a) the same hash.
  struct KeyHash {
    std::size_t operator()(const std::pair<const Collider*, const Collider*>& k) const {
      return std::hash<const void*>()(k.first) * 31 + std::hash<const void*>()(k.second);
    }
  };
  std::unordered_map<std::pair<const Collider*, const Collider*>, std::size_t, KeyHash> byKey_;
  std::uint64_t stepCount_ = 0;
  std::vector<float> scratch_;
  unsigned matrixRevision_ = 0;
  bool attachDirty_ = false;
  bool dispatching_ = false;
  bool refusedLogged_ = false;
};

}  // namespace engine
