/*
 * Keeps a single Bullet world and the bodies, colliders and joints registered in it. Adding only
 * lists a component or gives it an empty body, and dirty flags leave the rest to a later sync;
 * removing takes its Bullet objects away at once. Each Bullet object leads back to its component
 * by user pointer, with user index 0 for a lone collider and 1 for a body. User indices 2 and 3
 * hold the layer and bits that the pair filter reads, so a change to them, or to the ignored
 * pairs, has to go through Refilter.
 */
#include "engine/physics3d/world3d.h"

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics3d/physics3d.h"

namespace engine {
namespace phys3d {

btTransform Pose(Vec3 p, Quat q) {
  return btTransform(ToBt(q), ToBt(p));
}

Collider* ColliderOf(const btCollisionObject* o, int child) {
  if (!o) return nullptr;
  // The user index must be read before the cast, because a void pointer may only go back to the
  // type it was stored as.
  if (o->getUserIndex() == 0) return static_cast<Collider*>(o->getUserPointer());
  auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
  const auto& list = rb->compoundColliders();
  if (list.size() == 1) return list.front();  // a plain shape reports no child
  // The child index counts in compound order, so colliders_ has to keep the same order as the
  // compound.
  if (child < 0 || child >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(child)];
}

Rigidbody* BodyOf(const btCollisionObject* o) {
  if (!o) return nullptr;
  if (o->getUserIndex() == 1) return static_cast<Rigidbody*>(o->getUserPointer());
  // A collider with an object of its own may still belong to a body, such as a trigger that moves
  // with one.
  return static_cast<Collider*>(o->getUserPointer())->attachedRigidbody();
}

}  // namespace phys3d

using phys3d::FromBt;
using phys3d::ToBt;

namespace {

std::unique_ptr<World3D>& Instance() {
  static std::unique_ptr<World3D> world;
  // The comma expression runs the registration once, on the first call, and yields true for the
  // static.
  static const bool registered = (StaticReset::Register(&world, [] { World3D::Reset(); }), true);
  (void)registered;
  return world;
}

}  // namespace

World3D& World3D::Get() {
  auto& w = Instance();
  // The constructor is private, so std::make_unique could not call it.
  if (!w) w.reset(new World3D());
  return *w;
}

World3D* World3D::IfMade() {
  return Instance().get();
}

World3D::World3D()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())) {
  world_->setGravity(ToBt(gravity));
  world_->setForceUpdateAllAabbs(false);  // only moving objects; moved static ones by hand
  // With this callback set, Bullet asks needBroadphaseCollision instead of testing its own groups
  // and masks. The 1 and -1 given when objects are added therefore decide nothing.
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(this);
  hook_ = FrameHooks::Add(FramePhase::FixedStep, [] {
    if (World3D* w = World3D::IfMade()) w->Step(Time::FixedDeltaTime());
  });
}

World3D::~World3D() {
  if (hook_) FrameHooks::Remove(*hook_);
  // Joints go before the bodies that their constraints refer to.
  for (Joint* j : joints_) DropJoint(j);
  for (Collider* c : colliders_) {
    if (c->object_) {
      world_->removeCollisionObject(c->object_);
      delete c->object_;
    }
    delete c->shape_;
  }
  for (Rigidbody* rb : bodies_) {
    world_->removeRigidBody(rb->body_);
    delete rb->body_;
    delete rb->compound_;
  }
}

void World3D::Reset() {
  auto& w = Instance();
  if (!w) return;
  // The lists are copied because the destructor deletes the Bullet objects but leaves the
  // components' pointers to them in place. Clearing those afterwards makes a later Remove return
  // early, and lets the components be added to a new world.
  std::vector<Rigidbody*> bodies = w->bodies_;
  std::vector<Collider*> colliders = w->colliders_;
  std::vector<Joint*> joints = w->joints_;
  w.reset();
  for (Rigidbody* rb : bodies) {
    rb->body_ = nullptr;
    rb->compound_ = nullptr;
    rb->colliders_.clear();
    rb->followers_.clear();
  }
  for (Collider* c : colliders) {
    c->shape_ = nullptr;
    c->object_ = nullptr;
    c->attached_ = nullptr;
    c->registered_ = false;
  }
  for (Joint* j : joints) {
    j->constraint_ = nullptr;
    j->registered_ = false;
  }
}

