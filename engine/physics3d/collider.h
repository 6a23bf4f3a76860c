// 3D colliders: box, sphere, capsule and mesh with a trigger flag and a material. A collider
// joins the first enabled Rigidbody on its object or its parents; without one it is static and
// follows its transform.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/physics_events.h"
#include "engine/core/value_types.h"
#include "engine/render/bounds.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class Mesh;
class Rigidbody;
struct RaycastHit;
struct Ray;

class PhysicMaterial : public Asset {
 public:
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0;
  static std::shared_ptr<PhysicMaterial> Create(float friction, float bounciness);
};

class Collider : public Behaviour {
 public:
  bool isTrigger = false;
  std::shared_ptr<PhysicMaterial> sharedMaterial;

  Rigidbody* attachedRigidbody() const { return attached_; }
  bool IsInWorld() const { return shape_ != nullptr; }
  // World bounds of the shape as placed at the last sync (empty when not in the world).
  Bounds bounds() const;
  // This collider alone; a ray starting inside it misses.
  bool Raycast(const Ray& ray, RaycastHit* hit, float maxDistance) const;

  // Private to physics3d.
  PhysicsReceivers& receivers() { return receivers_; }

  ~Collider() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  friend class World3D;
  // The shape in the collider's space with its lossy scale applied, and its centre there; null
  // when the settings make none.
  virtual btCollisionShape* MakeShape(Vec3 scale, Vec3* centre) const = 0;
  virtual void AppendShape(std::vector<float>& out) const = 0;
  // Whether a point in the collider's space (scale applied) lies inside the shape.
  virtual bool Contains(Vec3 local, Vec3 scale) const = 0;
  // Meshes that are not convex stand on their own even on a body.
  virtual bool IsConcave() const { return false; }
  virtual float Volume(Vec3 scale) const = 0;

 private:
  void AppendSettings(std::vector<float>& out) const;
  btCollisionShape* shape_ = nullptr;
  btCollisionObject* object_ = nullptr;  // its own object (static, trigger or concave mesh)
  Rigidbody* attached_ = nullptr;
  int child_ = -1;  // index in the body's compound
  bool registered_ = false;
  bool attachDirty_ = true;
  std::uint32_t revision_ = 0;
  Vec3 centre_{0};  // of the shape in the collider's space
  Vec3 scale_{1};
  Mat4 placed_{1};  // collider space to body space when it was built
  std::vector<float> built_;
  PhysicsReceivers receivers_;
};

class BoxCollider : public Collider {
 public:
  Vec3 center{0};
  Vec3 size{1};

 protected:
  btCollisionShape* MakeShape(Vec3 scale, Vec3* centre) const override;
  void AppendShape(std::vector<float>& out) const override;
  bool Contains(Vec3 local, Vec3 scale) const override;
  float Volume(Vec3 scale) const override;
};

class SphereCollider : public Collider {
 public:
  Vec3 center{0};
  float radius = 0.5f;

 protected:
  btCollisionShape* MakeShape(Vec3 scale, Vec3* centre) const override;
  void AppendShape(std::vector<float>& out) const override;
  bool Contains(Vec3 local, Vec3 scale) const override;
  float Volume(Vec3 scale) const override;
};

class CapsuleCollider : public Collider {
 public:
  Vec3 center{0};
  float radius = 0.5f;
  float height = 2;
  int direction = 1;  // 0 x, 1 y, 2 z

 protected:
  btCollisionShape* MakeShape(Vec3 scale, Vec3* centre) const override;
  void AppendShape(std::vector<float>& out) const override;
  bool Contains(Vec3 local, Vec3 scale) const override;
  float Volume(Vec3 scale) const override;
};

// A triangle mesh (static or on kinematic bodies) or, when convex, its hull. Triangles with bad
// indices or broken vertices are left out.
class MeshCollider : public Collider {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  bool convex = false;

 protected:
  btCollisionShape* MakeShape(Vec3 scale, Vec3* centre) const override;
  void AppendShape(std::vector<float>& out) const override;
  bool Contains(Vec3 local, Vec3 scale) const override;
  bool IsConcave() const override { return !convex; }
  float Volume(Vec3 scale) const override;

 public:
  // The mesh triangle behind a triangle of the built shape; -1 when there is none.
  int SourceTriangle(int shapeTriangle) const {
    return shapeTriangle >= 0 && shapeTriangle < static_cast<int>(sourceTriangle_.size())
               ? sourceTriangle_[static_cast<std::size_t>(shapeTriangle)]
               : -1;
  }

 private:
  mutable std::vector<int> sourceTriangle_;  // mesh triangle of each shape triangle
};

}  // namespace engine
