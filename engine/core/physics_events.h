// Records handed to the trigger and collision hooks. The physics areas fill them in.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/core/value_types.h"

namespace engine {

class Component;
class SceneObject;

struct ContactPoint {
  Vec3 point{0};
  Vec3 normal{0};
};

// A collision as seen by one side: `collider` is the other side's collider.
struct Collision {
  Ref<Component> collider;
  Ref<SceneObject> other;
  Vec3 relativeVelocity{0};
  std::vector<ContactPoint> contacts;
};

}  // namespace engine
