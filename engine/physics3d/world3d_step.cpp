// The world's joints, step, write-back to the transforms and callbacks.
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "engine/core/scene_object.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/world3d.h"

namespace engine {

using phys3d::FromBt;
using phys3d::ToBt;

namespace {

// Contact points closer than this count as touching (Bullet keeps points a little apart).
constexpr float kTouching = 0.01f;

// Bullet writes sixteen column-major values, which is also glm's layout, so they land in the
// matrix without a transpose; FromMat relies on the same match.
Mat4 ToMat(const btTransform& t) {
  Mat4 m;
  t.getOpenGLMatrix(&m[0][0]);
  return m;
}

btTransform FromMat(const Mat4& m) {
  btTransform t;
  t.setFromOpenGLMatrix(&m[0][0]);
  return t;
}

}  // namespace

// --- joints --------------------------------------------------------------------------------

void World3D::SyncJoint(Joint* j) {
  // Sync calls this for each joint on every step, so the usual path must end at the unchanged
  // check below without touching Bullet.
  Rigidbody* own = j->sceneObject()->GetComponent<Rigidbody>();
  btRigidBody* a = own && own->inWorld_ ? own->body_ : nullptr;
  Rigidbody* other = j->connectedBody.get();
  btRigidBody* b = other && other->inWorld_ ? other->body_ : nullptr;
  // A joint with no connected body ties its own body to a fixed point in the world, with b null. A
  // connected body that is set but not in the world is different: the joint is dropped and tried
  // again on later syncs. Both ends on one body also drop it.
  if (!a || a == b || (other && !b)) {
    if (j->constraint_) DropJoint(j);
    return;
  }
  // Evaluated twice: once to compare with the last build, and again after building, because the
  // automatic setup rewrites connectedAnchor. Storing the earlier values would make the next sync
  // see a change and rebuild.
  auto settings = [&] {
    std::vector<float> s = j->Settings();
    s.insert(s.end(), {j->anchor.x, j->anchor.y, j->anchor.z, j->connectedAnchor.x,
                       j->connectedAnchor.y, j->connectedAnchor.z,
                       float(j->autoConfigureConnectedAnchor), float(j->enableCollision)});
    return s;
  };
  if (j->constraint_ && j->builtA_ == a && j->builtB_ == b &&
      phys3d::SameBits(settings(), j->built_))
    return;
  DropJoint(j);
  Vec3 worldA = j->transform()->TransformPoint(j->anchor);
  Vec3 worldB;
  // In automatic mode both anchors coincide at build time. With the anchor at world (0, 2, 0) and
  // an unrotated, unscaled connected body at (0, 5, 0), connectedAnchor becomes (0, -3, 0).
  if (j->autoConfigureConnectedAnchor) {
    worldB = worldA;
    j->connectedAnchor = other ? other->transform()->InverseTransformPoint(worldA) : worldA;
  } else {
    worldB = other ? other->transform()->TransformPoint(j->connectedAnchor) : j->connectedAnchor;
  }
  // The constraint is still null after DropJoint, so the unchanged check cannot pass and the build
  // is tried again on the next sync.
  if (!phys3d::Finite(worldA) || !phys3d::Finite(worldB)) return;
  const btTransform& ta = a->getCenterOfMassTransform();
  btTransform tb = b ? b->getCenterOfMassTransform() : btTransform::getIdentity();
  // Frames are relative to the centres of mass, where Bullet keeps a body's origin. Frame B's
  // rotation cancels B's own and applies A's, so both frames have the same world orientation when
  // built, and a fixed joint holds the bodies' present relative rotation.
  btTransform frameA(btQuaternion::getIdentity(), ta.invXform(ToBt(worldA)));
  btTransform frameB(tb.getRotation().inverse() * ta.getRotation(), tb.invXform(ToBt(worldB)));
  j->constraint_ = j->Build(*a, b, ToMat(frameA), ToMat(frameB));
  j->builtA_ = a;
  j->builtB_ = b;
  j->built_ = settings();
  // Bullet's second argument turns collision between the linked bodies off, hence the negation.
  // Both bodies are woken afterwards, since a sleeping one would not react to the new constraint.
  if (j->constraint_) world_->addConstraint(j->constraint_, !j->enableCollision);
  a->activate(true);
  if (b) b->activate(true);
}

// The constraint leaves the world before it is deleted, because the world and the bodies refer to
// it by raw pointer. With no constraint this just clears the record of the last build.
void World3D::DropJoint(Joint* j) {
  if (j->constraint_) {
    world_->removeConstraint(j->constraint_);
    delete j->constraint_;
  }
  j->constraint_ = nullptr;
  j->builtA_ = j->builtB_ = nullptr;
  j->built_.clear();
}

btTypedConstraint* SpringJoint::Build(btRigidBody& a, btRigidBody* b, const Mat4& frameA,
                                      const Mat4& frameB) {
  // Without a second body Bullet's shared fixed body stands in, and frame B is then already in
  // world space.
  btRigidBody& other = b ? *b : btTypedConstraint::getFixedBody();
  auto* c = new btGeneric6DofSpring2Constraint(a, other, FromMat(frameA), FromMat(frameB));
  c->setLinearLowerLimit(btVector3(1, 1, 1));  // lower above upper: free
  c->setLinearUpperLimit(btVector3(0, 0, 0));
  c->setAngularLowerLimit(btVector3(1, 1, 1));
  c->setAngularUpperLimit(btVector3(0, 0, 0));
  float k = std::isfinite(spring) ? std::max(0.f, spring) : 0.f;
  float d = std::isfinite(damper) ? std::max(0.f, damper) : 0.f;
  // Indices 0 to 2 are the linear axes; the angular ones get no spring. An equilibrium of 0 pulls
  // the two anchors together.
  for (int i = 0; i < 3; ++i) {
    c->enableSpring(i, true);
    c->setStiffness(i, k);
    c->setDamping(i, d);
    c->setEquilibriumPoint(i, 0);
  }
  return c;
}

std::vector<float> SpringJoint::Settings() const {
  return {spring, damper, minDistance, maxDistance};
}

btTypedConstraint* FixedJoint::Build(btRigidBody& a, btRigidBody* b, const Mat4& frameA,
                                     const Mat4& frameB) {
  btRigidBody& other = b ? *b : btTypedConstraint::getFixedBody();
  return new btFixedConstraint(a, other, FromMat(frameA), FromMat(frameB));
}

std::vector<float> FixedJoint::Settings() const {
  return {};
}

// --- the step ------------------------------------------------------------------------------

void World3D::Step(float dt) {
  // A callback that calls Step returns here, as Dispatch is still walking the pairs.
  if (dispatching_ || !std::isfinite(dt) || dt <= 0) return;
  Sync();
  if (gravity != appliedGravity_) {
    appliedGravity_ = gravity;
    world_->setGravity(ToBt(gravity));  // every body that uses gravity
  }
  // Zero substeps makes Bullet advance by exactly dt in one go, with no leftover time or
  // interpolation. Poses are written back before Dispatch so that callbacks read the new
  // transforms.
  world_->stepSimulation(dt, 0);
  WriteBack();
  ScanContacts();
  Dispatch();
}

void World3D::WriteBack() {
  for (Rigidbody* rb : bodies_) {
    btRigidBody* b = rb->body_;
    // Kinematic bodies are driven by their transforms, so nothing flows back from Bullet for them.
    if (!rb->inWorld_ || rb->isKinematic) continue;
    // A body asleep since its last write-back has not moved.
    if (!b->isActive() && rb->asleep_ && rb->transform()->revision() == rb->revision_) continue;
    rb->asleep_ = !b->isActive();
    // Undoes the centre of mass offset: a Bullet pose at (0, 5, 0), unrotated, with com_ (0, 1, 0)
    // puts the object at (0, 4, 0).
    btTransform pose =
        b->getCenterOfMassTransform() * btTransform(btQuaternion::getIdentity(), ToBt(-rb->com_));
    Vec3 p = FromBt(pose.getOrigin());
    Quat q = phys3d::FromBt(pose.getRotation());
    Transform* t = rb->transform();
    if (t->revision() == rb->revision_ && p == rb->lastPosition_ && q == rb->lastRotation_)
      continue;
    if (!phys3d::Placeable(p, q)) continue;
    t->SetPosition(p);
    t->SetRotation(q);
    rb->lastPosition_ = p;
    rb->lastRotation_ = t->rotation();
    // Taking the revision after the writes stops SyncBody from treating them as a move from
    // outside and sending them back to Bullet. The compound's colliders are stamped likewise,
    // while followers have collision objects of their own that must be moved.
    rb->revision_ = t->revision();
    for (Collider* c : rb->colliders_) c->revision_ = c->transform()->revision();
    for (Collider* c : rb->followers_) PlaceOwn(c);
  }
}

// --- contacts ------------------------------------------------------------------------------

void World3D::ScanContacts() {
  ++stepCount_;
  // User index 0 marks an object owned by a single collider; otherwise the user pointer is a
  // Rigidbody. Manifolds where neither side has a receiver are skipped before any pair is made.
  auto mayReceive = [](const btCollisionObject* o) {
    if (o->getUserIndex() == 0) {
      auto* c = static_cast<Collider*>(o->getUserPointer());
      Rigidbody* rb = c->attachedRigidbody();
      return c->receivers().Any(c->sceneObject()) ||
             (rb && rb->sceneObject() != c->sceneObject() && rb->receivers_.Any(rb->sceneObject()));
    }
    auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
    if (rb->receivers_.Any(rb->sceneObject())) return true;
    for (Collider* c : rb->colliders_) {
      if (c->sceneObject() != rb->sceneObject() && c->receivers().Any(c->sceneObject()))
        return true;
    }
    return false;
  };
  for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    if (!mayReceive(o0) && !mayReceive(o1)) continue;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > kTouching) continue;
      // The index in the point picks the collider within a compound, so one manifold can feed
      // several pairs.
      Collider* a = phys3d::ColliderOf(o0, pt.m_index0);
      Collider* b = phys3d::ColliderOf(o1, pt.m_index1);
      if (!a || !b) continue;
      // Ordering by address gives a pair one key whichever way round Bullet reports it.
      bool swapped = b < a;
      if (swapped) std::swap(a, b);
      std::pair<const Collider*, const Collider*> key(a, b);
      auto it = byKey_.find(key);
      // A new collider may be allocated at a destroyed one's address and match its key; the
      // emptied references reveal this.
      if (it != byKey_.end() && (!pairs_[it->second].a || !pairs_[it->second].b)) {
        pairs_[it->second].seen = 0;  // an old pair of colliders that are gone: let it end
        byKey_.erase(it);
        it = byKey_.end();
      }
      if (it == byKey_.end()) {
        Pair p;
        p.a = a;
        p.b = b;
        p.key = key;
        // Fixed for the pair's life, so its exit is of the same kind as its enter even if
        // isTrigger changes meanwhile.
        p.trigger = a->isTrigger || b->isTrigger;
        it = byKey_.emplace(key, pairs_.size()).first;
        pairs_.push_back(std::move(p));
      }
      Pair& p = pairs_[it->second];
      // The first point of a step clears the previous step's points; later ones, even from another
      // manifold, add to them. Stored normals point toward collider a, and Send flips them for b.
      if (p.seen != stepCount_) p.points.clear();
      p.seen = stepCount_;
      if (!p.trigger) {
        // normalWorldOnB points from B to A: toward body 0.
        Vec3 n = FromBt(pt.m_normalWorldOnB);
        bool aIsBody0 = !swapped;
        p.points.push_back({FromBt(aIsBody0 ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB()),
                            aIsBody0 ? n : -n});
      }
    }
  }
}

