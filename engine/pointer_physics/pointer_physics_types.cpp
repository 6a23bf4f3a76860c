/*
 * Registers both pointer ray casters by name, each requiring a Camera; the event mask is declared
 * once, on the 3D caster that the 2D one names as base.
 */
#include "engine/core/type_registry.h"
#include "engine/pointer_physics/physics_raycasters.h"
#include "engine/render/camera.h"

namespace engine {

void RegisterPointerPhysicsTypes() {
  Types::Register<PhysicsRaycaster>("PhysicsRaycaster")
      .Base<RayCaster>()
      .Unique()
      .Requires<Camera>()
      .Field("eventMask", &PhysicsRaycaster::eventMask);
  Types::Register<Physics2DRaycaster>("Physics2DRaycaster")
      .Base<PhysicsRaycaster>()
      .Unique()
      .Requires<Camera>();
}

}  // namespace engine
