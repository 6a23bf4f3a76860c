// A 3D rigid body: moves its object by the simulation. Settings are plain fields (documents and
// scripts write them); the world applies a changed setting in its next sync.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/physics_events.h"
#include "engine/core/value_types.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class Collider;

enum class ForceMode : int { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };
// Constraint bits.
enum RigidbodyConstraints : int {
  kFreezePositionX3 = 2,
  kFreezePositionY3 = 4,
  kFreezePositionZ3 = 8,
  kFreezeRotationX3 = 16,
  kFreezeRotationY3 = 32,
  kFreezeRotationZ3 = 64,
  kFreezePosition3 = 14,
  kFreezeRotation3 = 112,
  kFreezeAll3 = 126,
};

class Rigidbody : public Behaviour {
 public:
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  int constraints = 0;
  // Taken from the colliders (their volume-weighted centre) unless set.
  bool automaticCenterOfMass = true;
  Vec3 centerOfMass{0};  // in the object's space

  Vec3 position() const;
  Quat rotation() const;
  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(Vec3 w);
  Vec3 worldCenterOfMass() const;
  void SetCenterOfMass(Vec3 local);
  void ResetCenterOfMass() { automaticCenterOfMass = true; }
  Vec3 GetPointVelocity(Vec3 worldPoint) const;

  // Non-finite arguments are ignored.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void MovePosition(Vec3 position);
  void MoveRotation(Quat rotation);
  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  // Private to physics3d.
  btRigidBody* body() const { return body_; }
  const std::vector<Collider*>& compoundColliders() const { return colliders_; }

  ~Rigidbody() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class World3D;
  struct Applied {
    float mass = -1, drag = -1, angularDrag = -1;
    int useGravity = -1, isKinematic = -1, constraints = -1, automatic = -1;
    Vec3 com{0};
  };
  btRigidBody* body_ = nullptr;
  btCompoundShape* compound_ = nullptr;
  std::vector<Collider*> colliders_;  // in the compound, by child index
  std::vector<Collider*> followers_;  // own objects that move with it (triggers, meshes)
  Applied applied_;
  bool shapeDirty_ = true;
  bool inWorld_ = false;
  bool asleep_ = false;  // asleep at its last write-back
  Vec3 com_{0};          // centre of mass in the object's space, as the body uses it
  std::uint32_t revision_ = 0;
  Vec3 lastPosition_{0};
  Quat lastRotation_{1, 0, 0, 0};
  PhysicsReceivers receivers_;
};

}  // namespace engine
