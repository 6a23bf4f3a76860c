// The world's shape building, joints, step, write-back to the transforms and callbacks.
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/shapes2d.h"
#include "engine/physics2d/world2d.h"

namespace engine {

using phys2d::FromB2;
using phys2d::Placeable;
using phys2d::ToB2;

namespace {

// Turns first and moves second: with p = (5, 0) and a quarter turn, the point (1, 0) lands on (5,
// 1). The angle is in radians.
Mat4 PoseOf(Vec2 p, float angle) {
  return glm::rotate(glm::translate(Mat4(1), Vec3(p.x, p.y, 0)), angle, Vec3(0, 0, 1));
}

// The fourth component is 1, so the matrix's translation counts; the resulting z is dropped.
Vec2 Apply(const Mat4& m, Vec2 p) {
  return Vec2(m * Vec4(p.x, p.y, 0, 1));
}

}  // namespace

// Replaces whatever the collider had built. The state it is built from (scratch_, transform
// revision, scale, layer, layer matrix revision) is recorded before the first early return, so a
// collider that turns out unusable carries that record too.
void World2D::BuildShape(Collider2D* c, Rigidbody2D* rb) {
  DropShape(c);
  Transform* t = c->transform();
  c->built_ = scratch_;
  c->revision_ = t->revision();
  c->scale_ = t->lossyScale();
  c->layer_ = c->sceneObject()->layer();
  c->matrixRevision_ = Layers::MatrixRevision();
  c->attached_ = rb;
  // The collider joins the body's list even if no fixture comes of it below, so colliders_ may
  // hold entries with an empty fixtures_.
  if (rb) {
    rb->colliders_.push_back(c);
    rb->massDirty_ = true;
  }
  const Mat4 world = t->localToWorld();
  Vec2 p(t->position());
  float angle = phys2d::AngleOf(t->rotation());
  // The first two columns are the collider's scaled x and y axes. A non-finite value has to stop
  // here, before it reaches the inverse and Box2D.
  if (!Placeable(p, angle) || !phys2d::Finite(Vec2(world[0])) || !phys2d::Finite(Vec2(world[1]))) {
    Log::Warning("Physics2D: a collider's placement is not usable; it stays out of the world",
                 c->sceneObject());
    return;
  }
  Mat4 bodyPose;
  if (rb) {
    c->body_ = rb->body_;
    bodyPose = PoseOf(FromB2(rb->body_->GetPosition()), rb->body_->GetAngle());
  } else {
    bodyPose = PoseOf(p, angle);
  }
  // Takes collider space to body space with the scale baked in, because a Box2D body has only
  // position and angle. For an unrotated static collider at (3, 4) with scale 2 the translation
  // cancels out and the local point (1, 0) becomes (2, 0).
  const Mat4 basis = glm::inverse(bodyPose) * world;
  c->placed_ = basis;

  // Pieces in body space.
  Collider2D::ShapeSpec spec = c->Spec();
  std::vector<std::vector<Vec2>> polygons;
  std::vector<std::array<Vec2, 2>> edges;
  b2CircleShape circle;
  bool haveCircle = false;
  const Vec2 off = c->offset;
  switch (spec.kind) {
    case Collider2D::ShapeSpec::Box: {
      // The first point holds the half extents: (0.5, 1) gives corners from (-0.5, -1) to (0.5, 1)
      // around the offset. With no points they are zero.
      Vec2 h = spec.points.empty() ? Vec2(0) : spec.points[0];
      std::vector<Vec2> corners{
          Apply(basis, off + Vec2(-h.x, -h.y)), Apply(basis, off + Vec2(h.x, -h.y)),
          Apply(basis, off + Vec2(h.x, h.y)), Apply(basis, off + Vec2(-h.x, h.y))};
      if (phys2d::UsableConvex(corners)) polygons.push_back(std::move(corners));
      break;
    }
    case Collider2D::ShapeSpec::Circle: {
      Vec3 s = c->scale_;
      // A Box2D circle can't become an ellipse, so the larger axis scale wins: radius 0.5 under
      // scale (2, -3) gives 1.5.
      float r = spec.radius * std::max(std::abs(s.x), std::abs(s.y));
      Vec2 centre = Apply(basis, off);
      if (std::isfinite(r) && r >= phys2d::kMinEdge && phys2d::Finite(centre)) {
        circle.m_radius = r;
        circle.m_p = ToB2(centre);
        haveCircle = true;
      }
      break;
    }
    case Collider2D::ShapeSpec::Polygon: {
      std::vector<Vec2> outline;
      for (Vec2 q : spec.points) outline.push_back(Apply(basis, off + q));
      // Box2D polygons must be convex, so an outline of free form goes in as triangles, each a
      // fixture of its own.
      for (const auto& tri : phys2d::Triangulate(outline))
        polygons.push_back({tri[0], tri[1], tri[2]});
      break;
    }
    case Collider2D::ShapeSpec::Edges: {
      std::vector<Vec2> chain;
      for (Vec2 q : spec.points) chain.push_back(Apply(basis, off + q));
      edges = phys2d::Segments(chain);
      break;
    }
  }
  if (polygons.empty() && edges.empty() && !haveCircle) {
    Log::Warning(
        "Physics2D: a collider has no usable shape (zero, broken or degenerate size); "
        "it stays out of the world",
        c->sceneObject());
    return;
  }
  // The static body is made only once a usable piece exists, so the early returns above leave no
  // empty body behind. ownBody_ tells it apart from a body borrowed from a Rigidbody2D.
  if (!rb) {
    c->body_ = NewBody(b2_staticBody, p, angle);
    if (!c->body_) return;
    c->ownBody_ = true;
  }
  b2FixtureDef def;
  def.density = 1;
  // Negative values are raised to 0. An infinite friction falls back to 0.4, the value without a
  // material, and an infinite restitution to 0.
  def.friction = c->sharedMaterial ? std::max(0.f, c->sharedMaterial->friction) : 0.4f;
  def.restitution = c->sharedMaterial ? std::max(0.f, c->sharedMaterial->bounciness) : 0.f;
  if (!std::isfinite(def.friction)) def.friction = 0.4f;
  if (!std::isfinite(def.restitution)) def.restitution = 0;
  def.isSensor = c->isTrigger;
  // Leads from a fixture back to its collider, which the contact callbacks start from.
  def.userData.pointer = reinterpret_cast<uintptr_t>(c);
  // CreateFixture clones the shape, so the local shapes passed in may go out of scope right after
  // the call.
  auto add = [&](const b2Shape& shape) {
    def.shape = &shape;
    c->fixtures_.push_back(c->body_->CreateFixture(&def));
  };
  for (const auto& poly : polygons) {
    // Eight is Box2D's usual vertex limit; the pieces made above have three or four.
    b2Vec2 v[8];
    for (std::size_t i = 0; i < poly.size(); ++i) v[i] = ToB2(poly[i]);
    b2PolygonShape shape;
    shape.Set(v, static_cast<int32>(poly.size()));
    add(shape);
  }
  for (const auto& e : edges) {
    b2EdgeShape shape;
    shape.SetTwoSided(ToB2(e[0]), ToB2(e[1]));
    add(shape);
  }
  if (haveCircle) add(circle);
}

// --- joints --------------------------------------------------------------------------------

void World2D::SyncJoint(Joint2D* j) {
  Rigidbody2D* own = j->sceneObject()->GetComponent<Rigidbody2D>();
  b2Body* a = own ? own->body_ : nullptr;
  Rigidbody2D* other = j->connectedBody.get();
  // Without a connected body the joint holds on to the world's ground body. A connected one that
  // has no b2Body yet leaves b null, and the joint waits.
  b2Body* b = other ? other->body_ : ground_;
  if (!a || !b || a == b) {
    if (j->joint_) DropJoint(j);
    return;
  }
  std::vector<float> settings = j->Settings();
  // The anchors and flags shared by all joints go after the joint's own settings, so a single
  // comparison covers both. The order must match the one stored after the build below.
  settings.insert(settings.end(),
                  {j->anchor.x, j->anchor.y, j->connectedAnchor.x, j->connectedAnchor.y,
                   float(j->autoConfigureConnectedAnchor), float(j->enableCollision)});
  // An unchanged joint is kept, and with it the solver state Box2D holds for it. If Build gave
  // null, joint_ is null and the next sync tries again.
  if (j->joint_ && j->builtA_ == a && j->builtB_ == b && phys2d::SameBits(settings, j->built_))
    return;
  DropJoint(j);
  j->joint_ = j->Build(*world_, a, b);
  j->builtA_ = a;
  j->builtB_ = b;
  // Read afresh instead of storing the vector from above: should Build write to the joint, for
  // example to its connected anchor, the new value counts as built and does not cause another
  // rebuild.
  j->built_ = j->Settings();
  j->built_.insert(j->built_.end(),
                   {j->anchor.x, j->anchor.y, j->connectedAnchor.x, j->connectedAnchor.y,
                    float(j->autoConfigureConnectedAnchor), float(j->enableCollision)});
  if (j->joint_) j->joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(j);
}

// Box2D frees a body's joints along with the body, so a joint must be dropped before either of its
// bodies is destroyed. With no joint built, this only clears the record.
void World2D::DropJoint(Joint2D* j) {
  if (j->joint_) world_->DestroyJoint(j->joint_);
  j->joint_ = nullptr;
  j->builtA_ = j->builtB_ = nullptr;
  j->built_.clear();
}

// --- the step ------------------------------------------------------------------------------

void World2D::Step(float dt) {
  // A step from inside a hook is refused: it would begin contacts and grow pairs_ while Dispatch
  // walks it.
  if (dispatching_ || !std::isfinite(dt) || dt <= 0) return;
  Sync();
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    if (b->GetType() == b2_kinematicBody) {
      // A kinematic body is moved by velocity, so that it pushes what it meets. A target 0.1 units
      // away with dt 0.02 gives 5 units per second, which arrives in exactly this step.
      if (rb->hasMoveTarget_)
        b->SetLinearVelocity(ToB2((rb->moveTarget_ - FromB2(b->GetPosition())) / dt));
      if (rb->hasMoveRotation_) b->SetAngularVelocity((rb->moveRotation_ - b->GetAngle()) / dt);
    }
    // Removes speed along frozen axes before solving. Contacts can still push the body during the
    // step; WriteBack undoes that.
    if (rb->constraints & (kFreezePositionX | kFreezePositionY)) {
      b2Vec2 v = b->GetLinearVelocity();
      if (rb->constraints & kFreezePositionX) v.x = 0;
      if (rb->constraints & kFreezePositionY) v.y = 0;
      b->SetLinearVelocity(v);
    }
  }
  world_->SetGravity(ToB2(gravity));
  // Eight velocity and three position iterations.
  world_->Step(dt, 8, 3);
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    // The velocity stood only for this step's move; left in place, the body would glide on past
    // its target. The flags are cleared for every body type, so a target lasts one step at most.
    if (rb->hasMoveTarget_ && b->GetType() == b2_kinematicBody) b->SetLinearVelocity({0, 0});
    if (rb->hasMoveRotation_ && b->GetType() == b2_kinematicBody) b->SetAngularVelocity(0);
    rb->hasMoveTarget_ = rb->hasMoveRotation_ = false;
  }
  WriteBack();
  Dispatch();
}

