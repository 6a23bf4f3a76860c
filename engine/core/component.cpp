/*
 * Gives behaviours their enable switch, routines and timed calls by passing the work to the
 * current World, which holds the routines and the list of calls. Starting a routine or a call goes
 * through World::Get(); stopping, cancelling and asking go through World::Current() and do nothing
 * when it gives null.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

const BehaviourHooks kVirtualHooks{
    kHookUpdate | kHookLateUpdate | kHookFixedStep | kHookPhysics | kHookRender,
    nullptr,
    {[](Behaviour* b) { b->OnUpdate(); }, [](Behaviour* b) { b->OnLateUpdate(); },
     [](Behaviour* b) { b->OnFixedStep(); }}};

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  SceneObject* o = sceneObject();
  // The flag is stored by now, so a behaviour not yet created or on an inactive object keeps the
  // new setting without the World being told.
  if (!o || !created_ || IsMarkedForDestroy() || !o->activeInHierarchy()) return;
  World& w = World::Get();
  if (enabled) {
    w.EnableBehaviour(this);
  } else {
    w.DisableBehaviour(this);
  }
}

RoutineId Behaviour::StartRoutine(Routine routine) {
  return StartRoutine(routine.TakeBody());
}

RoutineId Behaviour::StartRoutine(std::unique_ptr<RoutineBody> body) {
  if (!body) return 0;
  SceneObject* o = sceneObject();
  if (!o || IsMarkedForDestroy() || !o->activeInHierarchy()) {
    Log::Warning("A routine cannot start on an inactive or destroyed object", o);
    return 0;
  }
  return World::Get().routines.Start(this, std::move(body));
}

void Behaviour::StopRoutine(RoutineId id) {
  if (World* w = World::Current()) w->routines.Stop(id);
}

void Behaviour::StopAllRoutines() {
  if (World* w = World::Current()) w->routines.StopAll(this);
}

void Behaviour::CallLater(std::string name, float seconds, std::function<void()> fn) {
  // The interval of -1 is all that sets a one-off call apart from a repeating one in the list.
  CallRepeating(std::move(name), seconds, -1, std::move(fn));
}

void Behaviour::CallRepeating(std::string name, float delay, float interval,
                              std::function<void()> fn) {
  if (!fn) return;
  World& w = World::Get();
  World::Call c;
  c.id = w.nextCallId++;
  c.host = this;
  c.name = std::move(name);
  // A delay below zero counts as 0: at time 10, -2 gives due 10 and 1.5 gives 11.5.
  c.due = Time::Now() + (delay > 0 ? delay : 0);
  c.interval = interval;
  c.fn = std::move(fn);
  w.calls.push_back(std::move(c));
}

void Behaviour::CancelCall(std::string_view name) {
  if (World* w = World::Current()) {
    for (auto& c : w->calls) {
      // Names need not be unique, so the loop goes on after a match. The entry stays in the list,
      // which is why IsCallPending tests dead.
      if (c.host == this && c.name == name) c.dead = true;
    }
  }
}

void Behaviour::CancelAllCalls() {
  if (World* w = World::Current()) {
    for (auto& c : w->calls) {
      if (c.host == this) c.dead = true;
    }
  }
}

bool Behaviour::IsCallPending(std::string_view name) const {
  if (World* w = World::Current()) {
    for (auto& c : w->calls) {
      if (c.host == this && !c.dead && c.name == name) return true;
    }
  }
  return false;
}

}  // namespace engine