bool World3D::Admit() {
  if (world_->getNumCollisionObjects() < Physics::kMaxObjects) return true;
  // The flag belongs to the world, so the error appears once per world and can appear again after
  // Reset.
  if (!refusedLogged_) {
    Log::Error("Physics: the world holds " + std::to_string(Physics::kMaxObjects) +
               " objects; further bodies and colliders stay out of it");
    refusedLogged_ = true;
  }
  return false;
}

// --- membership ----------------------------------------------------------------------------

void World3D::Add(Rigidbody* rb) {
  // A body_ that is set also means already added. A refused body keeps it null, so its velocity
  // and force calls do nothing.
  if (rb->body_ || !Admit()) return;
  rb->compound_ = new btCompoundShape();
  // Placeholder values: mass 1, unit inertia and the shared empty shape. Without a motion state,
  // Bullet does not report poses back by itself.
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &empty_, btVector3(1, 1, 1));
  rb->body_ = new btRigidBody(info);
  rb->body_->setUserPointer(rb);
  rb->body_->setUserIndex(1);
  rb->body_->setUserIndex2(-1);
  // The fresh record holds -1 in its settings, so ordinary values such as mass 1 count as changed
  // at the next sync.
  rb->applied_ = {};
  rb->shapeDirty_ = true;
  rb->inWorld_ = false;
  rb->com_ = Vec3(0);
  // Unsigned wrap-around is fine here: revision 0 stores 4294967295, which still differs.
  rb->revision_ = rb->transform()->revision() - 1;  // placed in the first sync
  bodies_.push_back(rb);
  attachDirty_ = true;
}

void World3D::Remove(Rigidbody* rb) {
  if (!rb->body_) return;
  // Constraints that use this body must go before it is deleted.
  for (Joint* j : joints_) {
    if (j->builtA_ == rb->body_ || j->builtB_ == rb->body_) DropJoint(j);
  }
  if (rb->inWorld_) world_->removeRigidBody(rb->body_);
  auto members = rb->colliders_;
  auto followers = rb->followers_;
  rb->colliders_.clear();
  rb->followers_.clear();
  delete rb->body_;
  delete rb->compound_;
  rb->body_ = nullptr;
  rb->compound_ = nullptr;
  for (Collider* c : members) {
    // Detached before DropShape runs, so the collider no longer names a body that has just been
    // deleted.
    c->attached_ = nullptr;
    c->child_ = -1;
    DropShape(c);
  }
  for (Collider* c : followers) {
    c->attached_ = nullptr;
    DropShape(c);
  }
  std::erase(bodies_, rb);
  attachDirty_ = true;
}

void World3D::Add(Collider* c) {
  if (c->registered_) return;
  c->registered_ = true;
  c->attachDirty_ = true;
  c->built_.clear();
  colliders_.push_back(c);
}

void World3D::Remove(Collider* c) {
  if (!c->registered_) return;
  DropShape(c);
  c->registered_ = false;
  std::erase(colliders_, c);
  // The keys are bare addresses. Left in place, a pair could apply to a new collider allocated at
  // the same address.
  for (auto it = ignored_.begin(); it != ignored_.end();) {
    it = (it->first == c || it->second == c) ? ignored_.erase(it) : std::next(it);
  }
}

void World3D::Add(Joint* j) {
  if (j->registered_) return;
  j->registered_ = true;
  joints_.push_back(j);
}

void World3D::Remove(Joint* j) {
  if (!j->registered_) return;
  DropJoint(j);
  j->registered_ = false;
  std::erase(joints_, j);
}

