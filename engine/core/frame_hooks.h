// Engine areas (input, UI, physics, tweens, rendering, web requests) plug their work into the
// phases of a frame here, so that core never depends on them.
#pragma once

#include <functional>

namespace engine {

enum class FramePhase {
  BeginFrame,    // after time advanced, before device messages
  Input,         // input sampled, UI pointer events dispatched
  FixedStep,     // once per fixed step, after OnFixedStep: physics step and its callbacks
  AfterUpdate,   // after OnUpdate and routines: tweens, animation
  Render,        // after OnLateUpdate: cameras render
  EndOfFrame,    // after end-of-frame routines, before marked objects are destroyed
  Shutdown,      // after every object was destroyed (the preference store saves here)
  Pause,         // the app was paused (argument of the hook: none; see Engine::SetPaused)
};

using FrameHookId = int;

class FrameHooks {
 public:
  // Hooks of one phase run in the order they were added. Main thread.
  static FrameHookId Add(FramePhase phase, std::function<void()> fn);
  static void Remove(FrameHookId id);
  static void Run(FramePhase phase);
  static void Clear();
};

}  // namespace engine
