/*
 * Registers the three pointer components with the type registry, adding the settings fields of the
 * last one.
 */
#include "src/interaction/pointer/pointer_types.h"

#include "engine/core/type_registry.h"
#include "src/interaction/pointer/collider_event_checker.h"
#include "src/interaction/pointer/game_view_input_manager.h"

namespace mossbay {

void RegisterPointerTypes() {
  engine::Types::Register<ColliderEventTriggerListener>("ColliderEventTriggerListener")
      .Base<engine::Behaviour>()
      .Unique();
  engine::Types::Register<ColliderEventChecker>("ColliderEventChecker").Base<engine::Behaviour>();
  // Each name is a string separate from its member pointer, so renaming a member still compiles
  // while the name it is registered under stays as written here.
  engine::Types::Register<GameViewInputManager>("GameViewInputManager")
      .Base<engine::Behaviour>()
      .Field("isCheckOnTGUI", &GameViewInputManager::isCheckOnTGUI)
      .Field("layerMask", &GameViewInputManager::layerMask)
      .Field("raycastCamera", &GameViewInputManager::raycastCamera)
      .Field("messageReceiver", &GameViewInputManager::messageReceiver)
      .Field("clickDelta", &GameViewInputManager::clickDelta);
}

}  // namespace mossbay
