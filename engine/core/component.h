// Components and behaviours: the parts of a scene object, and their lifecycle hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/behaviour_pool.h"
#include "engine/core/object.h"
#include "engine/core/physics_events.h"
#include "engine/core/routine.h"

namespace engine {

class SceneObject;
class Transform;
struct TypeDesc;

class Component : public Object {
 public:
  SceneObject* sceneObject() const { return owner_; }
  Transform* transform() const { return transform_; }
  // The registered description of the most derived type (null for an undescribed type).
  const TypeDesc* type() const { return type_; }

 private:
  friend class World;
  friend class SceneObject;
  SceneObject* owner_ = nullptr;
  Transform* transform_ = nullptr;  // the owner's, kept here so hot loops skip the owner
  const TypeDesc* type_ = nullptr;
};

// Which of the per-frame hooks a behaviour type overrides; worked out at compile time so the
// frame visits only behaviours that do something.
enum HookBits : std::uint8_t {
  kHookUpdate = 1,
  kHookLateUpdate = 2,
  kHookFixedStep = 4,
  kHookPhysics = 8,  // any trigger or collision callback
  kHookRender = 16,  // OnBeforeRender or OnAfterRender: no list, a quick "none" for render passes
};

class Behaviour;

// A behaviour type's per-frame hooks: which it overrides, and an entry point for each that
// calls the type's own override. The frame keeps the entry point next to the behaviour in its
// lists, so a pass reads the list in order and touches a behaviour only through its hook.
struct BehaviourHooks {
  std::uint8_t bits = 0;
  const std::type_info* type = nullptr;  // the exact type the entry points are for
  void (*call[3])(Behaviour*) = {};      // update, late update, fixed step
};

// Every hook, dispatched virtually: for behaviours of a type nobody described.
extern const BehaviourHooks kVirtualHooks;

class Behaviour : public Component {
 public:
  // Behaviours live in the pool, so the frame's passes walk them in memory order.
  static void* operator new(std::size_t size) { return BehaviourPool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept {
    BehaviourPool::Release(p, size);
  }
  static void* operator new(std::size_t size, std::align_val_t align) {
    return ::operator new(size, align);
  }
  static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
    (void)size;
    ::operator delete(p, align);  // the unsized form: not every compiler enables sized deletes
  }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, created, and its object active in the hierarchy.
  bool IsActiveAndEnabled() const { return live_; }

  // Lifecycle hooks.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnFixedStep() {}
  virtual void OnDestroy() {}
  virtual void OnFocus(bool /*focused*/) {}
  virtual void OnPause(bool /*paused*/) {}
  virtual void OnQuit() {}
  // Camera hooks: before this object's renderer is drawn by a camera, after a camera rendered.
  virtual void OnBeforeRender(Component* /*camera*/) {}
  virtual void OnAfterRender(Component* /*camera*/) {}
  // Physics callbacks; `other` is the other side's collider.
  virtual void OnTriggerEnter(Component* /*other*/) {}
  virtual void OnTriggerStay(Component* /*other*/) {}
  virtual void OnTriggerExit(Component* /*other*/) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter2D(Component* /*other*/) {}
  virtual void OnTriggerStay2D(Component* /*other*/) {}
  virtual void OnTriggerExit2D(Component* /*other*/) {}
  virtual void OnCollisionEnter2D(const Collision&) {}
  virtual void OnCollisionStay2D(const Collision&) {}
  virtual void OnCollisionExit2D(const Collision&) {}

  // Routines run on this behaviour: they stop when it is destroyed or its object goes inactive.
  // Starting one runs it to its first wait at once. An inactive host refuses (null id).
  RoutineId StartRoutine(Routine routine);
  RoutineId StartRoutine(std::unique_ptr<RoutineBody> body);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Delayed and repeating calls, cancelled by name (an empty name cannot be cancelled alone).
  void CallLater(std::string name, float seconds, std::function<void()> fn);
  void CallRepeating(std::string name, float delay, float interval, std::function<void()> fn);
  void CancelCall(std::string_view name);
  void CancelAllCalls();
  bool IsCallPending(std::string_view name) const;

  std::uint8_t hooks() const { return hooks_->bits; }

