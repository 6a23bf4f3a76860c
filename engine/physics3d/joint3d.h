// 3D joints between this object's Rigidbody and a connected one (or the world when none). A
// joint is built in the world's sync once both bodies exist, and rebuilt when its settings
// change.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/value_types.h"

class btTypedConstraint;
class btRigidBody;

namespace engine {

class Rigidbody;

class Joint : public Behaviour {
 public:
  Ref<Rigidbody> connectedBody;  // null: the world
  Vec3 anchor{0};                // in this object's space
  Vec3 connectedAnchor{0};       // in the connected object's space (world space for the world)
  bool autoConfigureConnectedAnchor = true;
  bool enableCollision = false;

  bool IsBuilt() const { return constraint_ != nullptr; }
  ~Joint() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  friend class World3D;
  // The constraint between the two bodies (b null: the world), given the anchors' frames in
  // each body's space.
  virtual btTypedConstraint* Build(btRigidBody& a, btRigidBody* b, const Mat4& frameA,
                                   const Mat4& frameB) = 0;
  virtual std::vector<float> Settings() const = 0;
  btTypedConstraint* constraint_ = nullptr;
  bool registered_ = false;
  btRigidBody* builtA_ = nullptr;
  btRigidBody* builtB_ = nullptr;
  std::vector<float> built_;
};

// Pulls the anchors back together with a spring on each axis (rest: where they were when built).
class SpringJoint : public Joint {
 public:
  float spring = 10;
  float damper = 0.2f;
  float minDistance = 0;
  float maxDistance = 0;

 protected:
  btTypedConstraint* Build(btRigidBody& a, btRigidBody* b, const Mat4& frameA,
                           const Mat4& frameB) override;
  std::vector<float> Settings() const override;
};

// Holds the bodies in their relative placement at the time it was built.
class FixedJoint : public Joint {
 protected:
  btTypedConstraint* Build(btRigidBody& a, btRigidBody* b, const Mat4& frameA,
                           const Mat4& frameB) override;
  std::vector<float> Settings() const override;
};

}  // namespace engine
