// Private to core: the state of the running world and the lifecycle machinery.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/message.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

void MarkForDestroy(Object* o);

class World {
 public:
  static World* Current();  // null before Engine::Init and after Shutdown
  static World& Get();      // Init on demand (tests that never call Init)
  static void Install(std::unique_ptr<World> w);
  static std::unique_ptr<World> Uninstall();

  // Objects
  SceneObject* NewObject(std::string_view name, Scene* scene, bool ui);
  void AddRoot(Scene* scene, SceneObject* o);
  void RemoveRoot(SceneObject* o);
  void SetSceneRecursive(SceneObject* o, Scene* scene);

  // Raw edits for builders: no hooks, no activation changes.
  void LinkChild(Transform* parent, SceneObject* child);
  static void SetActiveRaw(SceneObject* o, bool active) { o->activeSelf_ = active; }
  static void SetEnabledRaw(Behaviour* b, bool enabled) { b->enabled_ = enabled; }
  static bool EnabledRaw(const Behaviour* b) { return b->enabled_; }
  static void SetHooks(Behaviour* b, const BehaviourHooks* hooks) { b->hooks_ = hooks; }
  static void MarkKept(Scene* s) { s->kept_ = true; }
  static void CopyPlacement(const Transform* src, Transform* dst);

  // Lifecycle
  void CreateBehaviour(Behaviour* b);
  void EnableBehaviour(Behaviour* b);
  void AddToLists(Behaviour* b);
  void DisableBehaviour(Behaviour* b);
  void ActivateTree(SceneObject* o);    // o just became active in the hierarchy
  void DeactivateTree(SceneObject* o);  // o just became inactive in the hierarchy
  void StopWork(Behaviour* b);          // its routines and delayed calls end
  void Retire(Behaviour* b);            // StopWork, then OnDestroy once if it was created
  bool HooksSuspended() const { return buildDepth > 0; }

  // Destruction
  void Mark(Object* o);
  void DestroyTree(SceneObject* root);
  void DestroyComponent(Component* c);
  void DiscardSilently(SceneObject* root);  // no hooks: for half-built documents
  void ProcessDestroyQueue();

  // Frame passes
  void RunStarts();
  void RunHookList(int list, const char* hookName);
  void FireCalls();
  void DeliverPosted();
  void RunPendingSceneLoads();
  void FinishSceneLoads();
  void Shutdown();

  // Scenes
  Scene* NewScene(std::string name);
  bool LoadSceneNow(std::string_view name, LoadSceneMode mode);
  void DropScene(Scene* scene);

  // Guarded hook call: a failure is logged as an error with the object's name.
  template <class F>
  void Guard(Object* o, const char* hook, F&& fn);

  struct Call {
    std::uint64_t id = 0;
    Behaviour* host = nullptr;
    std::string name;
    double due = 0;
    double interval = -1;  // < 0: once
    std::function<void()> fn;
    bool dead = false;
  };

  std::unordered_map<const SceneObject*, std::unique_ptr<SceneObject>> objects;
  std::vector<std::unique_ptr<Scene>> scenes;  // loaded scenes in load order
  std::unique_ptr<Scene> kept;
  Scene* active = nullptr;
  Scene* building = nullptr;  // scene a document is being built into
  int buildDepth = 0;

  // Per-frame lists (update, late update, fixed step) of started live behaviours in the order
  // they went live. A behaviour that leaves gets a hole, closed before the list's next pass.
  struct HookEntry {
    Behaviour* behaviour;  // null: a hole
    void (*call)(Behaviour*);
  };
  std::vector<HookEntry> lists[3];
  int holes[3] = {0, 0, 0};
  std::vector<Ref<Behaviour>> pendingStart;

  std::vector<Ref<Object>> destroyQueue;
  std::vector<std::weak_ptr<Object>> retiredAssets;  // handles end with the frame
  static void EndHandles(Object* o) { o->KillHandles(); }
  struct TimedDestroy {
    Ref<Object> object;
    double due;
  };
  std::vector<TimedDestroy> timedDestroy;

  RoutineScheduler routines;
  std::vector<Call> calls;
  std::uint64_t nextCallId = 1;

  struct Posted {
    std::string objectName, message, arg;
  };
  std::mutex postedMutex;
  std::vector<Posted> posted;

  std::vector<std::pair<int, SceneSource>> sceneSources;
  int nextSourceId = 1;
  std::vector<std::pair<int, Scenes::LoadedHandler>> loadedHandlers;
  int nextHandlerId = 1;
  std::vector<std::shared_ptr<SceneLoadOperation>> pendingLoads;    // to load this frame
  std::vector<std::shared_ptr<SceneLoadOperation>> finishingLoads;  // done at end of frame

  double fixedAccumulator = 0;
  bool quitRequested = false;
  bool shuttingDown = false;
};

void LogHookFailure(Object* o, const char* hook, const char* what);

template <class F>
void World::Guard(Object* o, const char* hook, F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    LogHookFailure(o, hook, e.what());
  } catch (...) {
    LogHookFailure(o, hook, "unknown failure");
  }
}

}  // namespace engine
