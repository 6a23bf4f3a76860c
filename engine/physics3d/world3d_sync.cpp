// Bringing the Bullet world up to date with the bodies, colliders and transforms.
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/world3d.h"

namespace engine {

using phys3d::FromBt;
using phys3d::Placeable;
using phys3d::SameBits;
using phys3d::ToBt;

namespace {

// The nearest usable body wins, starting at the collider's own object. Bodies without a Bullet
// body or about to be destroyed are passed over, and the search goes on to the parents.
Rigidbody* FindBody(const Collider* c) {
  for (const Transform* t = c->transform(); t; t = t->parent()) {
    for (const auto& comp : t->sceneObject()->components()) {
      auto* rb = dynamic_cast<Rigidbody*>(comp.get());
      if (rb && rb->body() && !rb->IsMarkedForDestroy()) return rb;
    }
  }
  return nullptr;
}

// The collider's placement in its body's object space, without scale.
Mat4 RelativePose(const Transform* body, const Transform* collider) {
  // Scale is left out because the shape is already built at the collider's world scale and a
  // Bullet transform carries none.
  Quat rel = glm::inverse(body->rotation()) * collider->rotation();
  Vec3 pos = glm::inverse(body->rotation()) * (collider->position() - body->position());
  return glm::translate(Mat4(1), pos) * glm::mat4_cast(rel);
}

// The tolerance grows with the value: 0.0001 around 0, about 0.0101 around 100. The negated
// comparison makes NaN count as different.
bool Near(const Mat4& a, const Mat4& b) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      if (!(std::abs(a[c][r] - b[c][r]) <= 1e-4f * (1 + std::abs(b[c][r])))) return false;
    }
  }
  return true;
}

btTransform FromMat(const Mat4& m) {
  btTransform t;
  t.setFromOpenGLMatrix(&m[0][0]);
  return t;
}

// With drag 1 and a step of 0.02, 1 / 1.02 to the power 50 is about 0.372, so d is about 0.628;
// Bullet's 0.372 to the power 0.02 then gives back 0.98 per step. Zero, negative or non-finite
// drag means no damping.
float DampingFor(float drag) {
  float dt = static_cast<float>(Time::FixedDeltaTime());
  if (!std::isfinite(drag) || drag <= 0 || !(dt > 0)) return 0;
  // Bullet scales velocity by (1 - d)^dt per step; this matches v / (1 + drag dt).
  float d = 1 - std::pow(1 / (1 + drag * dt), 1 / dt);
  return std::clamp(d, 0.f, 1.f);
}

}  // namespace

void World3D::Sync() {
  if (Layers::MatrixRevision() != matrixRevision_) {
    // Pairs found under the old matrix go; the broadphase finds them again under the new.
    matrixRevision_ = Layers::MatrixRevision();
    // The objects are copied out first, so the loop does not depend on the world's own list while
    // Refilter works.
    std::vector<btCollisionObject*> all;
    for (int i = 0; i < world_->getNumCollisionObjects(); ++i)
      all.push_back(world_->getCollisionObjectArray()[i]);
    for (btCollisionObject* o : all) Refilter(o);
  }
  // Makes each collider look for its body again, even if its transform has not moved.
  if (attachDirty_) {
    for (Collider* c : colliders_) c->attachDirty_ = true;
    attachDirty_ = false;
  }
  // The order matters. Colliders compare themselves with their bodies and mark them dirty, each
  // dirty body is then rebuilt once however many colliders changed, and joints come last because
  // they need bodies in the world with their final centres of mass.
  for (Rigidbody* rb : bodies_) SyncBody(rb);
  for (std::size_t i = 0; i < colliders_.size(); ++i) SyncCollider(colliders_[i]);
  for (Rigidbody* rb : bodies_) {
    if (rb->shapeDirty_) RebuildBody(rb);
  }
  for (std::size_t i = 0; i < joints_.size(); ++i) SyncJoint(joints_[i]);
}

