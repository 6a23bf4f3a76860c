/*
 * Drives the engine frame by frame and controls the life of the world it works on. Init installs a
 * fresh world, Tick takes it through a fixed sequence of steps, and Shutdown tears it down; Tick
 * and Destroy reach it through World::Get, so they belong between those two. Destroy leaves
 * removal to the end of a Tick, while DestroyNow acts at once. Application settings live outside
 * the world, so they survive a restart until StaticReset::RunAll restores their defaults.
 */
#include "engine/core/engine.h"

#include <map>

#include "engine/core/asset.h"
#include "engine/core/frame_hooks.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Caps the accumulator, leftovers from earlier frames included. With a 0.02 step, a delta of 1
// second leaves 0.34 and runs 17 steps; the rest is dropped, so one slow frame cannot load the
// next with ever more steps.
constexpr double kMaxFixedCatchUp = 0.34;  // seconds of physics steps one frame may run

struct AppState {
  int targetFrameRate = 60;
  bool debugBuild = false;
  int systemLanguage = 10;  // English
  std::string version = "1.0.0";
  std::string identifier = "com.mossbay.app";
};

AppState& App() {
  static AppState a;
  return a;
}

void RegisterCoreTypes() {
  Types::Register<Component>("Component");
  Types::Register<Behaviour>("Behaviour").Base<Component>();
  Types::Register<Transform>("Transform").Base<Component>();
  Types::Register<UiTransform>("UiTransform").Base<Transform>();
  Types::Register<TextAsset>("TextAsset");
}

}  // namespace

void Engine::Init() {
  // A second Init ends the running world first, so its objects and the shutdown hooks get their
  // turn before the new world is installed.
  if (World::Current()) Shutdown();
  Log::BindMainThread();
  RegisterCoreTypes();
  Time::Reset();
  auto w = std::make_unique<World>();
  w->kept = std::make_unique<Scene>();
  w->kept->SetName("KeptAcrossLoads");
  World::MarkKept(w->kept.get());
  World::Install(std::move(w));
  World& world = World::Get();
  world.active = world.NewScene("Untitled");
}

bool Engine::IsRunning() { return World::Current() != nullptr; }

void Engine::Tick(float unscaledDelta) {
  World& w = World::Get();
  // 1. time
  Time::BeginFrame(unscaledDelta);
  FrameHooks::Run(FramePhase::BeginFrame);
  w.RunPendingSceneLoads();
  // 2. device messages, input, UI events
  Log::DeliverPending();
  w.DeliverPosted();
  FrameHooks::Run(FramePhase::Input);
  // 3. starts
  w.RunStarts();
  // 4. fixed steps
  w.fixedAccumulator = std::min(w.fixedAccumulator + Time::DeltaTime(), kMaxFixedCatchUp);
  const double step = Time::FixedDeltaTime();
  // The tolerance absorbs rounding: 0.0599999999999 with a 0.02 step still runs three steps
  // instead of leaving the third to the next frame. What remains carries over.
  while (w.fixedAccumulator + 1e-9 >= step) {
    w.fixedAccumulator -= step;
    Time::BeginFixedStep();
    w.routines.OnFixedStep();
    w.RunHookList(2, "OnFixedStep");
    FrameHooks::Run(FramePhase::FixedStep);
    w.routines.Run(RoutineScheduler::Pass::FixedStep);
  }
  // 5. updates, routines, delayed calls
  w.RunHookList(0, "OnUpdate");
  w.routines.Run(RoutineScheduler::Pass::Update);
  w.FireCalls();
  // 6. tweens and animation
  FrameHooks::Run(FramePhase::AfterUpdate);
  // 7. late updates
  w.RunHookList(1, "OnLateUpdate");
  // 8. rendering
  FrameHooks::Run(FramePhase::Render);
  // 9. end of frame
  w.FinishSceneLoads();
  w.routines.Run(RoutineScheduler::Pass::EndOfFrame);
  FrameHooks::Run(FramePhase::EndOfFrame);
  // Removal comes after the end-of-frame routines and hooks, so handles to objects queued during
  // this frame can still resolve there.
  w.ProcessDestroyQueue();
  Log::DeliverPending();
}

void Engine::Shutdown() {
  World* w = World::Current();
  if (!w) return;
  w->Shutdown();
  // The world is still installed here, so shutdown hooks can use it; Uninstall has to stay last.
  FrameHooks::Run(FramePhase::Shutdown);
  World::Uninstall();
}

