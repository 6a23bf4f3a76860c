// The colliders' Bullet shapes, built with their scale applied and refused when degenerate.
#include <glm/gtc/constants.hpp>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics3d/world3d.h"
#include "engine/render/mesh.h"

namespace engine {

using phys3d::ToBt;

namespace {

constexpr float kMinSize = 1e-3f;     // smallest half extent or radius a shape may have
constexpr float kMaxSize = 1e6f;      // largest
constexpr int kMaxHullPoints = 4096;  // a convex hull from more vertices takes a sample

bool Usable(float v) {
  return std::isfinite(v) && v >= kMinSize && v <= kMaxSize;
}
Vec3 Abs(Vec3 v) {
  return glm::abs(v);
}

// Owns the triangles its shape reads.
struct MeshHolder {
  std::unique_ptr<btTriangleMesh> triangles;
};
// MeshHolder must stay the first base: the triangles then exist before the Bullet shape's
// constructor reads them, and are freed only after its destructor has run.
struct OwnedMeshShape : MeshHolder, btBvhTriangleMeshShape {
  explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> t)
      : MeshHolder{std::move(t)}, btBvhTriangleMeshShape(triangles.get(), true) {}
};

}  // namespace

// The caller owns the returned shape, and centre is written only on success. Null comes back for
// non-finite values or when all three extents are zero. A size of (10, 0, 10) at scale 1 gives
// half extents (5, 0, 5), and the clamp raises the middle one to 0.001.
btCollisionShape* BoxCollider::MakeShape(Vec3 scale, Vec3* centre) const {
  Vec3 h = Abs(size * scale) * 0.5f;
  if (!phys3d::Finite(h) || !phys3d::Finite(center) || h.x + h.y + h.z <= 0) return nullptr;
  // A flat box (a floor of no thickness) gets the thinnest usable thickness.
  h = glm::clamp(h, Vec3(kMinSize), Vec3(kMaxSize));
  *centre = center * scale;
  auto* shape = new btBoxShape(ToBt(h));
  // Bullet takes a box's margin out of its half extents, so the usual 0.04 would eat up a thin
  // box. A half extent of 0.001 gets a margin of 0.0005.
  shape->setMargin(std::min(0.04f, 0.5f * std::min({h.x, h.y, h.z})));
  return shape;
}
void BoxCollider::AppendShape(std::vector<float>& out) const {
  // The leading number tells the kinds apart (1 box, 2 sphere, 3 capsule, 4 mesh), so equal
  // numbers from different kinds cannot match. Scale is not included.
  out.insert(out.end(), {1, center.x, center.y, center.z, size.x, size.y, size.z});
}
bool BoxCollider::Contains(Vec3 p, Vec3 scale) const {
  // The point is compared with the scaled centre, so it must be in the object's unrotated axes
  // with scale already applied. Points on the surface count as outside, and a flat box contains
  // nothing.
  Vec3 h = Abs(size * scale) * 0.5f, d = glm::abs(p - center * scale);
  return d.x < h.x && d.y < h.y && d.z < h.z;
}
float BoxCollider::Volume(Vec3 scale) const {
  // Uses the raw size, without the minimum thickness from MakeShape, so a flat box has volume 0.
  Vec3 s = Abs(size * scale);
  return s.x * s.y * s.z;
}

btCollisionShape* SphereCollider::MakeShape(Vec3 scale, Vec3* centre) const {
  // A sphere cannot stretch, so the largest axis scale wins: radius 0.5 at scale (1, 3, 2) gives
  // 1.5. The absolute values let mirrored objects work.
  float r = std::abs(radius) * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
  if (!Usable(r) || !phys3d::Finite(center)) return nullptr;
  *centre = center * scale;
  return new btSphereShape(r);
}
void SphereCollider::AppendShape(std::vector<float>& out) const {
  out.insert(out.end(), {2, center.x, center.y, center.z, radius});
}
bool SphereCollider::Contains(Vec3 p, Vec3 scale) const {
  float r = std::abs(radius) * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
  return glm::length(p - center * scale) < r;
}
float SphereCollider::Volume(Vec3 scale) const {
  float r = std::abs(radius) * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
  return 4.f / 3.f * glm::pi<float>() * r * r * r;
}

namespace {
// Radius and straight length of a capsule along axis `d`, scale applied.
void CapsuleSize(const CapsuleCollider& c, Vec3 scale, float* r, float* straight) {
  // The clamp keeps the axis index within the vector, whatever direction holds.
  int d = std::clamp(c.direction, 0, 2);
  Vec3 s = Abs(scale);
  // The modulo picks the two axes across the capsule. With direction 1, scale (1, 2, 3), radius
  // 0.5 and height 2, across is 3, the radius 1.5 and the straight part 2 * 2 - 3 = 1. Height runs
  // from tip to tip; one too short for its caps leaves a straight part of 0, a sphere.
  float across = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
  *r = std::abs(c.radius) * across;
  *straight = std::max(0.f, std::abs(c.height) * s[d] - 2 * *r);
}
}  // namespace