void World3D::SyncBody(Rigidbody* rb) {
  // The centre of mass counts as a change only while it is set by hand.
  const Rigidbody::Applied& a = rb->applied_;
  if (!SameBits(a.mass, rb->mass) || !SameBits(a.drag, rb->drag) ||
      !SameBits(a.angularDrag, rb->angularDrag) || a.useGravity != int(rb->useGravity) ||
      a.isKinematic != int(rb->isKinematic) || a.constraints != rb->constraints ||
      a.automatic != int(rb->automaticCenterOfMass) ||
      (!rb->automaticCenterOfMass && a.com != rb->centerOfMass)) {
    ApplySettings(rb);
  }
  Mark(rb->body_, rb->sceneObject()->layer(),
       phys3d::kBodyBit | (rb->isKinematic ? 0 : phys3d::kDynamicBit));
  Transform* t = rb->transform();
  // WriteBack stores the revision of its own writes, so a difference here means something else
  // moved the transform. It is recorded before the placement check, so an unusable placement warns
  // once per move and not on each step.
  if (t->revision() == rb->revision_) return;
  rb->revision_ = t->revision();
  Vec3 p = t->position();
  Quat q = t->rotation();
  if (!Placeable(p, q)) {
    Log::Warning("Physics: a body's placement is not usable; it stays where it was",
                 rb->sceneObject());
    return;
  }
  // The reverse of WriteBack's shift: an object at (0, 4, 0) with com_ (0, 1, 0) has its Bullet
  // origin at (0, 5, 0).
  btTransform pose = phys3d::Pose(p, q) * btTransform(btQuaternion::getIdentity(), ToBt(rb->com_));
  if (rb->isKinematic) {
    rb->body_->setWorldTransform(pose);  // Bullet takes the move as the body's velocity
  } else {
    // A moved dynamic body is teleported: it keeps its velocity and is woken so that it reacts to
    // its new surroundings.
    rb->body_->setCenterOfMassTransform(pose);
    rb->body_->activate(true);
  }
  if (rb->inWorld_) world_->updateSingleAabb(rb->body_);
  rb->lastPosition_ = p;
  rb->lastRotation_ = q;
}

