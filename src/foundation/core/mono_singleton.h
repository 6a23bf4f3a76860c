// Component singleton: the manager of a type lives on a scene object below the persistent
// root "Boot". Main thread only.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "src/foundation/core/type_name.h"

namespace mossbay {

template <class T>
class MonoSingleton : public engine::Behaviour {
 public:
  // The adopted instance: found in the loaded scenes or created below "Boot". None once any
  // component of the type has been destroyed.
  static T* Instance();
  // Does nothing; calling it through Instance makes sure the manager exists.
  void Startup() {}
  // Runs Dispose, forgets the instance and destroys the scene object. From then on Instance
  // answers none for this type.
  void DestroySelf();

  virtual void Init() {}
  virtual void Dispose() {}

  static bool IsQuitting() { return S().quitting; }

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  struct State {
    engine::Ref<T> instance;
    bool quitting = false;
    engine::Ref<engine::SceneObject> parent;
  };
  static State& S() {
    return engine::StaticReset::Hold([] { return State{}; });
  }
};

template <class T>
T* MonoSingleton<T>::Instance() {
  State& s = S();
  if (s.instance.live()) return s.instance.get();
  if (s.quitting) return s.instance.get();
  if (T* found = engine::FindFirstOfType<T>()) {
    s.instance = found;
    return found;
  }
  engine::SceneObject* o = engine::SceneObject::Create(SimpleTypeName<T>());
  T* created = o->AddComponent<T>();  // its creation hook adopts it and runs Init
  s.instance = created;
  if (!s.parent.usable()) {
    engine::SceneObject* boot = engine::SceneObject::Find("Boot");
    if (!boot) boot = engine::SceneObject::Create("Boot");
    s.parent = boot;
  }
  s.parent->KeepAcrossLoads();
  o->transform()->SetParent(s.parent->transform());
  return s.instance.get();
}

template <class T>
void MonoSingleton<T>::DestroySelf() {
  Dispose();
  State& s = S();
  s.instance.reset();
  // Set now rather than in the destruction hook at the end of the frame, so that an Instance
  // call in between does not build a second manager.
  s.quitting = true;
  engine::Destroy(sceneObject());
}

template <class T>
void MonoSingleton<T>::OnCreate() {
  State& s = S();
  if (!s.instance.live()) s.instance = static_cast<T*>(this);
  if (s.instance.get() != static_cast<T*>(this)) {
    engine::Transform* parent = transform()->parent();
    int children = parent ? parent->childCount() : 0;
    engine::Log::Warning("Destroy unused instances of " + SimpleTypeName<T>() +
                         "   Boot has/have " + std::to_string(children) + " child(ren)");
    engine::Destroy(sceneObject());
    return;
  }
  if (engine::Transform* parent = transform()->parent()) parent->sceneObject()->KeepAcrossLoads();
  Init();
}

template <class T>
void MonoSingleton<T>::OnDestroy() {
  S().quitting = true;
}

}  // namespace mossbay
