// The launch scene's panel switch: before the first frame it shows the Chinese panel when the
// channel's language is Chinese and the English panel otherwise.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace mossbay {

class LaunchSceneScript : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> Panel_EN;
  engine::Ref<engine::SceneObject> Panel_CN;

  void OnStart() override;
};

// Registers the launch scene's components (the splash and the panel switch).
void RegisterLaunchSceneTypes();

}  // namespace mossbay