void World3D::ApplySettings(Rigidbody* rb) {
  btRigidBody* b = rb->body_;
  // Must be read before applied_ is overwritten at the end.
  bool kinematicChanged = rb->applied_.isKinematic != int(rb->isKinematic);
  b->setDamping(DampingFor(rb->drag), DampingFor(rb->angularDrag));
  // The flag keeps Bullet from giving the body the world's gravity when that changes or when the
  // body is added again.
  if (rb->useGravity) {
    b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(ToBt(appliedGravity_));
  } else {
    b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(btVector3(0, 0, 0));
  }
  int k = rb->constraints;
  // A factor of 0 locks an axis: freezing only Y gives (1, 0, 1).
  b->setLinearFactor(btVector3(k & kFreezePositionX3 ? 0 : 1, k & kFreezePositionY3 ? 0 : 1,
                               k & kFreezePositionZ3 ? 0 : 1));
  b->setAngularFactor(btVector3(k & kFreezeRotationX3 ? 0 : 1, k & kFreezeRotationY3 ? 0 : 1,
                                k & kFreezeRotationZ3 ? 0 : 1));
  if (kinematicChanged) {
    if (rb->isKinematic) {
      b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      b->forceActivationState(DISABLE_DEACTIVATION);
      b->setLinearVelocity(btVector3(0, 0, 0));
      b->setAngularVelocity(btVector3(0, 0, 0));
    } else {
      b->setCollisionFlags(b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      // The plain setter refuses to leave DISABLE_DEACTIVATION, so the state has to be forced for
      // the body to be able to sleep again.
      b->forceActivationState(ACTIVE_TAG);
    }
  }
  rb->applied_ = {rb->mass,
                  rb->drag,
                  rb->angularDrag,
                  int(rb->useGravity),
                  int(rb->isKinematic),
                  rb->constraints,
                  int(rb->automaticCenterOfMass),
                  rb->centerOfMass};
  // Mass and centre of mass reach Bullet only through RebuildBody, so a change of settings always
  // schedules one.
  rb->shapeDirty_ = true;
  b->activate(true);
}

void World3D::RebuildBody(Rigidbody* rb) {
  rb->shapeDirty_ = false;
  btRigidBody* b = rb->body_;
  btCompoundShape* compound = rb->compound_;
  // The body is out of the world while its shape and mass change, which drops the cached pairs
  // that refer to the old shape. It is added again at the end.
  if (rb->inWorld_) {
    world_->removeRigidBody(b);
    rb->inWorld_ = false;
  }
  while (compound->getNumChildShapes() > 0)
    compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);
  // The centre of mass: the colliders' volume-weighted centre, or the one set.
  Vec3 com(0);
  float volume = 0;
  for (Collider* c : rb->colliders_) {
    // The small floor lets a shape without volume still count. Volumes 1 at x = 0 and 3 at x = 4
    // put the centre at x = 3.
    float v = std::max(c->Volume(c->scale_), 1e-9f);
    com += Vec3(c->placed_ * Vec4(c->centre_, 1)) * v;
    volume += v;
  }
  com = volume > 0 ? com / volume : Vec3(0);
  if (!rb->automaticCenterOfMass && phys3d::Finite(rb->centerOfMass)) com = rb->centerOfMass;
  if (!phys3d::Finite(com)) com = Vec3(0);
  rb->com_ = com;
  btCollisionShape* shape = &empty_;
  for (std::size_t i = 0; i < rb->colliders_.size(); ++i) {
    Collider* c = rb->colliders_[i];
    // Children are shifted by -com because Bullet turns a body about its shape's origin. The
    // child's index is kept in child_.
    Mat4 child = glm::translate(Mat4(1), -com) * c->placed_ * glm::translate(Mat4(1), c->centre_);
    compound->addChildShape(FromMat(child), c->shape_);
    c->child_ = static_cast<int>(i);
    shape = compound;
  }
  // One collider placed at the centre of mass needs no compound around it (Bullet's compound
  // pairs cost several times a plain pair).
  if (rb->colliders_.size() == 1 &&
      Near(glm::translate(Mat4(1), -com) * rb->colliders_[0]->placed_ *
               glm::translate(Mat4(1), rb->colliders_[0]->centre_),
           Mat4(1))) {
    shape = rb->colliders_[0]->shape_;
  }
  b->setCollisionShape(shape);
  // A Bullet body has a single friction and restitution, so the first collider's material speaks
  // for the whole body.
  if (!rb->colliders_.empty()) {
    const auto& mat = rb->colliders_.front()->sharedMaterial;
    b->setFriction(mat && std::isfinite(mat->dynamicFriction) ? std::max(0.f, mat->dynamicFriction)
                                                              : 0.6f);
    b->setRestitution(mat && std::isfinite(mat->bounciness) ? std::clamp(mat->bounciness, 0.f, 1.f)
                                                            : 0.f);
  }
  float m = std::isfinite(rb->mass) ? std::clamp(rb->mass, 1e-4f, 1e6f) : 1.f;
  if (rb->isKinematic) {
    b->setMassProps(0, btVector3(0, 0, 0));
  } else {
    btVector3 inertia(m, m, m);
    if (!rb->colliders_.empty()) shape->calculateLocalInertia(m, inertia);
    // Bullet takes a zero inertia as an axis that cannot turn, so bad entries get a small positive
    // value instead: 0.002 for mass 2.
    for (int i = 0; i < 3; ++i) {
      if (!std::isfinite(inertia[i]) || inertia[i] <= 0) inertia[i] = m * 1e-3f;
    }
    b->setMassProps(m, inertia);
  }
  b->updateInertiaTensor();
  Transform* t = rb->transform();
  Vec3 p = t->position();
  Quat q = t->rotation();
  // The centre of mass may have shifted, so Bullet's origin is placed anew while the object itself
  // stays put.
  if (Placeable(p, q)) {
    btTransform pose = phys3d::Pose(p, q) * btTransform(btQuaternion::getIdentity(), ToBt(com));
    b->setCenterOfMassTransform(pose);
    rb->lastPosition_ = p;
    rb->lastRotation_ = q;
  }
  rb->revision_ = t->revision();
  b->setUserIndex2(rb->sceneObject()->layer());
  b->setUserIndex3(phys3d::kBodyBit | (rb->isKinematic ? 0 : phys3d::kDynamicBit));
  world_->addRigidBody(b, 1, -1);
  rb->inWorld_ = true;
  if (!rb->useGravity) b->setGravity(btVector3(0, 0, 0));
  b->activate(true);
}

void World3D::SyncCollider(Collider* c) {
  Transform* t = c->transform();
  if (c->object_) {
    Mark(c->object_, c->sceneObject()->layer(),
         (c->isTrigger ? phys3d::kTriggerBit : 0) | (c->attached_ ? phys3d::kBodyBit : 0));
  }
  // BuildShape copies scratch_ into built_, so it must be filled for this collider before either
  // call below.
  scratch_.clear();
  c->AppendSettings(scratch_);
  bool rebuild = !SameBits(scratch_, c->built_);
  if (c->attachDirty_ || t->revision() != c->revision_) {
    c->attachDirty_ = false;
    Rigidbody* rb = FindBody(c);
    if (rb != c->attached_) rebuild = true;
    if (!rebuild) {
      if (t->lossyScale() != c->scale_) {
        rebuild = true;
      } else if (c->object_) {
        PlaceOwn(c);
      } else if (c->shape_ && rb && !Near(RelativePose(rb->transform(), t), c->placed_)) {
        rebuild = true;  // moved against its body
      }
    }
    if (rebuild) {
      BuildShape(c, rb);
      return;
    }
    c->revision_ = t->revision();
  } else if (rebuild) {
    BuildShape(c, c->attached_);
  }
}

