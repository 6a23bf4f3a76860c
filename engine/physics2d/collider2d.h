// 2D colliders: box, circle, polygon and edge shapes with an offset, trigger flag and material.
// A collider joins the first enabled Rigidbody2D on its object or its parents; without one it
// is static and follows its transform.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/physics_events.h"
#include "engine/core/value_types.h"

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody2D;

class PhysicsMaterial2D : public Asset {
 public:
  float friction = 0.4f;
  float bounciness = 0;
  static std::shared_ptr<PhysicsMaterial2D> Create(float friction, float bounciness);
};

class Collider2D : public Behaviour {
 public:
  bool isTrigger = false;
  Vec2 offset{0};
  std::shared_ptr<PhysicsMaterial2D> sharedMaterial;

  // The body this collider moves with, or null when it is static on its own.
  Rigidbody2D* attachedRigidbody() const { return attached_; }
  // Whether the world holds this collider's shape (false while disabled or degenerate).
  bool IsInWorld() const { return !fixtures_.empty(); }
  bool OverlapPoint(Vec2 point) const;

  // Private to physics2d.
  PhysicsReceivers& receivers() { return receivers_; }
  const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }

  ~Collider2D() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // Shape points in the collider's own space, or the circle; the world scales and places them.
  struct ShapeSpec {
    enum Kind { Box, Circle, Polygon, Edges } kind = Box;
    std::vector<Vec2> points;  // box: half size; polygon and edges: the points
    float radius = 0;
  };
  virtual ShapeSpec Spec() const = 0;
  // The shape's settings as numbers, so a change is seen without keeping a copy of each field.
  virtual void AppendShape(std::vector<float>& out) const = 0;

 private:
  friend class World2D;
  void AppendSettings(std::vector<float>& out) const;
  b2Body* body_ = nullptr;  // its own static body, or the attached one's
  bool ownBody_ = false;
  std::vector<b2Fixture*> fixtures_;
  Rigidbody2D* attached_ = nullptr;
  bool registered_ = false;
  bool attachDirty_ = true;
  std::uint32_t revision_ = 0;
  int layer_ = -1;
  unsigned matrixRevision_ = 0;
  Mat4 placed_{1};            // collider space to body space when the shape was built
  Vec3 scale_{1};             // lossy scale when the shape was built
  std::vector<float> built_;  // the settings the shape was built from
  PhysicsReceivers receivers_;
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};

 protected:
  ShapeSpec Spec() const override;
  void AppendShape(std::vector<float>& out) const override;
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;

 protected:
  ShapeSpec Spec() const override;
  void AppendShape(std::vector<float>& out) const override;
};

// Any simple polygon, convex or not; it is split into triangles.
class PolygonCollider2D : public Collider2D {
 public:
  std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

 protected:
  ShapeSpec Spec() const override;
  void AppendShape(std::vector<float>& out) const override;
};

// An open chain of two-sided segments.
class EdgeCollider2D : public Collider2D {
 public:
  std::vector<Vec2> points{{-0.5f, 0}, {0.5f, 0}};

 protected:
  ShapeSpec Spec() const override;
  void AppendShape(std::vector<float>& out) const override;
};

}  // namespace engine
