// The 3D queries and world settings.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/world3d.h"
#include "engine/render/mesh.h"

namespace engine {

using phys3d::FromBt;
using phys3d::ToBt;

namespace {

// Decides whether a query may report a collider. The mask has one bit per layer: the default ray
// mask ~(1 << 2) gives 0 for an object on layer 2, which is then passed over.
bool Accepts(const World3D& w, const Collider* c, int mask) {
  if (!c || c->IsMarkedForDestroy() || !c->IsActiveAndEnabled()) return false;
  if (c->isTrigger && !w.queriesHitTriggers) return false;
  return (mask & (1 << c->sceneObject()->layer())) != 0;
}

// One raw hit, kept until the ray test is over. The fraction runs from 0 to 1 along the shortened
// ray, and the triangle is counted in the built shape, not in the mesh; -1 means none.
struct Found {
  Collider* collider;
  float fraction;
  Vec3 normal;
  int triangle;
};

// Gathers every accepted hit instead of the closest. w and mask must be set before the ray test.
struct RayCollector : btCollisionWorld::RayResultCallback {
  const World3D* w;
  int mask;
  std::vector<Found> found;
  // Replaces Bullet's group and mask test; the layer is checked later in Accepts, once the
  // collider is known.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o && o->getUserPointer();
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    const btCollisionObject* o = r.m_collisionObject;
    int child = 0, triangle = -1;
    // Bullet reports compound children and mesh triangles through the same index. User index 1
    // marks the objects where it names a child, and so picks one of several colliders on a body.
    if (o->getUserIndex() == 1) {
      child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    } else if (r.m_localShapeInfo) {
      triangle = r.m_localShapeInfo->m_triangleIndex;
    }
    Collider* c = phys3d::ColliderOf(o, child);
    if (!Accepts(*w, c, mask)) return m_closestHitFraction;
    // Bullet may give the normal in the object's space; the basis turns it into world space.
    btVector3 n =
        normalInWorld ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    found.push_back({c, static_cast<float>(r.m_hitFraction), FromBt(n), triangle});
    m_collisionObject = o;
    return m_closestHitFraction;  // stays at 1: every hit along the ray is wanted
  }
};

}  // namespace

std::vector<RaycastHit> World3D::RayAll(const Ray& ray, float maxDistance, int mask) {
  Vec3 d = ray.direction;
  float len = glm::length(d);
  // Written as !(len > 0) to refuse a zero direction before the division. An infinite distance
  // passes and is cut below; NaN does not.
  if (!phys3d::Finite(ray.origin) || !phys3d::Finite(d) || !(len > 0) || std::isnan(maxDistance) ||
      maxDistance <= 0)
    return {};
  // With a direction of unit length, fractions turn into world distances: 0.25 of a maximum of 10
  // is 2.5.
  d /= len;
  maxDistance = std::min(maxDistance, Physics::kMaxDistance);
  Sync();
  RayCollector cb;
  cb.w = this;
  cb.mask = mask;
  // Triangles facing away from the ray are left out.
  cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + d * maxDistance);
  world_->rayTest(from, to, cb);
  std::vector<RaycastHit> hits;
  for (const Found& f : cb.found) {
    Collider* c = f.collider;
    const Transform* t = c->transform();
    // Contains expects a point with the scale still applied, so only position and rotation are
    // undone.
    Quat inv = glm::inverse(t->rotation());
    // A ray starting inside a collider does not hit it.
    if (c->Contains(inv * (ray.origin - t->position()), c->scale_)) continue;
    RaycastHit h;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.distance = f.fraction * maxDistance;
    h.point = ray.origin + d * h.distance;
    h.normal = glm::length(f.normal) > 0 ? glm::normalize(f.normal) : f.normal;
    auto* mc = dynamic_cast<MeshCollider*>(c);
    if (mc && mc->sharedMesh && f.triangle >= 0) {
      // The built shape may lack some of the mesh's triangles, so its index is translated first.
      // The range check keeps an index beyond the mesh's current triangles from being read.
      int tri = mc->SourceTriangle(f.triangle);
      const auto indices = mc->sharedMesh->triangles();
      const auto& v = mc->sharedMesh->vertices();
      if (tri >= 0 && static_cast<std::size_t>(tri) * 3 + 2 < indices.size()) {
        h.triangleIndex = tri;
        int i[3];
        Vec3 p[3];
        for (int k = 0; k < 3; ++k) {
          i[k] = indices[static_cast<std::size_t>(tri) * 3 + k];
          // Scaled like the shape, so the corners and the hit point share one space.
          p[k] = v[static_cast<std::size_t>(i[k])] * c->scale_;
        }
        Vec3 local = inv * (h.point - t->position());
        Vec3 e0 = p[1] - p[0], e1 = p[2] - p[0], e2 = local - p[0];
        float d00 = glm::dot(e0, e0), d01 = glm::dot(e0, e1), d11 = glm::dot(e1, e1);
        float d20 = glm::dot(e2, e0), d21 = glm::dot(e2, e1);
        // Zero for a triangle without area, which then keeps the default coordinates. With edges
        // (1, 0, 0) and (0, 1, 0) and the hit at (0.25, 0.5, 0) from the first corner, den is 1
        // and the weights are 0.25, 0.25 and 0.5.
        float den = d00 * d11 - d01 * d01;
        if (den != 0) {
          float b1 = (d11 * d20 - d01 * d21) / den, b2 = (d00 * d21 - d01 * d20) / den;
          h.barycentricCoordinate = Vec3(1 - b1 - b2, b1, b2);
          const auto& uv = mc->sharedMesh->uv();
          // Texture coordinates are used only when there is one for each vertex.
          if (uv.size() == v.size()) {
            h.textureCoord = uv[static_cast<std::size_t>(i[0])] * h.barycentricCoordinate.x +
                             uv[static_cast<std::size_t>(i[1])] * h.barycentricCoordinate.y +
                             uv[static_cast<std::size_t>(i[2])] * h.barycentricCoordinate.z;
          }
        }
      }
    }
    // A mesh can be hit in several triangles; only the nearest hit of each collider is kept.
    auto same = std::find_if(hits.begin(), hits.end(),
                             [&](const RaycastHit& o) { return o.collider == c; });
    if (same == hits.end()) {
      hits.push_back(h);
    } else if (h.distance < same->distance) {
      *same = h;
    }
  }
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance;
  });
  return hits;
}

