// Delivering an event kind to an object: every active, enabled component of the object that
// implements the kind's handler gets it. A handler that throws is logged; the others still run.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

template <class H>
bool CanHandle(const SceneObject* o) {
  if (!o || o->IsMarkedForDestroy() || !o->activeInHierarchy()) return false;
  for (const auto& c : o->components()) {
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (b && b->IsActiveAndEnabled() && !b->IsMarkedForDestroy() && dynamic_cast<H*>(b))
      return true;
  }
  return false;
}

// The nearest object from `o` up its parents with a handler of the kind.
template <class H>
SceneObject* GetEventHandler(SceneObject* o) {
  for (Transform* t = o ? o->transform() : nullptr; t; t = t->parent()) {
    if (CanHandle<H>(t->sceneObject())) return t->sceneObject();
  }
  return nullptr;
}

// Calls `call(handler)` on each handler of the object; true when there was one.
template <class H, class F>
bool ExecuteEvent(SceneObject* o, F&& call) {
  if (!CanHandle<H>(o)) return false;
  std::vector<Ref<Behaviour>> targets;
  for (const auto& c : o->components()) {
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (b && dynamic_cast<H*>(b)) targets.emplace_back(b);
  }
  Ref<SceneObject> self(o);
  bool any = false;
  for (auto& r : targets) {
    Behaviour* b = r.get();
    if (!b || !r.usable() || !b->IsActiveAndEnabled()) continue;
    any = true;
    try {
      call(*dynamic_cast<H*>(b));
    } catch (const std::exception& e) {
      Log::Error(std::string("A pointer event handler failed: ") + e.what(), self.get());
    } catch (...) {
      Log::Error("A pointer event handler failed", self.get());
    }
  }
  return any;
}

// Delivers to the nearest handler up the parents; answers the object that took it.
template <class H, class F>
SceneObject* ExecuteHierarchy(SceneObject* o, F&& call) {
  SceneObject* target = GetEventHandler<H>(o);
  if (target) ExecuteEvent<H>(target, call);
  return target;
}

}  // namespace engine
