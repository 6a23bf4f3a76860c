// 2D joints between this object's Rigidbody2D and a connected one (or the world when none):
// spring, distance, hinge and fixed. A joint is built in the world's sync once both bodies
// exist, and rebuilt when its settings change.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/value_types.h"

class b2Joint;
class b2World;
class b2Body;

namespace engine {

class Rigidbody2D;

class Joint2D : public Behaviour {
 public:
  Ref<Rigidbody2D> connectedBody;  // null: the world
  Vec2 anchor{0};                  // in this body's space
  Vec2 connectedAnchor{0};         // in the connected body's space (world space for the world)
  // Takes connectedAnchor from where anchor is when the joint is built.
  bool autoConfigureConnectedAnchor = true;
  bool enableCollision = false;

  bool IsBuilt() const { return joint_ != nullptr; }
  ~Joint2D() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  friend class World2D;
  // Builds the Box2D joint between two bodies; null when the settings cannot make one.
  virtual b2Joint* Build(b2World& world, b2Body* a, b2Body* b) = 0;
  virtual std::vector<float> Settings() const = 0;
  b2Joint* joint_ = nullptr;
  bool registered_ = false;
  b2Body* builtA_ = nullptr;
  b2Body* builtB_ = nullptr;
  std::vector<float> built_;
};

// Pulls the anchors toward `distance` apart with a spring.
class SpringJoint2D : public Joint2D {
 public:
  bool autoConfigureDistance = true;
  float distance = 1;
  float frequency = 1;  // hertz; 0 makes it rigid
  float dampingRatio = 0;

 protected:
  b2Joint* Build(b2World& world, b2Body* a, b2Body* b) override;
  std::vector<float> Settings() const override;
};

// Keeps the anchors `distance` apart (at most, with maxDistanceOnly).
class DistanceJoint2D : public Joint2D {
 public:
  bool autoConfigureDistance = true;
  float distance = 1;
  bool maxDistanceOnly = false;

 protected:
  b2Joint* Build(b2World& world, b2Body* a, b2Body* b) override;
  std::vector<float> Settings() const override;
};

// Lets the bodies turn about the shared anchor, within limits and with a motor when asked.
class HingeJoint2D : public Joint2D {
 public:
  bool useLimits = false;
  float lowerAngle = 0;  // degrees
  float upperAngle = 0;
  bool useMotor = false;
  float motorSpeed = 0;  // degrees per second
  float maxMotorTorque = 10000;

  float jointAngle() const;  // degrees

 protected:
  b2Joint* Build(b2World& world, b2Body* a, b2Body* b) override;
  std::vector<float> Settings() const override;
};

// Holds the bodies in their relative placement at the time it was built.
class FixedJoint2D : public Joint2D {
 public:
  float frequency = 0;  // 0: rigid
  float dampingRatio = 0;

 protected:
  b2Joint* Build(b2World& world, b2Body* a, b2Body* b) override;
  std::vector<float> Settings() const override;
};

}  // namespace engine
