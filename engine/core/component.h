// Components and behaviours: the parts of a scene object, and their lifecycle hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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
  Transform* transform() const;
  // The registered description of the most derived type (null for an undescribed type).
  const TypeDesc* type() const { return type_; }

 private:
  friend class World;
  friend class SceneObject;
  SceneObject* owner_ = nullptr;
  const TypeDesc* type_ = nullptr;
};

// Which of the per-frame hooks a behaviour type overrides; worked out at compile time so the
// frame visits only behaviours that do something.
enum HookBits : std::uint8_t {
  kHookUpdate = 1,
  kHookLateUpdate = 2,
  kHookFixedStep = 4,
};

class Behaviour : public Component {
 public:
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

  std::uint8_t hooks() const { return hooks_; }

 private:
  friend class World;
  bool enabled_ = true;
  bool created_ = false;  // OnCreate ran
  bool live_ = false;     // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool startPending_ = false;
  bool destroyed_ = false;  // OnDestroy ran
  std::uint8_t hooks_ = kHookUpdate | kHookLateUpdate | kHookFixedStep;
  std::int32_t listIndex_[3] = {-1, -1, -1};
};

namespace detail {
template <class T>
constexpr std::uint8_t HooksOf() {
  std::uint8_t bits = 0;
  if constexpr (!std::is_same_v<decltype(&T::OnUpdate), void (Behaviour::*)()>) bits |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), void (Behaviour::*)()>)
    bits |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnFixedStep), void (Behaviour::*)()>)
    bits |= kHookFixedStep;
  return bits;
}
}  // namespace detail

}  // namespace engine
