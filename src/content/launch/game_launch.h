// The content side of start-up, placed in the start-up scene: installed content is read from
// the persistent copy from here on, the facades get their load patterns, the main app's bundle
// manager launches, and the main app's launch template is instantiated. When the app ships a
// splash picture, the launch splash covers all of it and fades once the template's first frame
// has run (or start-up failed).
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "src/bridge/launch/static_splash.h"

namespace mossbay {

class GameLaunch : public engine::Behaviour {
 public:
  // The main app's template every start instantiates, below "Assets/MainApp/".
  static constexpr const char* kLaunchTemplate = "Prefabs/GameLaunch.prefab";

  void OnStart() override;
  void OnDestroy() override;
  // What every start does before the launch template: finishes an interrupted commit, sets the
  // load patterns and waits for the main app's bundle manager to launch. Run as a routine.
  static engine::Routine LaunchContent();
  // Whether the shipped assets hold a splash picture for the screen's shape (a picture inside
  // the app package cannot be looked for and counts as there).
  static bool HasSplashPicture();

 private:
  engine::Routine Run();
  // Fades the splash this launch showed, if it is still the one shown.
  void HideSplash();
  engine::Ref<StaticSplash> splash_;
};

}  // namespace mossbay