// Carries the solved poses to the transforms. frozen_, lastAngle_ and revision_ remember what was
// last written, which is how an unmoved body is recognised and left alone.
void World2D::WriteBack() {
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    if (b->GetType() == b2_staticBody) continue;
    Vec2 p = FromB2(b->GetPosition());
    if (rb->constraints & (kFreezePositionX | kFreezePositionY)) {
      if (rb->constraints & kFreezePositionX) p.x = rb->frozen_.x;
      if (rb->constraints & kFreezePositionY) p.y = rb->frozen_.y;
      // The body itself is put back too, or Box2D and the transform would disagree about the
      // frozen axis.
      if (p != FromB2(b->GetPosition())) b->SetTransform(ToB2(p), b->GetAngle());
    }
    float angle = b->GetAngle();
    Transform* t = rb->transform();
    // Skipping the write keeps the transform's revision unchanged for a body at rest.
    if (t->revision() == rb->revision_ && p == rb->frozen_ && angle == rb->lastAngle_) continue;
    Vec3 old = t->position();
    t->SetPosition(Vec3(p.x, p.y, old.z));
    if (angle != rb->lastAngle_) {
      // Only the change of angle is applied, about the world's z axis, so a tilt around x or y
      // survives. From 0.5 to 0.7 the transform turns by 0.2.
      t->SetRotation(glm::angleAxis(angle - rb->lastAngle_, Vec3(0, 0, 1)) * t->rotation());
      rb->lastAngle_ = angle;
    }
    rb->frozen_ = p;
    // Taken after the writes above, so that they don't look like a move made by someone else. The
    // colliders need the same, as those on child objects move along with the body.
    rb->revision_ = t->revision();
    for (Collider2D* c : rb->colliders_) c->revision_ = c->transform()->revision();
  }
}

