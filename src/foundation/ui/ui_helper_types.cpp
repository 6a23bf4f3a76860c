/*
 * Enters the UI helper components into the engine's type registry, each under a string name with
 * its base type and, for some, the fields that can be set from data. The names are separate from
 * the C++ identifiers, so renaming a class leaves its registered name as it was.
 */
#include "src/foundation/ui/ui_helper_types.h"

#include "engine/core/type_registry.h"
#include "engine/ui/ui_types.h"
#include "src/foundation/ui/event_trigger_listener.h"
#include "src/foundation/ui/floating_image.h"
#include "src/foundation/ui/focus_input_fields.h"
#include "src/foundation/ui/safe_area_tgui.h"
#include "src/foundation/ui/set_texture_script.h"
#include "src/foundation/ui/sort_layer_helper_script.h"

namespace mossbay {

void RegisterUiHelperTypes() {
  // FloatingImage below names engine::Image as its base, so the engine's UI types go in first; the
  // test keeps them from being registered again.
  if (!engine::Types::Find<engine::Image>()) engine::RegisterUiTypes();
  engine::Types::Register<ORVEL::MODULE::EventTriggerListener>("ORVEL.MODULE.EventTriggerListener")
      .Base<engine::Behaviour>()
      .Unique();
  // Panel and LastSafeArea are left out because OnCreate and ApplySafeArea fill them at run time.
  engine::Types::Register<SafeAreaTGUI>("SafeAreaTGUI")
      .Base<engine::Behaviour>()
      .Field("Sim", &SafeAreaTGUI::Sim)
      .Field("ConformX", &SafeAreaTGUI::ConformX)
      .Field("ConformY", &SafeAreaTGUI::ConformY);
  engine::Types::Register<FloatingImage>("FloatingImage").Base<engine::Image>();
  engine::Types::Register<SortLayerHelperScript>("SortLayerHelperScript")
      .Base<engine::Behaviour>()
      .Field("autoSet", &SortLayerHelperScript::autoSet)
      .Field("layerName", &SortLayerHelperScript::layerName)
      .Field("layerValue", &SortLayerHelperScript::layerValue);
  engine::Types::Register<FocusInputFields>("FocusInputFields").Base<engine::Behaviour>();
  engine::Types::Register<SetTextureScript>("SetTextureScript").Base<engine::Behaviour>();
  engine::Types::Register<SortingLayerExposed>("SortingLayerExposed").Base<engine::Behaviour>();
}

}  // namespace mossbay