 private:
  friend class World;
  bool enabled_ = true;
  bool created_ = false;  // OnCreate ran
  bool live_ = false;     // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool startPending_ = false;
  bool destroyed_ = false;  // OnDestroy ran
  const BehaviourHooks* hooks_ = &kVirtualHooks;
  std::int32_t listIndex_[3] = {-1, -1, -1};
};

namespace detail {
// The class that declares a hook T calls; Behaviour when T does not override it. A member of T
// that is not a function of that shape (a field of the same name) hides the hook: no override.
template <class C>
std::is_same<C, Behaviour> DeclaredInBehaviour(void (C::*)());
template <class C>
std::is_same<C, Behaviour> DeclaredInBehaviour(void (C::*)(Component*));
template <class C>
std::is_same<C, Behaviour> DeclaredInBehaviour(void (C::*)(const Collision&));

#define MOSSBAY_OVERRIDES(name, hook)                            \
  template <class T>                                             \
  constexpr bool name() {                                        \
    if constexpr (requires { DeclaredInBehaviour(&T::hook); }) { \
      return !decltype(DeclaredInBehaviour(&T::hook))::value;    \
    } else {                                                     \
      return false;                                              \
    }                                                            \
  }
MOSSBAY_OVERRIDES(OverridesUpdate, OnUpdate)
MOSSBAY_OVERRIDES(OverridesLateUpdate, OnLateUpdate)
MOSSBAY_OVERRIDES(OverridesFixedStep, OnFixedStep)
MOSSBAY_OVERRIDES(OverridesTriggerEnter, OnTriggerEnter)
MOSSBAY_OVERRIDES(OverridesTriggerStay, OnTriggerStay)
MOSSBAY_OVERRIDES(OverridesTriggerExit, OnTriggerExit)
MOSSBAY_OVERRIDES(OverridesCollisionEnter, OnCollisionEnter)
MOSSBAY_OVERRIDES(OverridesCollisionStay, OnCollisionStay)
MOSSBAY_OVERRIDES(OverridesCollisionExit, OnCollisionExit)
MOSSBAY_OVERRIDES(OverridesTriggerEnter2D, OnTriggerEnter2D)
MOSSBAY_OVERRIDES(OverridesTriggerStay2D, OnTriggerStay2D)
MOSSBAY_OVERRIDES(OverridesTriggerExit2D, OnTriggerExit2D)
MOSSBAY_OVERRIDES(OverridesCollisionEnter2D, OnCollisionEnter2D)
MOSSBAY_OVERRIDES(OverridesCollisionStay2D, OnCollisionStay2D)
MOSSBAY_OVERRIDES(OverridesCollisionExit2D, OnCollisionExit2D)
MOSSBAY_OVERRIDES(OverridesBeforeRender, OnBeforeRender)
MOSSBAY_OVERRIDES(OverridesAfterRender, OnAfterRender)
#undef MOSSBAY_OVERRIDES

template <class T>
constexpr bool OverridesPhysics() {
  return OverridesTriggerEnter<T>() || OverridesTriggerStay<T>() || OverridesTriggerExit<T>() ||
         OverridesCollisionEnter<T>() || OverridesCollisionStay<T>() ||
         OverridesCollisionExit<T>() || OverridesTriggerEnter2D<T>() ||
         OverridesTriggerStay2D<T>() || OverridesTriggerExit2D<T>() ||
         OverridesCollisionEnter2D<T>() || OverridesCollisionStay2D<T>() ||
         OverridesCollisionExit2D<T>();
}

// Qualified calls: the entry points are used only for behaviours whose type is exactly T.
template <class T>
void CallUpdate(Behaviour* b) {
  static_cast<T*>(b)->T::OnUpdate();
}
template <class T>
void CallLateUpdate(Behaviour* b) {
  static_cast<T*>(b)->T::OnLateUpdate();
}
template <class T>
void CallFixedStep(Behaviour* b) {
  static_cast<T*>(b)->T::OnFixedStep();
}

template <class T>
BehaviourHooks MakeHooks() {
  BehaviourHooks h;
  h.type = &typeid(T);
  if constexpr (OverridesUpdate<T>()) {
    h.bits |= kHookUpdate;
    h.call[0] = &CallUpdate<T>;
  }
  if constexpr (OverridesLateUpdate<T>()) {
    h.bits |= kHookLateUpdate;
    h.call[1] = &CallLateUpdate<T>;
  }
  if constexpr (OverridesFixedStep<T>()) {
    h.bits |= kHookFixedStep;
    h.call[2] = &CallFixedStep<T>;
  }
  if constexpr (OverridesPhysics<T>()) h.bits |= kHookPhysics;
  if constexpr (OverridesBeforeRender<T>() || OverridesAfterRender<T>()) h.bits |= kHookRender;
  return h;
}

template <class T>
const BehaviourHooks* HooksOf() {
  if constexpr (std::is_abstract_v<T>) {
    return &kVirtualHooks;  // never made as such; its overrides may have no body
  } else {
    static const BehaviourHooks hooks = MakeHooks<T>();
    return &hooks;
  }
}
}  // namespace detail

}  // namespace engine
