/*
 * Registers the panel components with the engine's type registry, giving each its base type and
 * the fields known by name. Members such as callbacks and tweens are left out and are set in code
 * at run time.
 */
#include "src/panels/base/panel_base_types.h"

#include "engine/audio/audio_source.h"
#include "engine/core/type_registry.h"
#include "engine/ui/image.h"
#include "src/foundation/ui/event_trigger_listener.h"
#include "src/foundation/ui/ui_helper_types.h"
#include "src/panels/base/base_panel.h"
#include "src/panels/base/claim_coin_script.h"
#include "src/panels/base/five_star_rate_script.h"
#include "src/panels/base/game_setting_panel_script.h"

namespace mossbay {

void RegisterPanelBaseTypes() {
  // The helper types are registered here only if the listener type is not yet known, so an earlier
  // registration is not repeated.
  if (!engine::Types::Find<ORVEL::MODULE::EventTriggerListener>()) RegisterUiHelperTypes();
  // Comes before the two panels below that name it as their base. The field names are plain
  // strings, so renaming a member in C++ does not change them.
  engine::Types::Register<BasePanel>("BasePanel")
      .Base<engine::Behaviour>()
      .Field("container", &BasePanel::container)
      .Field("maskLayer", &BasePanel::maskLayer)
      .Field("maskLoadingLayer", &BasePanel::maskLoadingLayer)
      .Field("closeBtn", &BasePanel::closeBtn);
  engine::Types::Register<ClaimCoinScript>("ClaimCoinScript")
      .Base<BasePanel>()
      .Field("getBtn", &ClaimCoinScript::getBtn)
      .Field("btnText", &ClaimCoinScript::btnText)
      .Field("countText", &ClaimCoinScript::countText)
      .Field("coinText", &ClaimCoinScript::coinText)
      .Field("closeTextBtn", &ClaimCoinScript::closeTextBtn)
      .Field("videoIcon", &ClaimCoinScript::videoIcon)
      .Field("coinIcon", &ClaimCoinScript::coinIcon);
  // Its buttons are found by name when a template is built, not stored.
  engine::Types::Register<GameSettingPanelScript>("GameSettingPanelScript").Base<BasePanel>();
  // OnFinishRate and data are not listed: the owner sets the first in code, and IsShowRate fills
  // the second.
  engine::Types::Register<FiveStarRateScript>("FiveStarRateScript")
      .Base<engine::Behaviour>()
      .Field("closeBtn", &FiveStarRateScript::closeBtn)
      .Field("url", &FiveStarRateScript::url);
}

}  // namespace mossbay