std::vector<Collider*> World3D::SphereAll(Vec3 centre, float radius, int mask) {
  if (!phys3d::Finite(centre) || !std::isfinite(radius) || radius < 0) return {};
  Sync();
  // A radius of 0 is allowed and becomes a tiny sphere, so the query then works much like a point
  // test.
  btSphereShape sphere(std::clamp(radius, 1e-4f, Physics::kMaxDistance));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  struct Callback : btCollisionWorld::ContactResultCallback {
    const World3D* w;
    int mask;
    std::vector<Collider*> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return o && o->getUserPointer();
    }
    btScalar addSingleResult(btManifoldPoint& pt, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper* other, int, int index) override {
      // Bullet also reports points that are close but still apart; a positive distance means no
      // touch.
      if (pt.getDistance() > 0) return 0;
      const btCollisionObject* o = other->getCollisionObject();
      Collider* c = phys3d::ColliderOf(o, o->getUserIndex() == 1 ? index : 0);
      // Each contact point arrives separately, so the same collider can come up many times.
      if (Accepts(*w, c, mask) && std::find(found.begin(), found.end(), c) == found.end())
        found.push_back(c);
      return 0;
    }
  } cb;
  cb.w = this;
  cb.mask = mask;
  world_->contactTest(&probe, cb);
  return std::move(cb.found);
}

Transform* RaycastHit::transform() const {
  return collider ? collider->transform() : nullptr;
}

Vec3 Physics::Gravity() {
  return World3D::Get().gravity;
}
void Physics::SetGravity(Vec3 g) {
  // A refused value leaves the old gravity in place.
  if (phys3d::Finite(g)) World3D::Get().gravity = g;
}
bool Physics::QueriesHitTriggers() {
  return World3D::Get().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
  World3D::Get().queriesHitTriggers = hit;
}

bool Physics::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, int mask) {
  // Without a world there is nothing to hit, and asking does not create one.
  World3D* w = World3D::IfMade();
  std::vector<RaycastHit> all = w ? w->RayAll(ray, maxDistance, mask) : std::vector<RaycastHit>{};
  // Hits are sorted by distance, so the first is the nearest. On a miss the caller's hit is reset,
  // not left with old values.
  if (hit) *hit = all.empty() ? RaycastHit{} : all.front();
  return !all.empty();
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int mask) {
  World3D* w = World3D::IfMade();
  return w ? w->RayAll(ray, maxDistance, mask) : std::vector<RaycastHit>{};
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 centre, float radius, int mask) {
  World3D* w = World3D::IfMade();
  return w ? w->SphereAll(centre, radius, mask) : std::vector<Collider*>{};
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  World3D::Get().Ignore(a, b, ignore);
}
bool Physics::CollisionIgnored(const Collider* a, const Collider* b) {
  World3D* w = World3D::IfMade();
  return w && w->Ignored(a, b);
}

void Physics::SyncTransforms() {
  if (World3D* w = World3D::IfMade()) w->Sync();
}
void Physics::Simulate(float dt) {
  // Unlike the queries, this creates the world if there is none yet.
  World3D::Get().Step(dt);
}
int Physics::ObjectCount() {
  World3D* w = World3D::IfMade();
  return w ? w->ObjectCount() : 0;
}

}  // namespace engine