btCollisionShape* CapsuleCollider::MakeShape(Vec3 scale, Vec3* centre) const {
  float r, straight;
  CapsuleSize(*this, scale, &r, &straight);
  if (!Usable(r) || !std::isfinite(straight) || straight > kMaxSize || !phys3d::Finite(center))
    return nullptr;
  *centre = center * scale;
  // Bullet has a class for each axis, and the plain one runs along Y. Its height argument is the
  // distance between the cap centres, which is what straight holds.
  switch (std::clamp(direction, 0, 2)) {
    case 0:
      return new btCapsuleShapeX(r, straight);
    case 2:
      return new btCapsuleShapeZ(r, straight);
    default:
      return new btCapsuleShape(r, straight);
  }
}
void CapsuleCollider::AppendShape(std::vector<float>& out) const {
  out.insert(out.end(), {3, center.x, center.y, center.z, radius, height, float(direction)});
}
bool CapsuleCollider::Contains(Vec3 p, Vec3 scale) const {
  float r, straight;
  CapsuleSize(*this, scale, &r, &straight);
  int d = std::clamp(direction, 0, 2);
  Vec3 q = p - center * scale;
  Vec3 axis(0);
  // Finds the nearest point on the capsule's inner segment. With straight 1 and a point 0.8 along
  // the axis, that is 0.5, and the remaining 0.3 is compared with the radius.
  axis[d] = std::clamp(q[d], -straight / 2, straight / 2);
  return glm::length(q - axis) < r;
}
float CapsuleCollider::Volume(Vec3 scale) const {
  float r, straight;
  CapsuleSize(*this, scale, &r, &straight);
  // A cylinder plus two half spheres, with the shared factor taken out.
  return glm::pi<float>() * r * r * (straight + 4.f / 3.f * r);
}

btCollisionShape* MeshCollider::MakeShape(Vec3 scale, Vec3* centre) const {
  // Cleared before any return, so a hull or a refused mesh does not keep the triangle numbers of
  // an earlier build.
  sourceTriangle_.clear();
  *centre = Vec3(0);
  if (!sharedMesh) return nullptr;
  const auto& v = sharedMesh->vertices();
  const auto indices = sharedMesh->triangles();
  auto at = [&](int i) { return v[static_cast<std::size_t>(i)] * scale; };
  if (convex) {
    auto* hull = new btConvexHullShape();
    // Points are taken at a whole stride: 10000 vertices give a step of 2 and 5000 points.
    std::size_t step = std::max<std::size_t>(1, v.size() / kMaxHullPoints);
    int added = 0;
    for (std::size_t i = 0; i < v.size(); i += step) {
      Vec3 p = v[i] * scale;
      if (!phys3d::Finite(p) || glm::length(p) > kMaxSize) continue;
      // Passing false puts off the bounding box, which recalcLocalAabb then works out once for all
      // the points.
      hull->addPoint(ToBt(p), false);
      ++added;
    }
    hull->recalcLocalAabb();
    btVector3 lo, hi;
    hull->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 extent = hi - lo;
    if (added < 4 || extent.x() < kMinSize || extent.y() < kMinSize || extent.z() < kMinSize) {
      delete hull;
      return nullptr;
    }
    hull->setMargin(0.005f);
    return hull;
  }
  auto triangles = std::make_unique<btTriangleMesh>();
  int bad = 0;
  const int count = static_cast<int>(v.size());
  // The t + 2 test drops one or two leftover indices at the end.
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    int i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
    if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= count || i1 >= count || i2 >= count) {
      ++bad;
      continue;
    }
    Vec3 a = at(i0), b = at(i1), c = at(i2);
    if (!phys3d::Finite(a) || !phys3d::Finite(b) || !phys3d::Finite(c)) {
      ++bad;
      continue;
    }
    // The cross product's length is twice the triangle's area. Such triangles are skipped without
    // counting as bad.
    if (glm::length(glm::cross(b - a, c - a)) <= 1e-12f) continue;  // no area: nothing to hit
    triangles->addTriangle(ToBt(a), ToBt(b), ToBt(c), false);
    // Skipped triangles shift Bullet's numbering, and this list maps it back. If the second of
    // three is dropped, the list holds 0 and 2, so Bullet's triangle 1 is the mesh's triangle 2.
    sourceTriangle_.push_back(static_cast<int>(t / 3));
  }
  if (bad > 0) {
    Log::Warning("Physics: a mesh collider left out " + std::to_string(bad) +
                     " triangles with bad indices or vertices",
                 sceneObject());
  }
  if (sourceTriangle_.empty()) return nullptr;
  return new OwnedMeshShape(std::move(triangles));
}
void MeshCollider::AppendShape(std::vector<float>& out) const {
  // The mesh by address and revision: an edit of its vertices rebuilds the shape.
  auto address = reinterpret_cast<std::uintptr_t>(sharedMesh.get());
  std::uint64_t revision = sharedMesh ? sharedMesh->revision() : 0;
  // These floats carry raw bits, not numbers. They may form NaN patterns, so they have to be
  // compared bit by bit, as SameBits does.
  float parts[4];
  static_assert(sizeof parts == sizeof address + sizeof revision);
  std::memcpy(parts, &address, sizeof address);
  std::memcpy(parts + 2, &revision, sizeof revision);
  out.insert(out.end(), {4, float(convex), parts[0], parts[1], parts[2], parts[3]});
}
bool MeshCollider::Contains(Vec3 p, Vec3 scale) const {
  if (!convex || !sharedMesh) return false;  // rays skip a triangle mesh's back faces instead
  // Builds a temporary hull from the whole mesh on each call, so the cost grows with the vertex
  // count. A negative signed distance means the point is inside.
  btConvexHullShape hull;
  for (const Vec3& v : sharedMesh->vertices()) hull.addPoint(ToBt(v * scale), false);
  hull.recalcLocalAabb();
  btGjkEpaSolver2::sResults results;
  return btGjkEpaSolver2::SignedDistance(ToBt(p), 0, &hull, btTransform::getIdentity(), results) <
         0;
}
float MeshCollider::Volume(Vec3 scale) const {
  if (!sharedMesh) return 0;
  // The volume of the scaled bounding box, an upper estimate for the mesh itself.
  Vec3 s = sharedMesh->bounds().size() * Abs(scale);
  return s.x * s.y * s.z;
}

}  // namespace engine
