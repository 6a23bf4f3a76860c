/*
 * Registers the 2D physics types under string names, tying each field name to a C++ data member.
 * The shared bases Collider2D and Joint2D come before the concrete types that name them, which
 * then add just their own fields. Run-time state such as the attached body or the built joint is
 * left out. Values written to collider and joint fields pass through no setter; the world's sync
 * picks them up by comparing settings.
 */
#include "engine/core/type_registry.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/joint2d.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/rigidbody2d.h"

namespace engine {

void RegisterPhysics2DTypes() {
  // An asset that colliders share by pointer, not a component, so it names no Behaviour base.
  Types::Register<PhysicsMaterial2D>("PhysicsMaterial2D")
      .Field("friction", &PhysicsMaterial2D::friction)
      .Field("bounciness", &PhysicsMaterial2D::bounciness);
  // The one type here marked Unique; colliders and joints carry no such mark.
  Types::Register<Rigidbody2D>("Rigidbody2D")
      .Base<Behaviour>()
      .Unique()
      .Field("bodyType", &Rigidbody2D::bodyType)
      .Field("mass", &Rigidbody2D::mass)
      .Field("drag", &Rigidbody2D::drag)
      .Field("angularDrag", &Rigidbody2D::angularDrag)
      .Field("gravityScale", &Rigidbody2D::gravityScale)
      .Field("constraints", &Rigidbody2D::constraints);
  // Abstract, as Spec and AppendShape are pure virtual; it is listed for the fields its shapes
  // share.
  Types::Register<Collider2D>("Collider2D")
      .Base<Behaviour>()
      .Field("isTrigger", &Collider2D::isTrigger)
      .Field("offset", &Collider2D::offset)
      .Field("sharedMaterial", &Collider2D::sharedMaterial);
  Types::Register<BoxCollider2D>("BoxCollider2D")
      .Base<Collider2D>()
      .Field("size", &BoxCollider2D::size);
  Types::Register<CircleCollider2D>("CircleCollider2D")
      .Base<Collider2D>()
      .Field("radius", &CircleCollider2D::radius);
  Types::Register<PolygonCollider2D>("PolygonCollider2D")
      .Base<Collider2D>()
      .Field("points", &PolygonCollider2D::points);
  // Shares the field name "points" with the polygon, but it is a separate member, with a default
  // of two points instead of four.
  Types::Register<EdgeCollider2D>("EdgeCollider2D")
      .Base<Collider2D>()
      .Field("points", &EdgeCollider2D::points);
  // A connectedAnchor set here survives the build only with autoConfigureConnectedAnchor off, and
  // that flag starts out true.
  Types::Register<Joint2D>("Joint2D")
      .Base<Behaviour>()
      .Field("connectedBody", &Joint2D::connectedBody)
      .Field("anchor", &Joint2D::anchor)
      .Field("connectedAnchor", &Joint2D::connectedAnchor)
      .Field("autoConfigureConnectedAnchor", &Joint2D::autoConfigureConnectedAnchor)
      .Field("enableCollision", &Joint2D::enableCollision);
  // The same holds for distance: autoConfigureDistance, on by default, replaces it when the joint
  // is built.
  Types::Register<SpringJoint2D>("SpringJoint2D")
      .Base<Joint2D>()
      .Field("autoConfigureDistance", &SpringJoint2D::autoConfigureDistance)
      .Field("distance", &SpringJoint2D::distance)
      .Field("frequency", &SpringJoint2D::frequency)
      .Field("dampingRatio", &SpringJoint2D::dampingRatio);
  Types::Register<DistanceJoint2D>("DistanceJoint2D")
      .Base<Joint2D>()
      .Field("autoConfigureDistance", &DistanceJoint2D::autoConfigureDistance)
      .Field("distance", &DistanceJoint2D::distance)
      .Field("maxDistanceOnly", &DistanceJoint2D::maxDistanceOnly);
  // Angles and motor speed are in degrees here; Build converts them to radians.
  Types::Register<HingeJoint2D>("HingeJoint2D")
      .Base<Joint2D>()
      .Field("useLimits", &HingeJoint2D::useLimits)
      .Field("lowerAngle", &HingeJoint2D::lowerAngle)
      .Field("upperAngle", &HingeJoint2D::upperAngle)
      .Field("useMotor", &HingeJoint2D::useMotor)
      .Field("motorSpeed", &HingeJoint2D::motorSpeed)
      .Field("maxMotorTorque", &HingeJoint2D::maxMotorTorque);
  // Frequency starts at 0, a rigid weld, whereas the spring joint's starts at 1.
  Types::Register<FixedJoint2D>("FixedJoint2D")
      .Base<Joint2D>()
      .Field("frequency", &FixedJoint2D::frequency)
      .Field("dampingRatio", &FixedJoint2D::dampingRatio);
}

}  // namespace engine
