/*
 * Delivers one trigger or collision callback to the behaviours on an object that take physics
 * hooks. The receiver list is cached against the object and its component revision, so components
 * are scanned again only when either differs. Any and Send both refresh the list before reading
 * it, and Send then walks it by index while watching whether a hook destroyed the cache's owner or
 * the object.
 */
#include "engine/core/physics_events.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

// The object must not be null; both callers check first. The pointer is compared as well as the
// revision, because two objects can have equal revision numbers.
void PhysicsReceivers::Refresh(SceneObject* object) {
  if (known_ && object == object_ && object->componentsRevision() == revision_) return;
  object_ = object;
  revision_ = object->componentsRevision();
  known_ = true;
  list_.clear();
  for (const auto& c : object->components()) {
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (b && (b->hooks() & kHookPhysics)) list_.emplace_back(b);
  }
}

bool PhysicsReceivers::Any(SceneObject* object) {
  if (!object) return false;
  Refresh(object);
  return !list_.empty();
}

void PhysicsReceivers::Send(Component* owner, SceneObject* object, PhysicsHook hook,
                            Component* other, const Collision* collision) {
  if (!object || object->IsMarkedForDestroy()) return;
  Refresh(object);
  // Collision hooks take a reference, so a null record is replaced by an empty one: no collider,
  // no contacts, zero velocity.
  static const Collision kEmpty;
  const Collision& c = collision ? *collision : kEmpty;
  if (list_.empty()) return;
  World& w = World::Get();
  // A hook may destroy the owner of this cache (checked after each call) or add receivers
  // (reached from the next dispatch on: only a dispatch refreshes the list).
  Ref<Component> keeper(owner);
  Ref<SceneObject> alive(object);
  const std::size_t count = list_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = list_[i].get();
    if (!b || !b->IsActiveAndEnabled() || b->IsMarkedForDestroy()) continue;
    w.Guard(b, "physics callback", [&] {
      switch (hook) {
        case PhysicsHook::TriggerEnter:
          b->OnTriggerEnter(other);
          break;
        case PhysicsHook::TriggerStay:
          b->OnTriggerStay(other);
          break;
        case PhysicsHook::TriggerExit:
          b->OnTriggerExit(other);
          break;
        case PhysicsHook::CollisionEnter:
          b->OnCollisionEnter(c);
          break;
        case PhysicsHook::CollisionStay:
          b->OnCollisionStay(c);
          break;
        case PhysicsHook::CollisionExit:
          b->OnCollisionExit(c);
          break;
        case PhysicsHook::TriggerEnter2D:
          b->OnTriggerEnter2D(other);
          break;
        case PhysicsHook::TriggerStay2D:
          b->OnTriggerStay2D(other);
          break;
        case PhysicsHook::TriggerExit2D:
          b->OnTriggerExit2D(other);
          break;
        case PhysicsHook::CollisionEnter2D:
          b->OnCollisionEnter2D(c);
          break;
        case PhysicsHook::CollisionStay2D:
          b->OnCollisionStay2D(c);
          break;
        case PhysicsHook::CollisionExit2D:
          b->OnCollisionExit2D(c);
          break;
      }
    });
    // Tested before list_ is read again, since the list goes away with the owner. The owner must
    // be given: a null one would end the dispatch after the first receiver called.
    if (!keeper || !alive || object->IsMarkedForDestroy()) return;
  }
}

}  // namespace engine
