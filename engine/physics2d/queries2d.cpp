// The 2D queries and world settings.
#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/world2d.h"

namespace engine {

using phys2d::ColliderOf;
using phys2d::ToB2;

namespace {

// The filter shared by the overlap and ray queries: a null collider or one marked for destruction
// fails, a trigger fails while queriesHitTriggers is off, and the rest pass by layer. A collider
// on layer 3 needs bit 1 << 3, so mask 8 accepts it and mask 7 does not.
bool Accepts(const World2D& w, const Collider2D* c, int mask) {
  if (!c || c->IsMarkedForDestroy()) return false;
  if (c->isTrigger && !w.queriesHitTriggers) return false;
  int layer = c->sceneObject()->layer();
  return (mask & (1 << layer)) != 0;
}

// Every accepted collider having a fixture that `test` accepts, each once, in tree order.
template <class Test>
std::vector<Collider2D*> Query(World2D& w, b2AABB box, int mask, Test test) {
  // The tree only compares bounding boxes, so it can report fixtures that merely lie close by;
  // `test` makes the exact decision. ReportFixture returns true on every path because false would
  // end the search early.
  struct Callback : b2QueryCallback {
    World2D* w;
    int mask;
    Test* test;
    std::vector<Collider2D*> found;
    bool ReportFixture(b2Fixture* f) override {
      Collider2D* c = ColliderOf(f);
      if (!Accepts(*w, c, mask) || !(*test)(f)) return true;
      // A collider can own several fixtures, such as the triangles of a polygon, and each is
      // reported separately.
      if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
      return true;
    }
  } cb;
  cb.w = &w;
  cb.mask = mask;
  cb.test = &test;
  w.world().QueryAABB(&cb, box);
  return std::move(cb.found);
}

// Brings moved transforms and changed settings into the world before a query reads it. It goes
// through IfMade, so a query made before there is a world returns nothing instead of creating one.
World2D* Synced() {
  World2D* w = World2D::IfMade();
  if (w) w->Sync();
  return w;
}

}  // namespace

Vec2 Physics2D::Gravity() {
  return World2D::Get().gravity;
}
void Physics2D::SetGravity(Vec2 g) {
  if (phys2d::Finite(g)) World2D::Get().gravity = g;
}
bool Physics2D::QueriesHitTriggers() {
  return World2D::Get().queriesHitTriggers;
}
void Physics2D::SetQueriesHitTriggers(bool hit) {
  World2D::Get().queriesHitTriggers = hit;
}
void Physics2D::SyncTransforms() {
  Synced();
}
void Physics2D::Simulate(float dt) {
  World2D::Get().Step(dt);
}
int Physics2D::BodyCount() {
  World2D* w = World2D::IfMade();
  return w ? w->BodyCount() - 1 : 0;  // less the world's own anchor
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 p, int mask) {
  World2D* w = Synced();
  if (!w || !phys2d::Finite(p)) return {};
  b2AABB box;
  // The small box only gathers candidates. TestPoint then decides on the exact point, so the
  // margin does not widen the result.
  box.lowerBound = ToB2(p - Vec2(1e-4f));
  box.upperBound = ToB2(p + Vec2(1e-4f));
  b2Vec2 bp = ToB2(p);
  return Query(*w, box, mask, [&](b2Fixture* f) { return f->TestPoint(bp); });
}

Collider2D* Physics2D::OverlapPoint(Vec2 p, int mask) {
  auto all = OverlapPointAll(p, mask);
  return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 centre, float radius, int mask) {
  World2D* w = Synced();
  if (!w || !phys2d::Finite(centre) || !std::isfinite(radius) || radius < 0) return {};
  radius = std::min(radius, kMaxDistance);
  b2CircleShape circle;
  // A zero radius is allowed and becomes a circle of 1e-6, which acts almost as a point.
  circle.m_radius = std::max(radius, 1e-6f);
  b2Transform at(ToB2(centre), b2Rot(0));
  b2AABB box;
  box.lowerBound = ToB2(centre - Vec2(circle.m_radius));
  box.upperBound = ToB2(centre + Vec2(circle.m_radius));
  return Query(*w, box, mask, [&](b2Fixture* f) {
    // b2TestOverlap compares one child at a time, and a chain shape has one child per edge, so all
    // of them must be tried.
    for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
      if (b2TestOverlap(&circle, 0, f->GetShape(), i, at, f->GetBody()->GetTransform()))
        return true;
    }
    return false;
  });
}

