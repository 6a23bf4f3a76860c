/*
 * Creates the panel when no claim is stored for today, fills it from the caller's arguments and
 * returns its controller. The lists and most callbacks are moved out of the arguments into the
 * panel, which then runs by itself. Each failed step returns null before any callback is handed
 * over, so onDailyPanelClose is not called for a panel that never opened.
 */
#include "src/panels/dailybonus/daily_bonus_manager.h"

#include "engine/assets/resources.h"
#include "engine/core/document.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "src/panels/dailybonus/daily_bonus_rules.h"

namespace mossbay {

DailyBonusMainScript* DailyBonusManager::Show(ShowArgs args) {
  if (!ORVEL::MODULE::DailyBonus::C::IsShouldClaimed()) {
    engine::Log::Info("daily gift NOT ready for claim !");
    return nullptr;
  }
  engine::Camera* camera = args.panelCamera ? args.panelCamera : engine::Camera::Main();
  const char* name = args.isLandscape ? kLandscapeTemplate : kPortraitTemplate;
  std::shared_ptr<engine::Template> tmpl = engine::Resources::Load<engine::Template>(name);
  if (!tmpl) {
    engine::Log::Error(std::string("DailyBonusManager: no panel template ") + name);
    return nullptr;
  }
  engine::SceneObject* root = engine::Instantiate(*tmpl);
  if (!root) return nullptr;
  auto* panel = root->GetComponent<DailyBonusMainScript>();
  if (!panel) {
    engine::Log::Error(std::string("DailyBonusManager: the template ") + name +
                       " has no DailyBonusMainScript");
    // The instance already exists at this point, so it is destroyed instead of being left without
    // a controller.
    engine::Destroy(root);
    return nullptr;
  }
  panel->isLandscape = args.isLandscape;
  panel->SetCamera(camera);
  panel->itemIcons = std::move(args.itemIcons);
  panel->boxGiftIcons = std::move(args.boxGiftIcons);
  panel->OnDailyPanelClose = std::move(args.onDailyPanelClose);
  panel->OnSaveGiftClaimed = std::move(args.onSaveGiftClaimed);
  panel->SetLayerName(args.layerName);
  panel->coinNums = std::move(args.coins);
  // Called last, so the caller receives the character root of a panel that is already filled in.
  if (args.charCallback) args.charCallback(panel->charRoot.get());
  return panel;
}

void RegisterDailyBonusTypes() {
  RegisterBonusItemScriptType();
  RegisterFingerHintScriptType();
  RegisterDailyBonusMainScriptType();
}

}  // namespace mossbay