void World3D::Send(std::size_t index, int phase) {
  static constexpr PhysicsHook kTrigger[3] = {PhysicsHook::TriggerEnter, PhysicsHook::TriggerStay,
                                              PhysicsHook::TriggerExit};
  static constexpr PhysicsHook kCollision[3] = {
      PhysicsHook::CollisionEnter, PhysicsHook::CollisionStay, PhysicsHook::CollisionExit};
  for (int side = 0; side < 2; ++side) {
    // Read afresh for each side, since a callback on the first side may destroy a collider.
    Pair& p = pairs_[index];
    Collider* self = (side == 0 ? p.a : p.b).get();
    Collider* other = (side == 0 ? p.b : p.a).get();
    if (!self) continue;
    SceneObject* so = self->sceneObject();
    Rigidbody* rb = self->attached_;
    // Null when the body sits on the collider's own object, which would otherwise be told twice.
    SceneObject* bodyObject = rb && rb->sceneObject() != so ? rb->sceneObject() : nullptr;
    bool toSelf = self->receivers_.Any(so);
    bool toBody = bodyObject && rb->receivers_.Any(bodyObject);
    if (!toSelf && !toBody) continue;
    PhysicsHook hook = p.trigger ? kTrigger[phase] : kCollision[phase];
    Collision record;
    if (!p.trigger) {
      record.collider = other;
      record.other = other ? other->sceneObject() : nullptr;
      auto velocity = [](Collider* c) {
        Rigidbody* r = c ? c->attachedRigidbody() : nullptr;
        return r ? r->velocity() : Vec3(0);
      };
      // For a collider falling at (0, -3, 0) onto one without a body this is (0, 3, 0).
      record.relativeVelocity = velocity(other) - velocity(self);
      if (phase != 2) {
        for (const ContactPoint& cp : p.points)
          record.contacts.push_back({cp.point, side == 0 ? cp.normal : -cp.normal});
      }
    }
    // Tested again below because the first Send may destroy the body.
    Ref<Rigidbody> body(rb);
    const Collision* rec = p.trigger ? nullptr : &record;
    if (toSelf) self->receivers_.Send(self, so, hook, other, rec);
    if (toBody && body) body->receivers_.Send(body.get(), bodyObject, hook, other, rec);
  }
}