// --- contacts ------------------------------------------------------------------------------

bool World2D::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  const Collider2D* a = phys2d::ColliderOf(fa);
  const Collider2D* b = phys2d::ColliderOf(fb);
  // Uses the layers stored when the shapes were built, not the objects' current ones. Box2D's own
  // filter has its say only if the layer matrix allows the pair.
  if (a && b && Layers::CollisionIgnored(a->layer_, b->layer_)) return false;
  return b2ContactFilter::ShouldCollide(fa, fb);
}

void World2D::BeginContact(b2Contact* contact) {
  Collider2D* a = phys2d::ColliderOf(contact->GetFixtureA());
  Collider2D* b = phys2d::ColliderOf(contact->GetFixtureB());
  if (!a || !b) return;
  // Ordering by address gives the two colliders one key, whichever way round Box2D reports them.
  if (b < a) std::swap(a, b);
  // Colliders with several fixtures touch through several contacts but share one pair: a box
  // resting on two triangles of a polygon makes two contacts and a single enter. The index stored
  // is the one the new pair gets below.
  auto [it, fresh] = byColliders_.try_emplace({a, b}, pairs_.size());
  if (!fresh) {
    Pair& old = pairs_[it->second];
    if (old.a.get() == a && old.b.get() == b) {
      // Ended and begun again before the hooks ran (a rebuilt shape): it only stays.
      old.ended = false;
    } else {
      // A gone collider's pair whose address came back: the new pair is another one.
      it->second = pairs_.size();
      fresh = true;
    }
  }
  if (fresh) {
    Pair p;
    p.a = a;
    p.b = b;
    p.key = {a, b};
    // Fixed for the life of the pair, so its exit goes to the same kind of hook as its enter even
    // if isTrigger changes in between.
    p.trigger = a->isTrigger || b->isTrigger;
    pairs_.push_back(std::move(p));
  }
  pairs_[it->second].contacts.push_back(contact);
  open_[contact] = it->second;
}

