// Click, down and up events for objects with 3D colliders, raised by one checker object that
// polls the mouse: a press casts the main camera's ray, and the nearest hit object with a
// listener takes click and down at once; its up follows at the release, wherever it happens.
#pragma once

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "src/foundation/core/event.h"

namespace mossbay {

class ColliderEventChecker;

class ColliderEventTriggerListener : public engine::Behaviour {
 public:
  using Callback = Event<engine::SceneObject*>;
  Callback OnClick, OnDown, OnEnter, OnExit, OnUp, OnDragging;

  // The object's listener (added when missing), with a checker made sure of.
  static ColliderEventTriggerListener* Get(engine::SceneObject* object);
  static void InitChecker();
  static ColliderEventChecker* checker();

  void FixedOnMouseUpAsButton() { Raise(OnClick); }
  void FixedOnMouseDown() { Raise(OnDown); }
  void FixedOnMouseUp() { Raise(OnUp); }

 private:
  void Raise(Callback& e) {
    if (e.HasSubscribers()) e.Raise(sceneObject());
  }
};

class ColliderEventChecker : public engine::Behaviour {
 public:
  void OnUpdate() override;
  ColliderEventTriggerListener* pressed() const { return mListener.get(); }

 private:
  engine::Ref<ColliderEventTriggerListener> mListener;
};

}  // namespace mossbay
