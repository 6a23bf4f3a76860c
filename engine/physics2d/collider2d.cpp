/*
 * Colliders here describe themselves and leave building to the world. Enabling one lists it with
 * World2D, whose sync builds fixtures from Spec; AppendSettings flattens the same fields into
 * numbers, so a changed field shows up as a different list. Point tests then read the fixtures
 * that the sync left behind.
 */
#include "engine/physics2d/collider2d.h"

#include "engine/physics2d/world2d.h"

namespace engine {

std::shared_ptr<PhysicsMaterial2D> PhysicsMaterial2D::Create(float friction, float bounciness) {
  auto m = std::make_shared<PhysicsMaterial2D>();
  m->friction = friction;
  m->bounciness = bounciness;
  return m;
}

void Collider2D::OnEnable() {
  World2D::Get().Add(this);
}
void Collider2D::OnDisable() {
  // IfMade, not Get, so that tearing down never creates a world. OnDestroy and the destructor come
  // through here too, so Remove can meet the same collider more than once.
  if (World2D* w = World2D::IfMade()) w->Remove(this);
}
void Collider2D::OnDestroy() {
  OnDisable();
}
Collider2D::~Collider2D() {
  OnDisable();
}

bool Collider2D::OverlapPoint(Vec2 point) const {
  World2D* w = World2D::IfMade();
  if (!w || !registered_ || !phys2d::Finite(point)) return false;
  // Must precede the loop: the sync may replace the fixtures after a move or a changed setting.
  w->Sync();
  for (b2Fixture* f : fixtures_) {
    if (f->TestPoint(phys2d::ToB2(point))) return true;
  }
  return false;
}

void Collider2D::AppendSettings(std::vector<float>& out) const {
  out.push_back(isTrigger ? 1.f : 0.f);
  out.push_back(offset.x);
  out.push_back(offset.y);
  // -1 stands for no material, so assigning one with friction 0 still changes the list.
  out.push_back(sharedMaterial ? sharedMaterial->friction : -1.f);
  out.push_back(sharedMaterial ? sharedMaterial->bounciness : -1.f);
  AppendShape(out);
}

Collider2D::ShapeSpec BoxCollider2D::Spec() const {
  ShapeSpec s;
  s.kind = ShapeSpec::Box;
  // Half extents: a size of 4 by 2 gives the single point (2, 1).
  s.points = {size * 0.5f};
  return s;
}
void BoxCollider2D::AppendShape(std::vector<float>& out) const {
  out.push_back(size.x);
  out.push_back(size.y);
}

Collider2D::ShapeSpec CircleCollider2D::Spec() const {
  ShapeSpec s;
  s.kind = ShapeSpec::Circle;
  s.radius = radius;
  return s;
}
void CircleCollider2D::AppendShape(std::vector<float>& out) const {
  out.push_back(radius);
}

Collider2D::ShapeSpec PolygonCollider2D::Spec() const {
  ShapeSpec s;
  s.kind = ShapeSpec::Polygon;
  s.points = points;
  return s;
}
void PolygonCollider2D::AppendShape(std::vector<float>& out) const {
  for (Vec2 p : points) out.insert(out.end(), {p.x, p.y});
}

Collider2D::ShapeSpec EdgeCollider2D::Spec() const {
  ShapeSpec s;
  s.kind = ShapeSpec::Edges;
  s.points = points;
  return s;
}
void EdgeCollider2D::AppendShape(std::vector<float>& out) const {
  out.push_back(-7);  // an edge outline never compares equal to a polygon's
  for (Vec2 p : points) out.insert(out.end(), {p.x, p.y});
}

}  // namespace engine