void World2D::EndContact(b2Contact* contact) {
  // Contacts that BeginContact turned away were never put in open_ and are ignored here.
  auto it = open_.find(contact);
  if (it == open_.end()) return;
  Pair& p = pairs_[it->second];
  open_.erase(it);
  std::erase(p.contacts, contact);
  // The pair lasts as long as one contact between the two colliders is left.
  if (!p.contacts.empty()) return;
  // Still found by its colliders until its exit hooks run, so that a contact begun again in the
  // same step keeps it.
  p.ended = true;
}

// Tells both colliders, and the objects of their bodies where those differ, about one pair. The
// phase indexes the tables: 0 enter, 1 stay, 2 exit.
void World2D::Send(std::size_t index, int phase) {
  static constexpr PhysicsHook kTrigger[3] = {
      PhysicsHook::TriggerEnter2D, PhysicsHook::TriggerStay2D, PhysicsHook::TriggerExit2D};
  static constexpr PhysicsHook kCollision[3] = {
      PhysicsHook::CollisionEnter2D, PhysicsHook::CollisionStay2D, PhysicsHook::CollisionExit2D};
  for (int side = 0; side < 2; ++side) {
    // Re-read each time: a hook may have destroyed either collider.
    Pair& p = pairs_[index];
    Collider2D* self = (side == 0 ? p.a : p.b).get();
    Collider2D* other = (side == 0 ? p.b : p.a).get();
    if (!self) continue;
    SceneObject* so = self->sceneObject();
    Rigidbody2D* rb = self->attached_;
    // Null when the body sits on the collider's own object, which would otherwise be told twice.
    SceneObject* bodyObject = rb && rb->sceneObject() != so ? rb->sceneObject() : nullptr;
    bool toSelf = self->receivers_.Any(so);
    bool toBody = bodyObject && rb->receivers_.Any(bodyObject);
    if (!toSelf && !toBody) continue;
    PhysicsHook hook = p.trigger ? kTrigger[phase] : kCollision[phase];
    Collision record;
    const Collision* rec = nullptr;
    // Trigger hooks get no record; rec stays null for them.
    if (!p.trigger) {
      record.collider = other;
      record.other = other ? other->sceneObject() : nullptr;
      auto velocity = [](Collider2D* c) {
        return c && c->body_ ? FromB2(c->body_->GetLinearVelocity()) : Vec2(0);
      };
      record.relativeVelocity = Vec3(velocity(other) - velocity(self), 0);
      // A pair that has ended has no contacts left, so an exit record carries no points.
      for (b2Contact* contact : p.contacts) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        // Box2D's normal points from A to B; each side sees it pointing at itself.
        bool isA = phys2d::ColliderOf(contact->GetFixtureA()) == self;
        Vec2 n = FromB2(wm.normal) * (isA ? -1.f : 1.f);
        for (int i = 0; i < contact->GetManifold()->pointCount; ++i)
          record.contacts.push_back({Vec3(FromB2(wm.points[i]), 0), Vec3(n, 0)});
      }
      rec = &record;
    }
    // Taken before the first hook runs, because that hook may destroy the body; the reference then
    // reads as null, where rb would dangle.
    Ref<Rigidbody2D> body(rb);
    if (toSelf) self->receivers_.Send(self, so, hook, other, rec);
    if (toBody && body) body->receivers_.Send(body.get(), bodyObject, hook, other, rec);
  }
}

