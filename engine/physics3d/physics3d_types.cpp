/*
 * Registers the 3D physics components and the material under string names, with a member pointer
 * for each listed field. Derived types chain to their base, so shared fields such as isTrigger or
 * anchor are listed once, on Collider and Joint. Only public settings appear; what the world
 * builds from them, such as shapes and constraints, is left out.
 */
#include "engine/core/type_registry.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/joint3d.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/rigidbody.h"
#include "engine/render/mesh.h"

namespace engine {

void RegisterPhysics3DTypes() {
  // Here and below, the strings are separate from the C++ names: renaming a member does not rename
  // its field.
  Types::Register<PhysicMaterial>("PhysicMaterial")
      .Field("dynamicFriction", &PhysicMaterial::dynamicFriction)
      .Field("staticFriction", &PhysicMaterial::staticFriction)
      .Field("bounciness", &PhysicMaterial::bounciness);
  Types::Register<Rigidbody>("Rigidbody")
      .Base<Behaviour>()
      .Unique()
      .Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("constraints", &Rigidbody::constraints)
      .Field("automaticCenterOfMass", &Rigidbody::automaticCenterOfMass)
      .Field("centerOfMass", &Rigidbody::centerOfMass);
  // Abstract, so it can't be created itself; it is registered to carry the fields of the four
  // collider types below.
  Types::Register<Collider>("Collider")
      .Base<Behaviour>()
      .Field("isTrigger", &Collider::isTrigger)
      .Field("sharedMaterial", &Collider::sharedMaterial);
  Types::Register<BoxCollider>("BoxCollider")
      .Base<Collider>()
      .Field("center", &BoxCollider::center)
      .Field("size", &BoxCollider::size);
  Types::Register<SphereCollider>("SphereCollider")
      .Base<Collider>()
      .Field("center", &SphereCollider::center)
      .Field("radius", &SphereCollider::radius);
  Types::Register<CapsuleCollider>("CapsuleCollider")
      .Base<Collider>()
      .Field("center", &CapsuleCollider::center)
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
  Types::Register<MeshCollider>("MeshCollider")
      .Base<Collider>()
      .Field("sharedMesh", &MeshCollider::sharedMesh)
      .Field("convex", &MeshCollider::convex);
  // Abstract like Collider. The connected body is registered as a reference to another component,
  // not as a plain value.
  Types::Register<Joint>("Joint")
      .Base<Behaviour>()
      .Field("connectedBody", &Joint::connectedBody)
      .Field("anchor", &Joint::anchor)
      .Field("connectedAnchor", &Joint::connectedAnchor)
      .Field("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor)
      .Field("enableCollision", &Joint::enableCollision);
  Types::Register<SpringJoint>("SpringJoint")
      .Base<Joint>()
      .Field("spring", &SpringJoint::spring)
      .Field("damper", &SpringJoint::damper)
      .Field("minDistance", &SpringJoint::minDistance)
      .Field("maxDistance", &SpringJoint::maxDistance);
  // Has no settings beyond those of Joint.
  Types::Register<FixedJoint>("FixedJoint").Base<Joint>();
}

}  // namespace engine
