/*
 * Each joint type turns its public fields into a Box2D definition when the world's sync calls
 * Build with two bodies. Common fills in the bodies and anchors first, since the automatic
 * distances are measured between those anchors. Build also writes automatic values back into the
 * public fields, and Settings lists a type's own fields so that a later edit can be told from what
 * was built.
 */
#include "engine/physics2d/joint2d.h"

#include <glm/gtc/constants.hpp>

#include "engine/physics2d/world2d.h"

namespace engine {

using phys2d::FromB2;
using phys2d::ToB2;

namespace {

constexpr float kRadians = glm::pi<float>() / 180.f;

// Fields can hold NaN or infinity, and clamping with std::max alone would let infinity through to
// the solver.
float FiniteOr(float v, float fallback) {
  return std::isfinite(v) ? v : fallback;
}
// One bad component discards the whole vector, so (NaN, 3) becomes (0, 0).
b2Vec2 FiniteOr(Vec2 v) {
  return phys2d::Finite(v) ? ToB2(v) : b2Vec2(0, 0);
}

// Fills the common part of a definition; the connected anchor comes from the anchor's world
// place when asked to configure itself.
void Common(Joint2D& j, b2JointDef& def, b2Vec2& localA, b2Vec2& localB, b2Body* a, b2Body* b) {
  def.bodyA = a;
  def.bodyB = b;
  def.collideConnected = j.enableCollision;
  localA = FiniteOr(j.anchor);
  if (j.autoConfigureConnectedAnchor) {
    // Goes through world space: with unrotated bodies at (2, 0) and (5, 0), anchor (1, 0) lies at
    // world (3, 0), giving (-2, 0) on b.
    localB = b->GetLocalPoint(a->GetWorldPoint(localA));
    j.connectedAnchor = FromB2(localB);
  } else {
    localB = FiniteOr(j.connectedAnchor);
  }
}

float AnchorDistance(b2Body* a, b2Body* b, const b2Vec2& la, const b2Vec2& lb) {
  return (a->GetWorldPoint(la) - b->GetWorldPoint(lb)).Length();
}

}  // namespace

void Joint2D::OnEnable() {
  World2D::Get().Add(this);
}
void Joint2D::OnDisable() {
  if (World2D* w = World2D::IfMade()) w->Remove(this);
}
void Joint2D::OnDestroy() {
  OnDisable();
}
// Inside a destructor this call reaches Joint2D's own OnDisable, whatever a derived class
// overrides.
Joint2D::~Joint2D() {
  OnDisable();
}

b2Joint* SpringJoint2D::Build(b2World& world, b2Body* a, b2Body* b) {
  b2DistanceJointDef def;
  Common(*this, def, def.localAnchorA, def.localAnchorB, a, b);
  // Overwrites distance, which Settings also reports, so a list taken before Build can differ from
  // one taken after.
  if (autoConfigureDistance) distance = AnchorDistance(a, b, def.localAnchorA, def.localAnchorB);
  def.length = std::max(0.f, FiniteOr(distance, 1));
  float hz = std::max(0.f, FiniteOr(frequency, 1));
  // A spring needs its length limits wide open, or they would stop it from stretching. At
  // frequency 0 equal limits make a rigid rod instead.
  if (hz > 0) {
    def.minLength = 0;
    def.maxLength = FLT_MAX;
    // Stiffness depends on the bodies' masses as they are now: 1 Hz on an effective mass of 1
    // gives about 39.5. A later change of mass does not alter a joint already built.
    b2LinearStiffness(def.stiffness, def.damping, hz, std::max(0.f, FiniteOr(dampingRatio, 0)), a,
                      b);
  } else {
    def.minLength = def.maxLength = def.length;
  }
  return world.CreateJoint(&def);
}

std::vector<float> SpringJoint2D::Settings() const {
  return {float(autoConfigureDistance), distance, frequency, dampingRatio};
}

b2Joint* DistanceJoint2D::Build(b2World& world, b2Body* a, b2Body* b) {
  b2DistanceJointDef def;
  Common(*this, def, def.localAnchorA, def.localAnchorB, a, b);
  if (autoConfigureDistance) distance = AnchorDistance(a, b, def.localAnchorA, def.localAnchorB);
  def.length = std::max(0.f, FiniteOr(distance, 1));
  def.maxLength = def.length;
  // For distance 3 the range is 3 to 3, a rod, or 0 to 3, a rope that may go slack.
  def.minLength = maxDistanceOnly ? 0.f : def.length;
  return world.CreateJoint(&def);
}

std::vector<float> DistanceJoint2D::Settings() const {
  return {float(autoConfigureDistance), distance, float(maxDistanceOnly)};
}

b2Joint* HingeJoint2D::Build(b2World& world, b2Body* a, b2Body* b) {
  b2RevoluteJointDef def;
  Common(*this, def, def.localAnchorA, def.localAnchorB, a, b);
  // Makes the pose at build time angle zero, so limits and jointAngle count from there. Bodies at
  // 30 and 90 degrees give a reference of 60.
  def.referenceAngle = b->GetAngle() - a->GetAngle();
  float lo = FiniteOr(lowerAngle, 0) * kRadians, hi = FiniteOr(upperAngle, 0) * kRadians;
  def.enableLimit = useLimits;
  // Swapped limits are put in order: 30 and -10 become -10 to 30.
  def.lowerAngle = std::min(lo, hi);
  def.upperAngle = std::max(lo, hi);
  def.enableMotor = useMotor;
  def.motorSpeed = FiniteOr(motorSpeed, 0) * kRadians;
  def.maxMotorTorque = std::max(0.f, FiniteOr(maxMotorTorque, 0));
  return world.CreateJoint(&def);
}

std::vector<float> HingeJoint2D::Settings() const {
  return {float(useLimits), lowerAngle, upperAngle, float(useMotor), motorSpeed, maxMotorTorque};
}

float HingeJoint2D::jointAngle() const {
  // The cast holds because this class's Build creates only revolute joints. Unbuilt joints answer
  // 0.
  auto* j = static_cast<b2RevoluteJoint*>(joint_);
  return j ? j->GetJointAngle() / kRadians : 0.f;
}

b2Joint* FixedJoint2D::Build(b2World& world, b2Body* a, b2Body* b) {
  b2WeldJointDef def;
  Common(*this, def, def.localAnchorA, def.localAnchorB, a, b);
  def.referenceAngle = b->GetAngle() - a->GetAngle();
  float hz = std::max(0.f, FiniteOr(frequency, 0));
  // Only rotation gets a spring; the anchors stay rigidly together. At 0 the stiffness keeps its
  // default of zero, which Box2D treats as a rigid weld.
  if (hz > 0) {
    b2AngularStiffness(def.stiffness, def.damping, hz, std::max(0.f, FiniteOr(dampingRatio, 0)), a,
                       b);
  }
  return world.CreateJoint(&def);
}

std::vector<float> FixedJoint2D::Settings() const {
  return {frequency, dampingRatio};
}

}  // namespace engine
