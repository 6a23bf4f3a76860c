/*
 * Fills a banner or an app row from one model, wires its button and reports it as shown. Both
 * Setup methods take the same path: they build a location name from the index, hand the button to
 * WireClick, set the picture and any texts, then report. A later click is reported under that same
 * location.
 */
#include "src/panels/promotion/promote_page_cells.h"

#include "engine/core/scene_object.h"
#include "src/bridge/platform/qz_utils_device.h"
#include "src/panels/promotion/more_game_c.h"
#include "src/services/promotion/promote_manager.h"

namespace mossbay {

namespace {

void ReportCell(const DisplayModel& dm, std::string_view action, const std::string& location) {
  if (PromoteManager* manager = PromoteManager::Instance())
    manager->ReportAd(dm.packageName, std::string(action), dm.textureId,
                      std::string(MoreGame::C::AD_SOURCE_MOREGAME),
                      std::string(MoreGame::C::AD_SHOW_TYPE_MOREGAME_PROMOTION), location);
}

// One click listener in place of any earlier ones: sound hook, report, link.
void WireClick(engine::Button* button, const DisplayModel& dm, const std::string& location) {
  // A cell without a button is still filled and reported as shown; it just cannot be clicked.
  if (!button) return;
  button->onClick.RemoveAllListeners();
  // The model and location are captured by value, because the caller's list may be cleared or
  // refilled before the click comes.
  button->onClick.AddListener([dm, location] {
    PromoteManager* manager = PromoteManager::Instance();
    // Without a manager the sound and the report are skipped, but the link still opens.
    if (manager) manager->PlayClickSound();
    ReportCell(dm, MoreGame::C::AD_ACTION_CLICK, location);
    QZUtils::OpenURL(dm.launchUrl);
  });
}

}  // namespace

void BannerItemScript::OnCreate() {
  if (!_rawImage) _rawImage = sceneObject()->GetComponent<engine::RawImage>();
}

void BannerItemScript::Setup(const DisplayModel& dm, int index) {
  const std::string location = "banner_" + std::to_string(index);
  WireClick(sceneObject()->GetComponent<engine::Button>(), dm, location);
  if (engine::RawImage* image = _rawImage.get()) image->SetTexture(dm.banner);
  ReportCell(dm, MoreGame::C::AD_ACTION_SHOW, location);
}

void TableItemScript::Setup(const DisplayModel& dm, int index) {
  const std::string location = "table_" + std::to_string(index);
  WireClick(installButton.get(), dm, location);
  if (engine::RawImage* image = icon.get()) image->SetTexture(dm.icon);
  if (engine::UiText* t = appName.get()) t->SetText(dm.appName);
  if (engine::UiText* t = desc.get()) t->SetText(dm.desc);
  if (engine::UiText* t = buttonText.get()) t->SetText(dm.buttonText);
  ReportCell(dm, MoreGame::C::AD_ACTION_SHOW, location);
}

}  // namespace mossbay