void World3D::PlaceOwn(Collider* c) {
  Transform* t = c->transform();
  // Recorded even when the placement is unusable, so it is not tried again until the transform
  // moves.
  c->revision_ = t->revision();
  Vec3 p = t->position();
  Quat q = t->rotation();
  if (!c->object_ || !Placeable(p, q)) return;
  c->object_->setWorldTransform(phys3d::Pose(p, q) *
                                btTransform(btQuaternion::getIdentity(), ToBt(c->centre_)));
  world_->updateSingleAabb(c->object_);
  // A sleeping body resting on this object would not notice that it has moved away.
  WakeTouching(c->object_);
}

void World3D::WakeTouching(btCollisionObject* o) {
  for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const btCollisionObject* other = m->getBody0() == o   ? m->getBody1()
                                     : m->getBody1() == o ? m->getBody0()
                                                          : nullptr;
    if (other) const_cast<btCollisionObject*>(other)->activate(true);
  }
}

void World3D::BuildShape(Collider* c, Rigidbody* rb) {
  DropShape(c);
  Transform* t = c->transform();
  // Settings, revision, scale and body are recorded even when no shape results, so the failure is
  // not repeated and logged until one of them changes.
  c->built_ = scratch_;
  c->revision_ = t->revision();
  c->scale_ = t->lossyScale();
  Vec3 centre(0);
  c->shape_ = phys3d::Finite(c->scale_) ? c->MakeShape(c->scale_, &centre) : nullptr;
  c->centre_ = centre;
  if (!c->shape_) {
    Log::Warning(
        "Physics: a collider has no usable shape (zero, broken or degenerate size or "
        "mesh); it stays out of the world",
        c->sceneObject());
    c->attached_ = rb;
    return;
  }
  c->attached_ = rb;
  // Solid convex colliders under a body become children of its compound. Triggers, concave shapes
  // and colliders without a body get a collision object of their own.
  if (rb && !c->isTrigger && !c->IsConcave()) {
    c->placed_ = RelativePose(rb->transform(), t);
    rb->colliders_.push_back(c);
    rb->shapeDirty_ = true;
    return;
  }
  if (!Admit()) {
    delete c->shape_;
    c->shape_ = nullptr;
    return;
  }
  auto* o = new btCollisionObject();
  o->setCollisionShape(c->shape_);
  o->setUserPointer(c);
  o->setUserIndex(0);
  int flags = o->getCollisionFlags();
  // Contacts with a trigger are still found, which ScanContacts needs, but they push nothing.
  if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  flags |= rb ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  o->setCollisionFlags(flags);
  // Bullet skips pairs in which neither object is active, so these stay awake to keep meeting
  // sleeping bodies.
  if (c->isTrigger || rb) o->setActivationState(DISABLE_DEACTIVATION);
  const auto& mat = c->sharedMaterial;
  o->setFriction(mat && std::isfinite(mat->dynamicFriction) ? std::max(0.f, mat->dynamicFriction)
                                                            : 0.6f);
  o->setRestitution(mat && std::isfinite(mat->bounciness) ? std::clamp(mat->bounciness, 0.f, 1.f)
                                                          : 0.f);
  c->object_ = o;
  // WriteBack moves the objects in this list along with the body.
  if (rb) rb->followers_.push_back(c);
  o->setUserIndex2(c->sceneObject()->layer());
  o->setUserIndex3((c->isTrigger ? phys3d::kTriggerBit : 0) | (rb ? phys3d::kBodyBit : 0));
  world_->addCollisionObject(o, 1, -1);
  PlaceOwn(c);
}

void World3D::DropShape(Collider* c) {
  Rigidbody* rb = c->attached_;
  if (c->object_) {
    world_->removeCollisionObject(c->object_);
    delete c->object_;
    c->object_ = nullptr;
    if (rb) std::erase(rb->followers_, c);
  } else if (rb &&
             std::find(rb->colliders_.begin(), rb->colliders_.end(), c) != rb->colliders_.end()) {
    // Taken off the list first, so that the rebuilt compound leaves it out.
    std::erase(rb->colliders_, c);
    RebuildBody(rb);  // the compound must not keep the shape about to go
  }
  delete c->shape_;
  c->shape_ = nullptr;
  c->attached_ = nullptr;
  c->child_ = -1;
}

}  // namespace engine