void World3D::Ignore(const Collider* a, const Collider* b, bool ignore) {
  if (!a || !b || a == b) return;
  // The lower address comes first, so (a, b) and (b, a) share one entry. Ignored builds its key
  // the same way.
  auto key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
  if (ignore) {
    ignored_.insert(key);
  } else {
    ignored_.erase(key);
  }
  // Pairs already found keep their contacts until refiltered.
  for (const Collider* c : {a, b}) {
    // A collider is found either through its own object or through its body's. With neither there
    // are no pairs to refresh.
    btCollisionObject* o = c->object_ ? c->object_ : (c->attached_ ? c->attached_->body_ : nullptr);
    if (o) Refilter(o);
  }
}

bool World3D::Ignored(const Collider* a, const Collider* b) const {
  if (ignored_.empty()) return false;
  return ignored_.count(a < b ? std::make_pair(a, b) : std::make_pair(b, a)) > 0;
}

void World3D::Mark(btCollisionObject* o, int layer, int bits) {
  // Refiltering drops and searches for all the object's pairs again, so an unchanged mark ends
  // here.
  if (o->getUserIndex2() == layer && o->getUserIndex3() == bits) return;
  o->setUserIndex2(layer);
  o->setUserIndex3(bits);
  Refilter(o);
}

void World3D::Refilter(btCollisionObject* o) {
  if (!o->getBroadphaseHandle()) return;
  // Done before the removal, while the object's pairs still exist; a body asleep on it could
  // otherwise stay hanging in place.
  WakeTouching(o);
  // Out and back in: its pairs go, and the broadphase looks for them again under the filter.
  if (auto* b = btRigidBody::upcast(o)) {
    world_->removeRigidBody(b);
    world_->addRigidBody(b, 1, -1);
  } else {
    world_->removeCollisionObject(o);
    world_->addCollisionObject(o, 1, -1);
  }
  o->activate(true);
}

// Decides whether two objects with overlapping bounds become a pair. The tests run from cheap to
// costly: layers and bits first, then the owning bodies, and the collider lists only when some
// pair is ignored.
bool World3D::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  using namespace phys3d;
  auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  if (!o0 || !o1 || !o0->getUserPointer() || !o1->getUserPointer()) return false;
  const int bits0 = o0->getUserIndex3(), bits1 = o1->getUserIndex3();
  // Only the first object's layer mask is read, so the layer matrix has to be symmetric. Layer 3
  // tests bit 8, and the & 31 keeps the shift within the word.
  if ((Layers::CollisionMask(o0->getUserIndex2()) & (1u << (o1->getUserIndex2() & 31))) == 0)
    return false;
  // Bits 1 and 0, a trigger and a bodiless collider, are refused, while 1 and 2 pass. Without a
  // trigger, 2 against 0 is refused and 6 against 0 passes.
  if ((bits0 | bits1) & kTriggerBit) {
    if (!((bits0 | bits1) & kBodyBit)) return false;  // a trigger needs a body on one side
  } else if (!((bits0 | bits1) & kDynamicBit)) {
    return false;  // solid pairs need a moving body
  }
  // Keeps a body from pairing with the colliders that follow it as separate objects.
  if ((bits0 & kBodyBit) && (bits1 & kBodyBit) && BodyOf(o0) == BodyOf(o1)) return false;
  if (!ignored_.empty()) {
    // Ignored when every collider of one side is ignored against every one of the other.
    auto list = [](const btCollisionObject* o) {
      std::vector<const Collider*> out;
      if (o->getUserIndex() == 0) {
        out.push_back(static_cast<Collider*>(o->getUserPointer()));
      } else {
        for (Collider* c : static_cast<Rigidbody*>(o->getUserPointer())->colliders_)
          out.push_back(c);
      }
      return out;
    };
    auto l0 = list(o0), l1 = list(o1);
    // An empty side must not count as ignored, though the loops below would leave all true for it.
    // If even one combination is not ignored, the whole pair stays.
    bool all = !l0.empty() && !l1.empty();
    for (const Collider* a : l0) {
      for (const Collider* b : l1) all = all && Ignored(a, b);
    }
    if (all) return false;
  }
  return true;
}

}  // namespace engine
