// The frame loop, destruction, shutdown and the application facts.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/object.h"

namespace engine {

class Engine {
 public:
  // Starts a fresh world with one empty active scene. Binds the calling thread as main.
  static void Init();
  // One frame with the given unscaled delta in seconds (see the frame phases).
  static void Tick(float unscaledDelta);
  // OnQuit to every component, every object disabled and destroyed with its hooks, then the
  // shutdown hooks (the preference store saves there).
  static void Shutdown();
  static bool IsRunning();

  static void RequestQuit();
  static bool QuitRequested();

  // The app went to the background (true) or came back; OnPause to every behaviour.
  static void SetPaused(bool paused);
  static void SetFocus(bool focused);

 private:
  Engine() = delete;
};

// Marks the object now; its hooks run and it is removed at the end of the frame.
void Destroy(Object* object, float seconds = 0);
// Destroys at once, hooks included.
void DestroyNow(Object* object);
// Assets are owned by whoever loaded them; this marks one now and ends its handles at the end
// of the frame (at once when the engine is not running). Holders keep the memory.
void DestroyAsset(const std::shared_ptr<Object>& asset);

// The engine's system-language values that the system uses.
enum class SystemLanguage : int {
  Chinese = 6,
  English = 10,
  ChineseSimplified = 40,
  ChineseTraditional = 41,
};

class Application {
 public:
  static int TargetFrameRate();
  static void SetTargetFrameRate(int fps);
  static bool IsPlaying();
  static bool IsEditor() { return false; }
  static bool IsDebugBuild();
  static void SetDebugBuild(bool debug);
  static std::string Platform() { return "Android"; }
  // The engine's system-language values used by the system: Chinese 6, English 10,
  // ChineseSimplified 40, ChineseTraditional 41.
  static int SystemLanguage();
  static void SetSystemLanguage(int language);
  static std::string Version();
  static void SetVersion(std::string version);
  static std::string Identifier();
  static void SetIdentifier(std::string id);
};

// Per-type static state (singletons, caches, pools) registers a reset so tests start clean.
class StaticReset {
 public:
  static void Register(const void* key, std::function<void()> fn);
  static void RunAll();

  // A function-local static made by `make` (a capture-free lambda) and made again by RunAll:
  //   State& S() { return engine::StaticReset::Hold([] { return State{}; }); }
  // Every lambda is a type of its own, so every call site holds its own static.
  template <class Make>
  static auto& Hold(Make) {
    static auto state = Make{}();
    static const bool registered = (Register(&state, [] { state = Make{}(); }), true);
    (void)registered;
    return state;
  }
};

}  // namespace engine
