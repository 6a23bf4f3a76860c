/*
 * Loads, unloads and finds scenes; the scene list, active scene, sources, load queue and handlers
 * are all held by the World. A load builds the document into a detached scene with hooks off, and
 * only then drops the old scenes, activates the new objects and tells the handlers. LoadAsync
 * merely queues an operation: RunPendingSceneLoads carries it out, and FinishSceneLoads, which has
 * to follow, marks it done.
 */
#include "engine/core/scene.h"

#include <nlohmann/json.hpp>

#include "engine/core/document.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

std::vector<SceneObject*> Scene::GetRootObjects() const {
  std::vector<SceneObject*> out;
  for (SceneObject* o : roots_) {
    if (!o->IsMarkedForDestroy()) out.push_back(o);
  }
  return out;
}

Scene* World::NewScene(std::string name) {
  auto s = std::make_unique<Scene>();
  s->SetName(name);
  Scene* raw = s.get();
  scenes.push_back(std::move(s));
  return raw;
}

void World::DropScene(Scene* scene) {
  // The roots leave the scene first: removing them one by one would cost a scan each.
  std::vector<Ref<SceneObject>> roots;
  for (SceneObject* o : scene->roots_) roots.emplace_back(o);
  scene->roots_.clear();
  for (auto& r : roots) r->scene_ = scene;
  for (auto& r : roots) {
    // Destroying one tree may already have destroyed a later root, whose Ref is then empty.
    if (r) DestroyTree(r.get());
  }
  scene->loaded_ = false;
  for (auto it = scenes.begin(); it != scenes.end(); ++it) {
    if (it->get() == scene) {
      scenes.erase(it);
      break;
    }
  }
  // When the active scene is dropped, the first one left takes over, or none if the list is empty.
  if (active == scene) active = scenes.empty() ? nullptr : scenes.front().get();
}

bool World::LoadSceneNow(std::string_view name, LoadSceneMode mode) {
  std::optional<SceneDocument> doc;
  for (auto it = sceneSources.rbegin(); it != sceneSources.rend() && !doc; ++it) {
    doc = it->second(name);
  }
  if (!doc) {
    Log::Error("Scene \"" + std::string(name) + "\" cannot be loaded: there is no such scene");
    return false;
  }
  std::string docName = doc->documentName.empty() ? doc->name : doc->documentName;
  // With exceptions turned off, the parser reports malformed text as a discarded value instead of
  // throwing.
  nlohmann::json json = nlohmann::json::parse(doc->text, nullptr, false);
  if (json.is_discarded()) {
    Log::Error(docName + ": malformed JSON");
    return false;
  }
  // Build into a scene that is not yet loaded, so a bad document leaves everything as it was.
  auto fresh = std::make_unique<Scene>();
  fresh->SetName(doc->name.empty() ? std::string(name) : doc->name);
  BuildOptions options;
  options.scene = fresh.get();
  options.runHooks = false;
  std::vector<SceneObject*> roots;
  std::string error;
  if (!BuildDocument(json, docName, doc->resolveAsset, options, &roots, &error)) {
    Log::Error(error);
    return false;
  }
  if (mode == LoadSceneMode::Single) {
    // DropScene erases from scenes, so the loop needs its own list of pointers. The kept scene is
    // held apart from scenes, which is how its objects survive a Single load.
    std::vector<Scene*> old;
    for (auto& s : scenes) old.push_back(s.get());
    for (Scene* s : old) DropScene(s);
  }
  Scene* scene = fresh.get();
  scenes.push_back(std::move(fresh));
  if (mode == LoadSceneMode::Single || !active) active = scene;
  // Activating one root can run code that destroys another, so each is held by a Ref and tested
  // again before use.
  std::vector<Ref<SceneObject>> refs(roots.begin(), roots.end());
  for (auto& r : refs) {
    if (r && r->activeInHierarchy()) ActivateTree(r.get());
  }
  // Handlers run from a copy, so one may subscribe or unsubscribe others meanwhile. Such a change
  // counts from the next load: a handler removed during this loop is still called once.
  auto handlers = loadedHandlers;
  for (auto& entry : handlers) {
    auto& fn = entry.second;
    if (fn) Guard(scene, "Scene loaded", [&] { fn(scene, mode); });
  }
  return true;
}

