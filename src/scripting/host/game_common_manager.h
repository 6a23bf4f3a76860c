// Lets mini-game scripts pull the main app's shared module groups into the mini-game
// environment (created when absent). Failures are silent apart from the loader's line.
#pragma once

#include "src/foundation/core/mono_singleton.h"

namespace mossbay {

class GameCommonManager : public MonoSingleton<GameCommonManager> {
 public:
  void InitGlobalCommon();
  void InitConfigCodeCommon();
  void InitHelperCommon();
  void InitPageCommon();
};

}  // namespace mossbay
