// Records handed to the trigger and collision hooks. The physics areas fill them in.
#pragma once

#include <cstdint>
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

class Behaviour;

enum class PhysicsHook {
  TriggerEnter,
  TriggerStay,
  TriggerExit,
  CollisionEnter,
  CollisionStay,
  CollisionExit,
  TriggerEnter2D,
  TriggerStay2D,
  TriggerExit2D,
  CollisionEnter2D,
  CollisionStay2D,
  CollisionExit2D,
};

// The behaviours of one object that physics callbacks reach (types overriding one of them),
// found again only when the object's components change. Each collider keeps one.
class PhysicsReceivers {
 public:
  // False when the object has no receiver, so a caller can skip building the records.
  bool Any(SceneObject* object);
  // Calls the hook on every receiver that is live, enabled and not marked for destruction. A
  // failure thrown by a hook is logged with the object's name and the others still run.
  // `owner` holds this cache: once a hook destroyed it (or the object), the rest are skipped.
  void Send(Component* owner, SceneObject* object, PhysicsHook hook, Component* other,
            const Collision* collision);

 private:
  void Refresh(SceneObject* object);
  SceneObject* object_ = nullptr;
  std::uint32_t revision_ = 0;
  bool known_ = false;
  std::vector<Ref<Behaviour>> list_;
};

}  // namespace engine