std::vector<Collider2D*> Physics2D::OverlapAreaAll(Vec2 a, Vec2 b, int mask) {
  World2D* w = Synced();
  if (!w || !phys2d::Finite(a) || !phys2d::Finite(b)) return {};
  // The two points may be any opposite corners: (3, 1) and (1, 4) give lo (1, 1) and hi (3, 4),
  // hence half (1, 1.5) about the centre (2, 2.5).
  const Vec2 lo = glm::clamp(glm::min(a, b), Vec2(-kMaxDistance), Vec2(kMaxDistance));
  const Vec2 hi = glm::clamp(glm::max(a, b), Vec2(-kMaxDistance), Vec2(kMaxDistance));
  // Corners sharing an x or y would give a box without thickness, which is no valid polygon.
  const Vec2 half = glm::max((hi - lo) * 0.5f, Vec2(1e-6f));
  b2PolygonShape area;
  // The box is built around its world centre, which is why the transform passed with it below is
  // the identity.
  area.SetAsBox(half.x, half.y, ToB2((lo + hi) * 0.5f), 0);
  const b2Transform at(b2Vec2(0, 0), b2Rot(0));
  b2AABB box;
  box.lowerBound = ToB2(lo);
  box.upperBound = ToB2(hi);
  return Query(*w, box, mask, [&](b2Fixture* f) {
    for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
      if (b2TestOverlap(&area, 0, f->GetShape(), i, at, f->GetBody()->GetTransform())) return true;
    }
    return false;
  });
}

Collider2D* Physics2D::OverlapCircle(Vec2 centre, float radius, int mask) {
  auto all = OverlapCircleAll(centre, radius, mask);
  // The first in tree order, which need not be the one nearest to the centre.
  return all.empty() ? nullptr : all.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                                int mask) {
  World2D* w = Synced();
  // Only a NaN distance is refused here; an infinite one passes and is cut to kMaxDistance below.
  if (!w || !phys2d::Finite(origin) || !phys2d::Finite(direction) || std::isnan(distance))
    return {};
  float len = glm::length(direction);
  if (!(len > 0)) {
    // No direction (a camera looking straight along z, say): what lies under the origin.
    std::vector<RaycastHit2D> under;
    for (Collider2D* c : OverlapPointAll(origin, mask))
      under.push_back({c, c->attachedRigidbody(), origin, Vec2(0), 0, 0});
    return under;
  }
  // Tested after the case without direction, which therefore answers whatever the distance is.
  if (distance <= 0) return {};
  // With a unit direction, fraction * distance is a world length: (3, 4) becomes (0.6, 0.8), and a
  // hit at fraction 0.25 of distance 10 lies 2.5 away.
  direction /= len;
  distance = std::min(distance, kMaxDistance);
  struct Callback : b2RayCastCallback {
    World2D* w;
    int mask;
    b2Vec2 origin;
    float distance;
    std::vector<RaycastHit2D> hits;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
      Collider2D* c = ColliderOf(f);
      if (!Accepts(*w, c, mask)) return -1;  // ignore this fixture, go on
      // A ray starting inside a collider does not report it (one of a polygon's pieces
      // could otherwise report an inner edge).
      for (b2Fixture* piece : c->fixtures()) {
        if (piece->TestPoint(origin)) return -1;
      }
      // Keeps one hit per collider, the nearest, since its fixtures may be reported in any order.
      for (auto& h : hits) {
        if (h.collider == c) {
          if (fraction < h.fraction)
            h = {c,
                 c->attachedRigidbody(),
                 phys2d::FromB2(point),
                 phys2d::FromB2(normal),
                 fraction * distance,
                 fraction};
          return 1;
        }
      }
      hits.push_back({c, c->attachedRigidbody(), phys2d::FromB2(point), phys2d::FromB2(normal),
                      fraction * distance, fraction});
      return 1;  // keep the whole length: every hit is wanted
    }
  } cb;
  cb.w = w;
  cb.mask = mask;
  cb.origin = ToB2(origin);
  cb.distance = distance;
  w->world().RayCast(&cb, ToB2(origin), ToB2(origin + direction * distance));
  // Box2D reports hits in tree order, not by distance. Raycast relies on this sort when it takes
  // the front element as the nearest.
  std::stable_sort(
      cb.hits.begin(), cb.hits.end(),
      [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
  return std::move(cb.hits);
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int mask) {
  auto all = RaycastAll(origin, direction, distance, mask);
  return all.empty() ? RaycastHit2D{} : all.front();
}

}  // namespace engine
