// The content side of start-up, placed in the start-up scene: installed content is read from
// the persistent copy from here on, the facades get their load patterns, the main app's bundle
// manager launches, and the main app's launch template is instantiated.
#pragma once

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace mossbay {

class GameLaunch : public engine::Behaviour {
 public:
  // The main app's template every start instantiates, below "Assets/MainApp/".
  static constexpr const char* kLaunchTemplate = "Prefabs/GameLaunch.prefab";

  void OnStart() override;
  // What every start does before the launch template: finishes an interrupted commit, sets the
  // load patterns and waits for the main app's bundle manager to launch. Run as a routine.
  static engine::Routine LaunchContent();

 private:
  engine::Routine Run();
};

}  // namespace mossbay