// Sets a flag in the world and nothing more. Tick itself does not test it, so whoever drives the
// frames has to poll QuitRequested.
void Engine::RequestQuit() { World::Get().quitRequested = true; }
bool Engine::QuitRequested() { return World::Current() && World::Current()->quitRequested; }

namespace {
// Collects handles first and calls afterwards, because a handler may create or destroy objects and
// change the lists being walked. Behaviours inactive or disabled at collection are left out; one
// destroyed by an earlier handler is skipped.
void ForEachCreatedBehaviour(const std::function<void(Behaviour*)>& fn) {
  std::vector<Ref<Behaviour>> all;
  ForEachSceneObject([&](SceneObject* o) {
    for (auto& c : o->components()) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->IsActiveAndEnabled())
        all.emplace_back(b);
    }
  });
  for (auto& r : all) {
    if (Behaviour* b = r.get()) fn(b);
  }
}
}  // namespace

void Engine::SetPaused(bool paused) {
  World& w = World::Get();
  ForEachCreatedBehaviour([&](Behaviour* b) { w.Guard(b, "OnPause", [&] { b->OnPause(paused); }); });
  if (paused) FrameHooks::Run(FramePhase::Pause);
}

void Engine::SetFocus(bool focused) {
  World& w = World::Get();
  ForEachCreatedBehaviour(
      [&](Behaviour* b) { w.Guard(b, "OnFocus", [&] { b->OnFocus(focused); }); });
}

void Destroy(Object* object, float seconds) {
  if (!object) return;
  World& w = World::Get();
  if (!dynamic_cast<SceneObject*>(object) && !dynamic_cast<Component*>(object)) {
    return;  // assets are owned by whoever loaded them
  }
  if (seconds > 0) {
    // A delayed request is not marked yet, so lookups still find the object until it is due. With
    // Now at 10, a delay of 2 records 12.
    w.timedDestroy.push_back({Ref<Object>(object), Time::Now() + seconds});
    return;
  }
  if (auto* c = dynamic_cast<Component*>(object); c && c == c->sceneObject()->transform()) {
    Log::Error("A transform cannot be destroyed on its own; destroy its object instead", object);
    return;
  }
  w.Mark(object);
  w.destroyQueue.emplace_back(object);
}

void DestroyNow(Object* object) {
  if (!object) return;
  World& w = World::Get();
  if (auto* so = dynamic_cast<SceneObject*>(object)) {
    w.DestroyTree(so);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    MarkForDestroy(c);
    w.DestroyComponent(c);
  }
}

void DestroyAsset(const std::shared_ptr<Object>& asset) {
  if (!asset) return;
  MarkForDestroy(asset.get());
  if (Engine::IsRunning()) {
    // The list shares ownership, which keeps the asset's memory valid until the world lets go of
    // it, even if the caller drops its pointer right away.
    World::Get().retiredAssets.push_back(asset);
  } else {
    World::EndHandles(asset.get());
  }
}

int Application::TargetFrameRate() { return App().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { App().targetFrameRate = fps; }
bool Application::IsPlaying() { return Engine::IsRunning(); }
bool Application::IsDebugBuild() { return App().debugBuild; }
void Application::SetDebugBuild(bool debug) { App().debugBuild = debug; }
int Application::SystemLanguage() { return App().systemLanguage; }
void Application::SetSystemLanguage(int language) { App().systemLanguage = language; }
std::string Application::Version() { return App().version; }
void Application::SetVersion(std::string version) { App().version = std::move(version); }
std::string Application::Identifier() { return App().identifier; }
void Application::SetIdentifier(std::string id) { App().identifier = std::move(id); }

namespace {
std::vector<std::pair<const void*, std::function<void()>>>& Resets() {
  static std::vector<std::pair<const void*, std::function<void()>>> r;
  return r;
}
}  // namespace

// One reset per key: registering a key again replaces its function and keeps its place in the
// order.
void StaticReset::Register(const void* key, std::function<void()> fn) {
  for (auto& [k, f] : Resets()) {
    if (k == key) {
      f = std::move(fn);
      return;
    }
  }
  Resets().emplace_back(key, std::move(fn));
}

void StaticReset::RunAll() {
  // Iterates over a copy, since a reset function may itself register another and reallocate the
  // list.
  auto copy = Resets();
  for (auto& [k, f] : copy) {
    if (f) f();
  }
  App() = AppState{};
}

}  // namespace engine
