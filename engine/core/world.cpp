/*
 * Owns the scene objects and takes their behaviours through creation, enabling, start, per-frame
 * calls and destruction. Enabling queues a behaviour for RunStarts, which puts it in the per-frame
 * lists that RunHookList walks; disabling only blanks its entries there. Queued destruction is
 * carried out in ProcessDestroyQueue, which runs the disable and destroy hooks before freeing
 * anything. Hooks can create, move or destroy objects at any point, so state flags are set before
 * a hook is called, handles are checked again after it, and growing lists are walked by index.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {
World* g_world = nullptr;
}

void LogHookFailure(Object* o, const char* hook, const char* what) {
  std::string name;
  if (auto* c = dynamic_cast<Component*>(o); c && c->sceneObject()) {
    name = c->sceneObject()->name();
  } else if (o) {
    name = o->name();
  }
  Log::Write(LogLevel::Error, std::string(hook) + " failed on \"" + name + "\": " + what, name);
}

World* World::Current() {
  return g_world;
}

World& World::Get() {
  if (!g_world) Engine::Init();
  return *g_world;
}

// Ownership passes to the raw global here, and Uninstall hands it back.
void World::Install(std::unique_ptr<World> w) {
  g_world = w.release();
}
std::unique_ptr<World> World::Uninstall() {
  std::unique_ptr<World> w(g_world);
  g_world = nullptr;
  return w;
}

// --- objects -------------------------------------------------------------------------------

SceneObject* World::NewObject(std::string_view name, Scene* scene, bool ui) {
  std::unique_ptr<SceneObject> owned(new SceneObject());
  SceneObject* o = owned.get();
  o->SetName(name);
  std::unique_ptr<Transform> t =
      ui ? std::make_unique<UiTransform>() : std::make_unique<Transform>();
  t->SetName(name);
  t->owner_ = o;
  t->transform_ = t.get();
  // typeid on a reference gives the dynamic type, so a UI transform gets its own description.
  const Transform& made = *t;
  t->type_ = Types::Find(std::type_index(typeid(made)));
  o->transform_ = t.get();
  // The transform is the first component, and transform_ is a plain pointer to it.
  o->components_.push_back(std::move(t));
  objects.emplace(o, std::move(owned));
  // An explicit scene wins, then the one being built, then the active one.
  if (!scene) scene = building ? building : active;
  AddRoot(scene, o);
  return o;
}

void World::AddRoot(Scene* scene, SceneObject* o) {
  o->scene_ = scene;
  if (scene) scene->roots_.push_back(o);
}

void World::RemoveRoot(SceneObject* o) {
  if (!o->scene_) return;
  auto& roots = o->scene_->roots_;
  auto it = std::find(roots.begin(), roots.end(), o);
  if (it != roots.end()) roots.erase(it);
}

// A lighter SetParent: it keeps the local values and runs no hooks. The child must be a root,
// since it is removed only from a root list and not from a former parent's children.
void World::LinkChild(Transform* parent, SceneObject* child) {
  RemoveRoot(child);
  Transform* t = child->transform_;
  t->parent_ = parent;
  parent->children_.push_back(t);
  SetSceneRecursive(child, parent->sceneObject()->scene_);
  t->Invalidate();
  t->Reparented(false);
}

void World::CopyPlacement(const Transform* src, Transform* dst) {
  dst->localPosition_ = src->localPosition_;
  dst->localRotation_ = src->localRotation_;
  dst->localScale_ = src->localScale_;
  dst->Invalidate();
}

void World::SetSceneRecursive(SceneObject* o, Scene* scene) {
  o->scene_ = scene;
  for (Transform* c : o->transform_->children()) SetSceneRecursive(c->sceneObject(), scene);
}

// --- lifecycle -----------------------------------------------------------------------------

void World::CreateBehaviour(Behaviour* b) {
  if (b->created_) return;
  // Set before the hook, so activating the object from inside OnCreate cannot create it twice.
  b->created_ = true;
  Ref<Behaviour> ref(b);
  Guard(b, "OnCreate", [&] { b->OnCreate(); });
  if (!ref.usable()) return;
  // Everything is tested again because OnCreate may have disabled the behaviour, enabled it
  // already or deactivated its object.
  if (b->enabled_ && !b->live_ && b->sceneObject()->activeInHierarchy()) EnableBehaviour(b);
}

void World::EnableBehaviour(Behaviour* b) {
  if (b->live_) return;
  b->live_ = true;
  // Per-frame lists hold only started behaviours, so the frame needs no start test.
  if (b->started_) AddToLists(b);
  // startPending_ prevents a second queue entry when a behaviour is disabled and enabled again
  // before its start.
  if (!b->started_ && !b->startPending_) {
    b->startPending_ = true;
    pendingStart.emplace_back(b);
  }
  Guard(b, "OnEnable", [&] { b->OnEnable(); });
}

void World::AddToLists(Behaviour* b) {
  for (int i = 0; i < 3; ++i) {
    // Bit i of the hook mask stands for lists[i]. A non-negative index means it is already listed,
    // so a repeated call adds nothing.
    if ((b->hooks_->bits & (1 << i)) && b->listIndex_[i] < 0) {
      b->listIndex_[i] = static_cast<std::int32_t>(lists[i].size());
      lists[i].push_back({b, b->hooks_->call[i]});
    }
  }
}

void World::DisableBehaviour(Behaviour* b) {
  if (!b->live_) return;
  b->live_ = false;
  for (int i = 0; i < 3; ++i) {
    if (b->listIndex_[i] >= 0) {
      // Blanked, not erased: a pass may be walking the list, and erasing would shift the positions
      // other behaviours store in listIndex_. RunHookList squeezes the holes out later.
      lists[i][b->listIndex_[i]].behaviour = nullptr;
      b->listIndex_[i] = -1;
      ++holes[i];
    }
  }
  Guard(b, "OnDisable", [&] { b->OnDisable(); });
}

void World::ActivateTree(SceneObject* o) {
  if (!o->activeInHierarchy() || o->destroying_) return;
  Ref<SceneObject> ref(o);
  for (std::size_t i = 0; i < o->components_.size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(o->components_[i].get());
    if (!b || b->IsMarkedForDestroy()) continue;
    if (!b->created_) {
      CreateBehaviour(b);
    } else if (b->enabled_) {
      EnableBehaviour(b);
    }
    // The hook may have destroyed or deactivated the object, and then the rest of its tree must
    // not be activated.
    if (!ref || !o->activeInHierarchy()) return;
  }
  // A copy, because hooks may add or move children during the loop.
  std::vector<Transform*> children = o->transform_->children();
  for (Transform* c : children) {
    Ref<Transform> cref(c);
    if (cref && c->sceneObject()->activeSelf_) ActivateTree(c->sceneObject());
    if (!ref || !o->activeInHierarchy()) return;
  }
}

void World::DeactivateTree(SceneObject* o) {
  Ref<SceneObject> ref(o);
  for (std::size_t i = 0; i < o->components_.size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(o->components_[i].get());
    if (!b) continue;
    // Done for disabled behaviours too, as they can still have routines or delayed calls waiting.
    StopWork(b);
    if (b->live_) DisableBehaviour(b);
    if (!ref) return;
  }
  std::vector<Transform*> children = o->transform_->children();
  for (Transform* c : children) {
    Ref<Transform> cref(c);
    if (cref && c->sceneObject()->activeSelf_) DeactivateTree(c->sceneObject());
    if (!ref) return;
  }
}

void World::StopWork(Behaviour* b) {
  routines.StopAll(b);
  for (auto& call : calls) {
    // Only flagged, since FireCalls may be in the middle of this list; it erases dead entries
    // after its loop.
    if (call.host == b) call.dead = true;
  }
}

// --- destruction ---------------------------------------------------------------------------

void World::Retire(Behaviour* b) {
  StopWork(b);
  // A behaviour that never got OnCreate gets no OnDestroy, and destroyed_ keeps the hook from
  // running twice.
  if (b->created_ && !b->destroyed_) {
    b->destroyed_ = true;
    Guard(b, "OnDestroy", [&] { b->OnDestroy(); });
  }
}

void MarkForDestroy(Object* o) {
  o->marked_ = true;
}

// Flags the object, its components and everything below it ahead of the actual destruction, so
// lookups such as Transform::Find can skip them.
void World::Mark(Object* o) {
  MarkForDestroy(o);
  if (auto* so = dynamic_cast<SceneObject*>(o)) {
    for (auto& c : so->components_) MarkForDestroy(c.get());
    for (Transform* child : so->transform_->children()) Mark(child->sceneObject());
  }
}

namespace {
// Parents come before children: R with children A and B, and A1 under A, gives R, A, A1, B. Walked
// backwards it frees B, A1, A, R.
void Preorder(SceneObject* o, std::vector<SceneObject*>& out) {
  out.push_back(o);
  for (Transform* c : o->transform()->children()) Preorder(c->sceneObject(), out);
}
}  // namespace

void World::DestroyTree(SceneObject* root) {
  // A hook that destroys the same object again ends here, as the outer call is already at work.
  if (root->destroying_) return;
  std::vector<SceneObject*> tree;
  Preorder(root, tree);
  std::vector<Ref<SceneObject>> refs;
  for (SceneObject* o : tree) {
    o->destroying_ = true;
    Mark(o);
    refs.emplace_back(o);
  }
  // Every enabled behaviour is disabled, then every created one destroyed, parents first.
  for (auto& r : refs) {
    if (!r) continue;
    for (std::size_t i = 0; i < r->components_.size(); ++i) {
      auto* b = dynamic_cast<Behaviour*>(r->components_[i].get());
      if (b && b->live_) DisableBehaviour(b);
      if (!r) break;
    }
  }
  for (auto& r : refs) {
    if (!r) continue;
    for (std::size_t i = 0; i < r->components_.size(); ++i) {
      if (auto* b = dynamic_cast<Behaviour*>(r->components_[i].get())) Retire(b);
      if (!r) break;
    }
  }
  // If the root is gone after the hooks, there is nothing left here to unlink.
  if (!refs.front()) return;
  Transform* t = root->transform_;
  if (t->parent_) {
    t->Detach();
  } else {
    RemoveRoot(root);
  }
  // Children first; a child added by a destruction hook is destroyed with its hooks too.
  for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
    SceneObject* o = it->get();
    if (!o) continue;
    // Children of this tree are gone already and detached themselves; what is left was added
    // by a destruction hook or belongs to another destruction under way.
    std::vector<Transform*> left = o->transform_->children_;
    for (Transform* c : left) {
      if (c->sceneObject()->destroying_) {
        c->Detach();
      } else {
        DestroyTree(c->sceneObject());
      }
    }
    o->transform_->children_.clear();
    if (o->transform_->parent_) o->transform_->Detach();
    // The map owns the object, so this frees it and its components; it has to be unlinked from its
    // parent by then.
    objects.erase(o);
  }
}

void World::DestroyComponent(Component* c) {
  SceneObject* o = c->sceneObject();
  // An object being destroyed frees its components itself; erasing one here would disturb those
  // loops.
  if (!o || o->destroying_) return;
  if (c == o->transform_) {
    Log::Error("A transform cannot be destroyed on its own; destroy its object instead", o);
    return;
  }
  Ref<Component> ref(c);
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    if (b->live_) DisableBehaviour(b);
    // Either hook may already have removed the component, after which c must not be touched.
    if (!ref) return;
    Retire(b);
    if (!ref) return;
  }
  auto& comps = o->components_;
  for (auto it = comps.begin(); it != comps.end(); ++it) {
    if (it->get() == c) {
      comps.erase(it);
      ++o->componentsRevision_;
      return;
    }
  }
}

// Frees a tree without running any hook. Pending work is still stopped, because delayed calls hold
// plain pointers to their hosts.
void World::DiscardSilently(SceneObject* root) {
  std::vector<SceneObject*> tree;
  Preorder(root, tree);
  if (root->transform_->parent_) {
    root->transform_->Detach();
  } else {
    RemoveRoot(root);
  }
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    SceneObject* o = *it;
    for (auto& c : o->components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) StopWork(b);
    }
    o->transform_->children_.clear();
    objects.erase(o);
  }
}

void World::ProcessDestroyQueue() {
  double now = Time::Now();
  for (std::size_t i = 0; i < timedDestroy.size();) {
    if (now >= timedDestroy[i].due) {
      if (Object* o = timedDestroy[i].object.get()) {
        Mark(o);
        destroyQueue.emplace_back(o);
      }
      // The next entry slides into slot i, so i advances only when nothing was erased.
      timedDestroy.erase(timedDestroy.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // The size is read anew each round, so whatever hooks add to the queue is destroyed in this same
  // pass.
  for (std::size_t i = 0; i < destroyQueue.size(); ++i) {
    Object* o = destroyQueue[i].get();
    if (!o) continue;
    if (auto* so = dynamic_cast<SceneObject*>(o)) {
      DestroyTree(so);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
      DestroyComponent(c);
    }
  }
  destroyQueue.clear();
  for (const std::weak_ptr<Object>& a : retiredAssets) {
    if (auto asset = a.lock()) EndHandles(asset.get());
  }
  retiredAssets.clear();
}

// --- frame passes --------------------------------------------------------------------------

void World::RunStarts() {
  // Behaviours enabled by an OnStart are appended and started in this pass too.
  for (std::size_t i = 0; i < pendingStart.size(); ++i) {
    Behaviour* b = pendingStart[i].get();
    if (!b) continue;
    b->startPending_ = false;
    // One disabled before its start is dropped here; with startPending_ cleared, enabling it again
    // queues it anew.
    if (!b->live_ || b->started_ || b->IsMarkedForDestroy()) continue;
    b->started_ = true;
    Ref<Behaviour> ref(b);
    Guard(b, "OnStart", [&] { b->OnStart(); });
    // OnStart may have toggled the behaviour, which lists it already; the index test in AddToLists
    // avoids a duplicate.
    if (ref && b->live_) AddToLists(b);
  }
  pendingStart.clear();
}

void World::RunHookList(int list, const char* hookName) {
  auto& l = lists[list];
  // Compacts only when holes outnumber a quarter of the list plus 8: a list of 100 waits for 34.
  // The order of calls is kept, and listIndex_ is rewritten to match.
  if (holes[list] > static_cast<int>(l.size() / 4) + 8) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < l.size(); ++r) {
      if (Behaviour* b = l[r].behaviour) {
        b->listIndex_[list] = static_cast<std::int32_t>(w);
        l[w++] = l[r];
      }
    }
    l.resize(w);
    holes[list] = 0;
  }
  // Behaviours that go live during the pass were appended: their first call is next frame.
  const std::size_t n = l.size();
  for (std::size_t i = 0; i < n; ++i) {
    const HookEntry e = l[i];  // a hook may grow the list
    if (!e.behaviour) continue;
    // Caught per entry, so one failing behaviour does not cost the others their call.
    try {
      e.call(e.behaviour);
    } catch (const std::exception& ex) {
      LogHookFailure(e.behaviour, hookName, ex.what());
    } catch (...) {
      LogHookFailure(e.behaviour, hookName, "unknown failure");
    }
  }
}

void World::FireCalls() {
  double now = Time::Now();
  // Calls added while these run wait for the next pass.
  const std::size_t n = calls.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (calls[i].dead || now < calls[i].due) continue;
    Behaviour* host = calls[i].host;
    std::function<void()> fn = calls[i].fn;  // the list may grow while it runs
    // A negative interval means a single call; zero repeats on every pass.
    if (calls[i].interval < 0) {
      calls[i].dead = true;
    } else {
      calls[i].due += std::max(calls[i].interval, 0.0);
      // Missed repeats are dropped, not made up in a burst. With interval 1 and due 5, running at
      // 5.2 sets 6; running at 8.5 would also give 6, already past, so it becomes 9.5.
      if (calls[i].due <= now && calls[i].interval > 0) calls[i].due = now + calls[i].interval;
    }
    Guard(host, "Delayed call", [&] { fn(); });
  }
  calls.erase(std::remove_if(calls.begin(), calls.end(), [](const Call& c) { return c.dead; }),
              calls.end());
}

void World::DeliverPosted() {
  std::vector<Posted> batch;
  {
    std::lock_guard<std::mutex> lock(postedMutex);
    // Swapped out so the lock is not held during delivery: a handler may post again without
    // deadlock, and that message waits for the next delivery.
    batch.swap(posted);
  }
  for (auto& p : batch) {
    SceneObject* target = SceneObject::Find(p.objectName);
    if (!target) {
      Log::Warning("Message \"" + p.message + "\" dropped: no object named \"" + p.objectName +
                   "\"");
      continue;
    }
    Send(target, p.message, MessageArg(p.arg));
  }
}

void World::Shutdown() {
  shuttingDown = true;
  // Handles are collected first because OnQuit may create or destroy objects, which would disturb
  // a walk over them.
  std::vector<Ref<Behaviour>> all;
  ForEachSceneObject([&](SceneObject* o) {
    for (auto& c : o->components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->created_) all.emplace_back(b);
    }
  });
  for (auto& r : all) {
    if (Behaviour* b = r.get()) Guard(b, "OnQuit", [&] { b->OnQuit(); });
  }
  std::vector<Ref<SceneObject>> roots;
  for (auto& s : scenes) {
    for (SceneObject* o : s->roots_) roots.emplace_back(o);
    s->roots_.clear();
  }
  if (kept) {
    for (SceneObject* o : kept->roots_) roots.emplace_back(o);
    kept->roots_.clear();
  }
  for (auto& r : roots) {
    if (SceneObject* o = r.get()) DestroyTree(o);
  }
  // Objects created by destruction hooks go too, without a second round of hooks.
  while (!objects.empty()) {
    SceneObject* o = objects.begin()->second.get();
    while (o->transform_->parent_) o = o->transform_->parent_->sceneObject();
    DestroyTree(o);
  }
  routines.Clear();
  calls.clear();
}

}  // namespace engine