void World2D::Dispatch() {
  dispatching_ = true;
  // Pairs are never added during the callbacks (only a step begins contacts), but hooks may
  // end some by destroying or disabling colliders: those get their exit here or next step.
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    // A pair that began and ended within one step gets its enter and its exit, with no stay
    // between them.
    if (!pairs_[i].entered) {
      pairs_[i].entered = true;
      Send(i, 0);
    } else if (!pairs_[i].ended) {
      Send(i, 1);
    }
    if (pairs_[i].ended) {
      // The entry may already point to a newer pair under the same addresses, which must stay
      // findable.
      if (auto at = byColliders_.find(pairs_[i].key); at != byColliders_.end() && at->second == i)
        byColliders_.erase(at);
      Send(i, 2);
      // Only marked here: removing it now would move another pair into its place during the walk.
      pairs_[i].done = true;
    }
  }
  dispatching_ = false;
  // Goes from the back because RemovePair fills the gap with the last pair, which this loop has
  // then already checked. With pairs 1 and 3 of four done, 3 is popped and then 2 moves into slot
  // 1.
  for (std::size_t i = pairs_.size(); i-- > 0;) {
    if (pairs_[i].done) RemovePair(i);
  }
}

// Removes in constant time by moving the last pair into the gap, then corrects the indices that
// open_ and byColliders_ hold for the moved one.
void World2D::RemovePair(std::size_t index) {
  std::size_t last = pairs_.size() - 1;
  if (index != last) {
    pairs_[index] = std::move(pairs_[last]);
    for (b2Contact* c : pairs_[index].contacts) open_[c] = index;
    if (auto at = byColliders_.find(pairs_[index].key);
        at != byColliders_.end() && at->second == last)
      at->second = index;
  }
  pairs_.pop_back();
}

}  // namespace engine
