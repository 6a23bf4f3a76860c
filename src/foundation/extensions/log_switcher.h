// Hidden log switch: seven fingers held down toggle the engine's log, at most once every 121
// frames. Keeps its scene object across scene loads.
#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace mossbay {

class LogSwitcher : public engine::Behaviour {
 public:
  std::int32_t frameCount = 0;

  void OnStart() override;
  void OnUpdate() override;
};

// Describes LogSwitcher to the type registry.
void RegisterLogSwitcherTypes();

}  // namespace mossbay
