/*
 * Keeps the Box2D world in step with the scene's components. Components register through Add and
 * leave through Remove, while Sync compares transform revisions and stored settings with what was
 * last applied and changes only what differs. Bodies are synced first, then colliders, then
 * masses, then joints, since each stage uses the results of those before it. The world owns the
 * Box2D objects; components hold plain pointers to them, which must be cleared whenever those
 * objects are destroyed.
 */
#include "engine/physics2d/world2d.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics2d/physics2d.h"

namespace engine {
namespace phys2d {

// The result lies between -pi and pi, so full turns are lost.
float AngleOf(const Quat& q) {
  Vec3 x = q * Vec3(1, 0, 0);
  return std::atan2(x.y, x.x);
}

Collider2D* ColliderOf(const b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

}  // namespace phys2d

using phys2d::ToB2;

namespace {

std::unique_ptr<World2D>& Instance() {
  static std::unique_ptr<World2D> world;
  // The static makes the registration run once, on the first call, however often the world is
  // reset and made again.
  static const bool registered = (StaticReset::Register(&world, [] { World2D::Reset(); }), true);
  (void)registered;
  return world;
}

using phys2d::Placeable;

// SyncCollider multiplies the inverse of this pose by the collider's matrix to get its placement
// relative to the body. With the body at x 5 and the collider at 7 that is 2, and it stays 2 when
// both move by 3, so a carried collider is not rebuilt.
Mat4 PoseOf(const b2Body* b) {
  const b2Vec2& p = b->GetPosition();
  return glm::rotate(glm::translate(Mat4(1), Vec3(p.x, p.y, 0)), b->GetAngle(), Vec3(0, 0, 1));
}

// The parts of two placements a 2D shape depends on (x and y; depth is not its concern).
bool Near(const Mat4& a, const Mat4& b) {
  // Columns 0 and 1 are the x and y axes and column 3 is the translation.
  for (int c : {0, 1, 3}) {
    for (int r = 0; r < 2; ++r) {
      // The tolerance grows with the value: at 100 it is about 0.01. Writing the test as a negated
      // <= makes NaN count as different.
      if (!(std::abs(a[c][r] - b[c][r]) <= 1e-4f * (1 + std::abs(b[c][r])))) return false;
    }
  }
  return true;
}

// The first enabled body on the collider's object or its parents.
Rigidbody2D* FindBody(const Collider2D* c) {
  // Starts at the collider's own object and climbs, so the nearest body wins over one further up.
  for (const Transform* t = c->transform(); t; t = t->parent()) {
    for (const auto& comp : t->sceneObject()->components()) {
      auto* rb = dynamic_cast<Rigidbody2D*>(comp.get());
      if (rb && rb->body() && !rb->IsMarkedForDestroy()) return rb;
    }
  }
  return nullptr;
}

}  // namespace

World2D& World2D::Get() {
  auto& w = Instance();
  if (!w) w.reset(new World2D());
  return *w;
}

World2D* World2D::IfMade() {
  return Instance().get();
}

World2D::World2D() : world_(std::make_unique<b2World>(ToB2(Vec2(0, -9.81f)))) {
  world_->SetContactFilter(this);
  world_->SetContactListener(this);
  b2BodyDef def;
  // A default b2BodyDef makes a static body at the origin. It counts in GetBodyCount, which is why
  // Physics2D::BodyCount subtracts one.
  ground_ = world_->CreateBody(&def);
  hook_ = FrameHooks::Add(FramePhase::FixedStep, [] {
    // Looks the world up at each step instead of capturing this.
    if (World2D* w = World2D::IfMade()) w->Step(Time::FixedDeltaTime());
  });
}

World2D::~World2D() {
  if (hook_) FrameHooks::Remove(*hook_);
}

void World2D::Reset() {
  auto& w = Instance();
  if (!w) return;
  // The components outlive the world, so their pointers into it are cleared before it is freed.
  // With body_ null and registered_ false, their later Remove calls return at once and they can be
  // added again.
  for (Rigidbody2D* rb : w->bodies_) {
    rb->body_ = nullptr;
    rb->colliders_.clear();
  }
  for (Collider2D* c : w->colliders_) {
    c->fixtures_.clear();
    c->body_ = nullptr;
    c->attached_ = nullptr;
    c->registered_ = false;
  }
  for (Joint2D* j : w->joints_) {
    j->joint_ = nullptr;
    j->registered_ = false;
  }
  w.reset();
}

b2Body* World2D::NewBody(b2BodyType type, Vec2 position, float angle) {
  // The count covers every body in the world, the anchor included. The error is logged once per
  // world, not for each refusal.
  if (world_->GetBodyCount() >= Physics2D::kMaxBodies) {
    if (!refusedLogged_) {
      Log::Error("Physics2D: the world holds " + std::to_string(Physics2D::kMaxBodies) +
                 " bodies; further bodies and colliders stay out of it");
      refusedLogged_ = true;
    }
    return nullptr;
  }
  b2BodyDef def;
  def.type = type;
  // An unusable placement leaves the body at the origin with angle 0, the defaults of the
  // definition.
  if (Placeable(position, angle)) {
    def.position = ToB2(position);
    def.angle = angle;
  }
  return world_->CreateBody(&def);
}

// --- membership ----------------------------------------------------------------------------

void World2D::Add(Rigidbody2D* rb) {
  if (rb->body_) return;
  Transform* t = rb->transform();
  Vec3 p = t->position();
  float angle = phys2d::AngleOf(t->rotation());
  rb->body_ = NewBody(b2_dynamicBody, Vec2(p), angle);
  // A refused body is not put in bodies_, so everything reached through that list may rely on
  // body_ being set.
  if (!rb->body_) return;
  rb->body_->GetUserData().pointer = reinterpret_cast<uintptr_t>(rb);
  rb->applied_ = {};
  // No real body type equals -1, so the first SyncBody sees a difference and applies the settings,
  // even if the other fields happen to match their -1 defaults.
  rb->applied_.bodyType = static_cast<BodyType2D>(-1);
  rb->revision_ = t->revision();
  rb->lastAngle_ = angle;
  rb->frozen_ = Vec2(p);
  rb->massDirty_ = true;
  bodies_.push_back(rb);
  attachDirty_ = true;
}

void World2D::Remove(Rigidbody2D* rb) {
  if (!rb->body_) return;
  // A copy, because DropShape erases from rb->colliders_ while this loop runs.
  std::vector<Collider2D*> attached = rb->colliders_;
  for (Collider2D* c : attached) DropShape(c);
  for (Joint2D* j : joints_) {
    if (j->builtA_ == rb->body_ || j->builtB_ == rb->body_) DropJoint(j);
  }
  // Box2D destroys a body's fixtures and joints along with it, so the components must let go of
  // theirs first.
  world_->DestroyBody(rb->body_);
  rb->body_ = nullptr;
  rb->colliders_.clear();
  std::erase(bodies_, rb);
  // The colliders may now belong to a body further up, so the next sync searches again.
  attachDirty_ = true;
}

void World2D::Add(Collider2D* c) {
  if (c->registered_) return;
  c->registered_ = true;
  c->attachDirty_ = true;
  // An empty built_ differs from any non-empty settings, which makes the next sync build the
  // shape.
  c->built_.clear();
  colliders_.push_back(c);
}

void World2D::Remove(Collider2D* c) {
  if (!c->registered_) return;
  DropShape(c);
  c->registered_ = false;
  std::erase(colliders_, c);
}

void World2D::Add(Joint2D* j) {
  if (j->registered_) return;
  j->registered_ = true;
  joints_.push_back(j);
}

void World2D::Remove(Joint2D* j) {
  if (!j->registered_) return;
  DropJoint(j);
  j->registered_ = false;
  std::erase(joints_, j);
}

// --- sync ----------------------------------------------------------------------------------

void World2D::Sync() {
  if (attachDirty_) {
    for (Collider2D* c : colliders_) c->attachDirty_ = true;
    attachDirty_ = false;
  }
  for (Rigidbody2D* rb : bodies_) SyncBody(rb);
  for (std::size_t i = 0; i < colliders_.size(); ++i) SyncCollider(colliders_[i]);
  for (Rigidbody2D* rb : bodies_) {
    // Waits until the colliders are synced because the mass is worked out from the fixtures then
    // on the body.
    if (rb->massDirty_) ApplyMass(rb);
  }
  for (std::size_t i = 0; i < joints_.size(); ++i) SyncJoint(joints_[i]);
}

void World2D::SyncBody(Rigidbody2D* rb) {
  const Rigidbody2D::Applied& a = rb->applied_;
  using phys2d::SameBits;
  if (a.bodyType != rb->bodyType || !SameBits(a.mass, rb->mass) || !SameBits(a.drag, rb->drag) ||
      !SameBits(a.angularDrag, rb->angularDrag) || !SameBits(a.gravityScale, rb->gravityScale) ||
      a.constraints != rb->constraints) {
    ApplySettings(rb);
  }
  Transform* t = rb->transform();
  if (t->revision() == rb->revision_) return;
  Vec2 p(t->position());
  float angle = phys2d::AngleOf(t->rotation());
  // Stored before the check, so an unusable placement is warned about once per change and not in
  // every sync.
  rb->revision_ = t->revision();
  if (!Placeable(p, angle)) {
    Log::Warning("Physics2D: a body's placement is not usable; it stays where it was",
                 rb->sceneObject());
    return;
  }
  rb->body_->SetTransform(ToB2(p), angle);
  rb->body_->SetAwake(true);
  rb->lastAngle_ = angle;
  rb->frozen_ = p;
}

void World2D::ApplySettings(Rigidbody2D* rb) {
  b2Body* b = rb->body_;
  auto finiteOr = [](float v, float fallback) { return std::isfinite(v) ? v : fallback; };
  b2BodyType type = rb->bodyType == BodyType2D::Kinematic ? b2_kinematicBody
                    : rb->bodyType == BodyType2D::Static  ? b2_staticBody
                                                          : b2_dynamicBody;
  if (b->GetType() != type) b->SetType(type);
  b->SetLinearDamping(std::max(0.f, finiteOr(rb->drag, 0)));
  b->SetAngularDamping(std::max(0.f, finiteOr(rb->angularDrag, 0)));
  b->SetGravityScale(finiteOr(rb->gravityScale, 1));
  // Stores the raw values, not the cleaned ones, so that a NaN setting matches itself in SyncBody
  // and is not applied again each time.
  rb->applied_ = {rb->bodyType,    rb->mass,         rb->drag,
                  rb->angularDrag, rb->gravityScale, rb->constraints};
  rb->massDirty_ = true;
  b->SetAwake(true);
}

void World2D::ApplyMass(Rigidbody2D* rb) {
  b2Body* b = rb->body_;
  rb->massDirty_ = false;
  // Changing this flag makes Box2D recompute the mass data, so it has to come before SetMassData.
  b->SetFixedRotation((rb->constraints & kFreezeRotation) != 0);
  if (b->GetType() != b2_dynamicBody) return;
  // Starts again from the fixtures' densities, so that repeated calls do not scale an already
  // scaled result.
  b->ResetMassData();
  b2MassData md;
  b->GetMassData(&md);
  float m = std::isfinite(rb->mass) ? std::clamp(rb->mass, 1e-4f, 1e6f) : 1.f;
  if (md.mass > 0) {
    // Scales the fixtures' mass to the wanted one and the inertia with it: mass 2 and inertia 1
    // with a wanted mass of 10 give k 5 and inertia 5. Box2D states md.I about the body's origin,
    // so the term for the centre's offset is subtracted to get the inertia about the centre.
    float k = m / md.mass;
    float centred = md.I * k - m * b2Dot(md.center, md.center);
    // Box2D insists on a positive inertia about the centre; a sliver of one means no turning.
    md.I = centred > 1e-4f * (m * b2Dot(md.center, md.center) + 1e-6f) ? md.I * k : 0.f;
  } else {
    // No fixture gave any mass: the body becomes a point mass at its origin, which torque cannot
    // turn.
    md.center.SetZero();
    md.I = 0;
  }
  md.mass = m;
  b->SetMassData(&md);
}

// Picks the cheapest update that suffices: rebuild the shape, move the collider's own body, or
// refilter its contacts. A rebuild follows from changed settings, a different body, a new scale on
// a collider without a shared body, or movement relative to the shared body.
void World2D::SyncCollider(Collider2D* c) {
  Transform* t = c->transform();
  scratch_.clear();
  c->AppendSettings(scratch_);
  bool rebuild = !phys2d::SameBits(scratch_, c->built_);
  if (c->attachDirty_ || t->revision() != c->revision_) {
    c->attachDirty_ = false;
    Rigidbody2D* rb = FindBody(c);
    if (rb != c->attached_) rebuild = true;
    if (!rebuild) {
      if (!c->body_ || c->ownBody_) {
        // On its own (or left out as degenerate): a new scale changes the shape.
        if (t->lossyScale() != c->scale_) {
          rebuild = true;
        } else if (c->body_) {
          Vec2 p(t->position());
          float angle = phys2d::AngleOf(t->rotation());
          if (Placeable(p, angle)) {
            c->body_->SetTransform(ToB2(p), angle);
            // Sleeping bodies resting on it would keep their contacts: wake them.
            for (b2ContactEdge* e = c->body_->GetContactList(); e; e = e->next)
              e->other->SetAwake(true);
          }
        }
      } else if (!Near(glm::inverse(PoseOf(c->body_)) * t->localToWorld(), c->placed_)) {
        rebuild = true;  // moved against its body
      }
    }
    if (rebuild) {
      BuildShape(c, rb);
      return;
    }
    c->revision_ = t->revision();
  } else if (rebuild) {
    // Only the settings changed, so the body found earlier still holds and no search is needed.
    BuildShape(c, c->attached_);
    return;
  }
  int layer = c->sceneObject()->layer();
  if (layer != c->layer_ || Layers::MatrixRevision() != c->matrixRevision_) {
    c->layer_ = layer;
    c->matrixRevision_ = Layers::MatrixRevision();
    // Makes Box2D ask the contact filter again for pairs that already have a contact.
    for (b2Fixture* f : c->fixtures_) f->Refilter();
  }
}

// Removes the shape but leaves registered_ alone, so the collider stays in the world's list and
// can be built again.
void World2D::DropShape(Collider2D* c) {
  if (c->body_) {
    if (c->ownBody_) {
      world_->DestroyBody(c->body_);  // its fixtures go with it
    } else {
      for (b2Fixture* f : c->fixtures_) c->body_->DestroyFixture(f);
    }
  }
  c->fixtures_.clear();
  c->body_ = nullptr;
  c->ownBody_ = false;
  if (c->attached_) {
    std::erase(c->attached_->colliders_, c);
    // The body has lost fixtures, so its centre and inertia must be worked out again in the next
    // sync.
    c->attached_->massDirty_ = true;
    c->attached_ = nullptr;
  }
}

}  // namespace engine
