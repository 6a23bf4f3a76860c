// A 2D rigid body: moves its object (x, y and the rotation about z) by the simulation.
// Settings are plain fields (documents and scripts write them); the world applies a changed
// setting in its next sync.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/physics_events.h"
#include "engine/core/value_types.h"

class b2Body;

namespace engine {

class Collider2D;

enum class BodyType2D : int { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D : int { Force = 0, Impulse = 1 };
// Constraint bits.
enum RigidbodyConstraints2D : int {
  kFreezePositionX = 1,
  kFreezePositionY = 2,
  kFreezeRotation = 4,
};

class Rigidbody2D : public Behaviour {
 public:
  BodyType2D bodyType = BodyType2D::Dynamic;
  float mass = 1;
  float drag = 0;  // linear damping
  float angularDrag = 0.05f;
  float gravityScale = 1;
  int constraints = 0;  // RigidbodyConstraints2D bits

  bool isKinematic() const { return bodyType == BodyType2D::Kinematic; }
  void SetKinematic(bool kinematic) {
    bodyType = kinematic ? BodyType2D::Kinematic : BodyType2D::Dynamic;
  }

  // World placement of the body (the transform's after the last step or teleport).
  Vec2 position() const;
  float rotation() const;  // degrees
  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degreesPerSecond);
  Vec2 worldCenterOfMass() const;

  // Non-finite arguments are ignored.
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vec2 force, Vec2 position, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  // Kinematic bodies travel there during the next step; others are placed at once.
  void MovePosition(Vec2 position);
  void MoveRotation(float degrees);
  bool IsAwake() const;
  void WakeUp();
  void Sleep();

  // Private to physics2d.
  b2Body* body() const { return body_; }
  const std::vector<Collider2D*>& attachedColliders() const { return colliders_; }

  ~Rigidbody2D() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class World2D;
  struct Applied {
    BodyType2D bodyType = BodyType2D::Dynamic;
    float mass = -1, drag = -1, angularDrag = -1, gravityScale = -1;
    int constraints = -1;
  };
  b2Body* body_ = nullptr;
  std::vector<Collider2D*> colliders_;
  Applied applied_;
  bool massDirty_ = true;
  std::uint32_t revision_ = 0;  // of the transform when the world last matched it
  float lastAngle_ = 0;         // radians, written to the transform last
  Vec2 frozen_{0};              // position kept by the freeze constraints
  bool hasMoveTarget_ = false;
  Vec2 moveTarget_{0};
  bool hasMoveRotation_ = false;
  float moveRotation_ = 0;      // radians
  PhysicsReceivers receivers_;  // for colliders on child objects
};

}  // namespace engine
