/*
 * Switches scene objects on and off, moves them to the kept scene, gives them components and finds
 * them by name, path or tag. AddComponent asks CanAdd, creates the component through the type
 * registry and passes it to Attach, which sets its links, adds the types it requires and starts a
 * behaviour if hooks may run. Name and tag searches go through the loaded scenes first and the
 * kept scene last, while FindByPath looks in the active scene alone.
 */
#include "engine/core/scene_object.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace engine {

SceneObject* SceneObject::Create(std::string_view name, Scene* scene) {
  return World::Get().NewObject(name, scene, false);
}

SceneObject* SceneObject::CreateUi(std::string_view name, Scene* scene) {
  return World::Get().NewObject(name, scene, true);
}

bool SceneObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent_) {
    if (!t->sceneObject()->activeSelf_) return false;
  }
  return true;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Hooks depend on the effective state, not the object's own flag. Switching on a child of an
  // inactive parent changes activeSelf_ but leaves was and now both false, so nothing is
  // activated.
  bool was = activeInHierarchy();
  activeSelf_ = active;
  bool now = activeInHierarchy();
  if (was == now || destroying_) return;
  World& w = World::Get();
  if (w.HooksSuspended()) return;
  if (now) {
    w.ActivateTree(this);
  } else {
    w.DeactivateTree(this);
  }
}

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error("A layer is 0 to 31", this);
    return;
  }
  layer_ = layer;
}

void SceneObject::KeepAcrossLoads() {
  World& w = World::Get();
  // A scene lists only roots, so the whole tree moves: calling this on a child also keeps its
  // parent and siblings.
  SceneObject* root = this;
  while (root->transform_->parent_) root = root->transform_->parent_->sceneObject();
  if (root->scene_ == w.kept.get()) return;
  w.RemoveRoot(root);
  w.AddRoot(w.kept.get(), root);
  w.SetSceneRecursive(root, w.kept.get());
}

// Refuses in two ways: with *existing set, the object already has what was asked for and the
// caller returns that; with *existing untouched, it is an error. The caller must therefore set it
// to null first.
bool SceneObject::CanAdd(std::type_index type, Component** existing) const {
  if (destroying_) {
    Log::Error("A component cannot be added to an object being destroyed", this);
    return false;
  }
  if (type == std::type_index(typeid(Transform)) || type == std::type_index(typeid(UiTransform))) {
    *existing = transform_;
    return false;
  }
  const TypeDesc* d = Types::Find(type);
  if (d && d->unique) {
    for (const auto& c : components_) {
      // A derived type counts as well, so asking for a unique type can return an attached
      // component of a type derived from it.
      if (!c->IsMarkedForDestroy() && c->type() && c->type()->IsA(d)) {
        *existing = c.get();
        return false;
      }
    }
  }
  return true;
}

// Takes ownership of the component. Its owner, transform and type are set before anything else is
// added or any hook can run.
Component* SceneObject::Attach(std::unique_ptr<Component> c, const BehaviourHooks* hooks) {
  Component* raw = c.get();
  raw->owner_ = this;
  raw->transform_ = transform_;
  raw->type_ = Types::Find(std::type_index(typeid(*raw)));
  if (raw->name().empty()) raw->SetName(name());
  if (const TypeDesc* d = raw->type_) {
    // Requirements of base types count too. Missing ones are added before this component is
    // stored, so they stand earlier in components_ and, on an active object, are created earlier.
    for (const TypeDesc* t = d; t; t = t->base) {
      for (const auto& req : t->requires_) {
        const TypeDesc* rd = Types::Find(req);
        bool have = false;
        for (const auto& other : components_) {
          if (other->type() && rd && other->type()->IsA(rd)) have = true;
        }
        if (!have) AddComponent(req);
      }
    }
  }
  auto* b = dynamic_cast<Behaviour*>(raw);
  if (b) {
    // Entry points made for another type would call the wrong override: dispatch virtually.
    if (!hooks || !hooks->type || *hooks->type != typeid(*b)) hooks = &kVirtualHooks;
    if (hooks->bits & kHookRender) mayHaveRenderHooks_ = true;
    World::SetHooks(b, hooks);
  }
  components_.push_back(std::move(c));
  // PhysicsReceivers compares this number, so its next dispatch scans the components again.
  ++componentsRevision_;
  if (b) {
    World& w = World::Get();
    // Comes after the component is stored, so code run by CreateBehaviour can already find it on
    // the object. While hooks are suspended or the object is inactive, the behaviour is attached
    // but not created here.
    if (!w.HooksSuspended() && activeInHierarchy()) w.CreateBehaviour(b);
  }
  return raw;
}

