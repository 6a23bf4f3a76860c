// Scene objects: a named node of a scene with a transform and an ordered list of components.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class SceneObject final : public Object {
 public:
  // Creates an active object at the root of the active scene (or of `scene`).
  static SceneObject* Create(std::string_view name = "SceneObject", Scene* scene = nullptr);
  // A UI object: its transform is a UiTransform.
  static SceneObject* CreateUi(std::string_view name = "SceneObject", Scene* scene = nullptr);

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  int layer() const { return layer_; }
  void SetLayer(int layer);  // 0 to 31
  const std::string& tag() const { return tag_; }
  void SetTag(std::string_view tag) { tag_ = std::string(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  // Marks this object's root as kept across single scene loads.
  void KeepAcrossLoads();

  // Adding a component to an object active in the hierarchy runs OnCreate then OnEnable
  // before returning; on an inactive object both wait until it first becomes active.
  // A type that allows one per object answers the existing one instead.
  template <class T>
  T* AddComponent();
  Component* AddComponent(std::string_view typeName);  // registered name; null when unknown
  Component* AddComponent(std::type_index type);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  T* GetOrAddComponent();
  Component* GetComponent(std::string_view typeName) const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Bumped whenever a component is added or removed, so callers may cache what they found.
  std::uint32_t componentsRevision() const { return componentsRevision_; }
  // False while no behaviour with render hooks (OnBeforeRender, OnAfterRender) was ever
  // attached: render passes skip the object at once.
  bool mayHaveRenderHooks() const { return mayHaveRenderHooks_; }

  // Lookups. Marked (destroyed) objects are skipped.
  // By name: roots of the loaded scenes and of the kept scene, then depth-first below them.
  static SceneObject* Find(std::string_view name);
  // By hierarchy path "root/child/grandchild" from the active scene's roots.
  static SceneObject* FindByPath(std::string_view path);
  static std::vector<SceneObject*> FindAllWithTag(std::string_view tag);

 private:
  friend class World;
  friend class Transform;
  SceneObject() = default;
  Component* Attach(std::unique_ptr<Component> c, const BehaviourHooks* hooks);
  bool CanAdd(std::type_index type, Component** existing) const;

  Transform* transform_ = nullptr;  // always components_[0]
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  std::uint32_t componentsRevision_ = 0;
  bool activeSelf_ = true;
  bool destroying_ = false;
  bool mayHaveRenderHooks_ = false;
};

// First active, enabled component of a type in all loaded scenes (kept scene included).
template <class T>
T* FindFirstOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindAllOfType(bool includeInactive = false);

// Every object of the loaded scenes, kept scene included, depth-first from the roots.
void ForEachSceneObject(const std::function<void(SceneObject*)>& fn, bool includeInactive = true);

// --- templates -----------------------------------------------------------------------------

template <class T>
T* SceneObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>);
  Component* existing = nullptr;
  if (!CanAdd(typeid(T), &existing)) return dynamic_cast<T*>(existing);
  const BehaviourHooks* hooks = nullptr;
  if constexpr (std::is_base_of_v<Behaviour, T>) hooks = detail::HooksOf<T>();
  return static_cast<T*>(Attach(std::make_unique<T>(), hooks));
}

template <class T>
T* SceneObject::GetComponent() const {
  for (const auto& c : components_) {
    if (c->IsMarkedForDestroy()) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (c->IsMarkedForDestroy()) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (IsMarkedForDestroy() || (!includeInactive && !activeInHierarchy())) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_->children()) {
    if (T* t = child->sceneObject()->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (IsMarkedForDestroy() || (!includeInactive && !activeInHierarchy())) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* child : transform_->children()) {
    for (T* t : child->sceneObject()->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  }
  return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    if (T* c = t->sceneObject()->GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* SceneObject::GetOrAddComponent() {
  if (T* t = GetComponent<T>()) return t;
  return AddComponent<T>();
}

template <class T>
T* FindFirstOfType(bool includeInactive) {
  T* found = nullptr;
  ForEachSceneObject(
      [&](SceneObject* o) {
        if (found || o->IsMarkedForDestroy()) return;
        if (!includeInactive && !o->activeInHierarchy()) return;
        for (const auto& c : o->components()) {
          if (c->IsMarkedForDestroy()) continue;
          T* t = dynamic_cast<T*>(c.get());
          if (!t) continue;
          if constexpr (std::is_base_of_v<Behaviour, T>) {
            if (!includeInactive && !t->enabled()) continue;
          }
          found = t;
          return;
        }
      },
      includeInactive);
  return found;
}

template <class T>
std::vector<T*> FindAllOfType(bool includeInactive) {
  std::vector<T*> out;
  ForEachSceneObject(
      [&](SceneObject* o) {
        if (o->IsMarkedForDestroy()) return;
        if (!includeInactive && !o->activeInHierarchy()) return;
        for (const auto& c : o->components()) {
          if (c->IsMarkedForDestroy()) continue;
          if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
      },
      includeInactive);
  return out;
}

}  // namespace engine