void World::RunPendingSceneLoads() {
  // The queue is emptied before any load runs, so a load requested by code running in this batch
  // waits for the next call.
  auto batch = std::move(pendingLoads);
  pendingLoads.clear();
  for (auto& op : batch) {
    op->failed_ = !LoadSceneNow(op->name_, op->mode_);
    // Set on failure too, so that the operation still completes and the caller learns the result
    // from failed(). Progress reads 0 while queued, 0.9 from here and 1 after FinishSceneLoads.
    op->loaded_ = true;
    finishingLoads.push_back(op);
  }
}

void World::FinishSceneLoads() {
  for (auto& op : finishingLoads) op->done_ = true;
  finishingLoads.clear();
}

Scene* Scenes::Active() {
  return World::Get().active;
}

// Accepts only a scene in the loaded list, so null and the kept scene give false and leave the
// active scene as it was.
bool Scenes::SetActive(Scene* scene) {
  World& w = World::Get();
  for (auto& s : w.scenes) {
    if (s.get() == scene) {
      w.active = scene;
      return true;
    }
  }
  return false;
}

Scene* Scenes::Kept() {
  return World::Get().kept.get();
}

std::vector<Scene*> Scenes::Loaded() {
  std::vector<Scene*> out;
  for (auto& s : World::Get().scenes) out.push_back(s.get());
  return out;
}

Scene* Scenes::FindLoaded(std::string_view name) {
  for (auto& s : World::Get().scenes) {
    if (s->name() == name) return s.get();
  }
  return nullptr;
}

bool Scenes::Load(std::string_view name, LoadSceneMode mode) {
  return World::Get().LoadSceneNow(name, mode);
}

std::shared_ptr<SceneLoadOperation> Scenes::LoadAsync(std::string_view name, LoadSceneMode mode) {
  auto op = std::make_shared<SceneLoadOperation>(std::string(name), mode);
  World::Get().pendingLoads.push_back(op);
  return op;
}

bool Scenes::Unload(Scene* scene) {
  World& w = World::Get();
  if (!scene || scene == w.active || scene == w.kept.get()) return false;
  // The pointer is looked up before use, so a scene that is not in the list is refused without
  // being dereferenced.
  for (auto& s : w.scenes) {
    if (s.get() == scene) {
      w.DropScene(scene);
      return true;
    }
  }
  return false;
}

// Asks the sources for the document itself, so it can cost as much as fetching it. True does not
// mean that the text parses or builds.
bool Scenes::Exists(std::string_view name) {
  World& w = World::Get();
  for (auto it = w.sceneSources.rbegin(); it != w.sceneSources.rend(); ++it) {
    if (it->second(name)) return true;
  }
  return false;
}

// The id comes from a counter rather than the position, so it stays right when other sources are
// removed.
int Scenes::AddSource(SceneSource source) {
  World& w = World::Get();
  int id = w.nextSourceId++;
  w.sceneSources.emplace_back(id, std::move(source));
  return id;
}

void Scenes::RemoveSource(int id) {
  std::erase_if(World::Get().sceneSources, [id](const auto& p) { return p.first == id; });
}

int Scenes::SubscribeLoaded(LoadedHandler fn) {
  World& w = World::Get();
  int id = w.nextHandlerId++;
  w.loadedHandlers.emplace_back(id, std::move(fn));
  return id;
}

void Scenes::UnsubscribeLoaded(int id) {
  std::erase_if(World::Get().loadedHandlers, [id](const auto& p) { return p.first == id; });
}

}  // namespace engine