Component* SceneObject::AddComponent(std::type_index type) {
  const TypeDesc* d = Types::Find(type);
  if (!d || d->kind != TypeKind::Component || !d->create) {
    Log::Error(std::string("No component type can be created for ") + type.name(), this);
    return nullptr;
  }
  Component* existing = nullptr;
  if (!CanAdd(type, &existing)) return existing;
  std::unique_ptr<Object> obj = d->create();
  auto* c = dynamic_cast<Component*>(obj.get());
  if (!c) return nullptr;
  // Ownership passes from the Object pointer to a Component pointer. Releasing only after the cast
  // has succeeded means a failed cast still frees the object.
  obj.release();
  return Attach(std::unique_ptr<Component>(c), d->hooks);
}

Component* SceneObject::AddComponent(std::string_view typeName) {
  const TypeDesc* d = Types::Find(typeName);
  if (!d || d->kind != TypeKind::Component) {
    Log::Error("Unknown component type \"" + std::string(typeName) + "\"", this);
    return nullptr;
  }
  return AddComponent(d->type);
}

// Returns the first match in the order of attachment; a component of a derived type matches too.
Component* SceneObject::GetComponent(std::string_view typeName) const {
  const TypeDesc* d = Types::Find(typeName);
  if (!d) return nullptr;
  for (const auto& c : components_) {
    if (!c->IsMarkedForDestroy() && c->type() && c->type()->IsA(d)) return c.get();
  }
  return nullptr;
}

namespace {

// Goes depth first: everything below one child is searched before the next sibling. An object
// marked for destruction hides its whole subtree.
SceneObject* FindBelow(SceneObject* o, std::string_view name) {
  for (Transform* c : o->transform()->children()) {
    SceneObject* so = c->sceneObject();
    if (so->IsMarkedForDestroy()) continue;
    if (so->name() == name) return so;
    if (SceneObject* f = FindBelow(so, name)) return f;
  }
  return nullptr;
}

std::vector<Scene*> SearchOrder() {
  std::vector<Scene*> order;
  // Current can give null, in which case the order is empty and the searches built on it find
  // nothing.
  World* w = World::Current();
  if (!w) return order;
  for (auto& s : w->scenes) order.push_back(s.get());
  if (w->kept) order.push_back(w->kept.get());
  return order;
}

void Walk(SceneObject* o, const std::function<void(SceneObject*)>& fn, bool includeInactive) {
  // An inactive object cuts off everything below it, even children whose own flag is on.
  if (!includeInactive && !o->activeSelf()) return;
  fn(o);
  // Copied because fn may change child lists during the walk. The copy is taken after fn(o), so
  // children that fn adds to o are visited too.
  std::vector<Transform*> children = o->transform()->children();
  for (Transform* c : children) Walk(c->sceneObject(), fn, includeInactive);
}

}  // namespace

// Roots of all scenes are tried before anything nested, so a root in the last scene wins over a
// deeper object of the same name in the first.
SceneObject* SceneObject::Find(std::string_view name) {
  auto order = SearchOrder();
  for (Scene* s : order) {
    for (SceneObject* r : s->roots()) {
      if (!r->IsMarkedForDestroy() && r->name() == name) return r;
    }
  }
  for (Scene* s : order) {
    for (SceneObject* r : s->roots()) {
      if (r->IsMarkedForDestroy()) continue;
      if (SceneObject* f = FindBelow(r, name)) return f;
    }
  }
  return nullptr;
}

SceneObject* SceneObject::FindByPath(std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  Scene* s = Scenes::Active();
  if (!s || path.empty()) return nullptr;
  // For "/Level/Door/Handle" the leading slash is already gone, so first is "Level" and rest is
  // "Door/Handle". For "Level" or "Level/" the rest is empty and the root itself is the result.
  std::string_view first = path.substr(0, path.find('/'));
  std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : "";
  for (SceneObject* r : s->roots()) {
    if (r->IsMarkedForDestroy() || r->name() != first) continue;
    if (rest.empty()) return r;
    // If the rest is not found below this root, the loop goes on, since another root may have the
    // same name.
    if (Transform* t = r->transform()->Find(rest)) return t->sceneObject();
  }
  return nullptr;
}

std::vector<SceneObject*> SceneObject::FindAllWithTag(std::string_view tag) {
  std::vector<SceneObject*> out;
  ForEachSceneObject(
      [&](SceneObject* o) {
        if (!o->IsMarkedForDestroy() && o->activeInHierarchy() && o->tag() == tag) out.push_back(o);
      },
      false);
  return out;
}

void ForEachSceneObject(const std::function<void(SceneObject*)>& fn, bool includeInactive) {
  for (Scene* s : SearchOrder()) {
    // Copied because fn may add or remove roots while the scene is being walked.
    std::vector<SceneObject*> roots = s->roots();
    for (SceneObject* r : roots) Walk(r, fn, includeInactive);
  }
}

}  // namespace engine
