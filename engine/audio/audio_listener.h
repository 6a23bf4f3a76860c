// The listener: the component that hears the scene, and the global volume and pause that
// apply to every source.
#pragma once

#include "engine/core/component.h"

namespace engine {

class AudioListener : public Behaviour {
 public:
  // Global volume, 0 to 1 (default 1).
  static float Volume();
  static void SetVolume(float volume);
  // While paused, no source or one-shot advances; time spent paused is not played.
  static bool Paused();
  static void SetPaused(bool paused);
};

}  // namespace engine