void World3D::Dispatch() {
  dispatching_ = true;
  bool removed = false;
  const std::size_t count = pairs_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Pair& p = pairs_[i];
    // A pair gets enter on its first step of contact, stay while it is seen again, and exit on the
    // first step it is missing, after which its slot is freed.
    if (p.seen == stepCount_) {
      Send(i, pairs_[i].entered ? 1 : 0);
      pairs_[i].entered = true;
    } else {
      if (pairs_[i].entered) Send(i, 2);
      pairs_[i].entered = false;
      pairs_[i].seen = 0;
      removed = true;
    }
  }
  dispatching_ = false;
  if (!removed) return;
  // Walking from the end means the pair moved into a freed slot has already been checked and kept.
  for (std::size_t i = pairs_.size(); i-- > 0;) {
    if (pairs_[i].seen != 0) continue;
    auto it = byKey_.find(pairs_[i].key);
    // The key may by now belong to a newer pair, so it is erased only if it still points at this
    // slot.
    if (it != byKey_.end() && it->second == i) byKey_.erase(it);
    std::size_t last = pairs_.size() - 1;
    if (i != last) {
      pairs_[i] = std::move(pairs_[last]);
      byKey_[pairs_[i].key] = i;
    }
    pairs_.pop_back();
  }
}

}  // namespace engine
