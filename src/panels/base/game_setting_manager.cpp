/*
 * Opens the settings page: Show turns its arguments into a template name, instantiates that
 * template and hands the arguments to the new panel. It also holds the award page address, which
 * the panel reads when its show button is tapped. The panel is returned to the caller and not
 * remembered here.
 */
#include "src/panels/base/game_setting_manager.h"

#include <utility>

#include "engine/core/engine.h"
#include "src/panels/base/panel_template.h"

namespace mossbay {

namespace {

struct ManagerState {
  std::string awardPageUrl = "https://www.mossbay.example/award/award_show.action";
};
ManagerState& State() {
  return engine::StaticReset::Hold([] { return ManagerState{}; });
}

}  // namespace

// Home and rating alone in portrait give settingpanel_home1_store0_show0_rate1_follow0_p.
std::string GameSettingManager::TemplateName(bool hasHome, bool hasStore, bool hasShow,
                                             bool hasRate, bool hasFollow, bool isLandscape) {
  std::string name(PREFAB_FORMAT);
  const std::pair<const char*, std::string> fills[] = {
      {"{0}", hasHome ? "1" : "0"},   {"{1}", hasStore ? "1" : "0"},
      {"{2}", hasShow ? "1" : "0"},   {"{3}", hasRate ? "1" : "0"},
      {"{4}", hasFollow ? "1" : "0"}, {"{5}", isLandscape ? "l" : "p"}};
  // Each mark is three characters long and must occur in PREFAB_FORMAT: for a missing one, find
  // returns npos and replace throws.
  for (const auto& [mark, value] : fills) name.replace(name.find(mark), 3, value);
  return name;
}

GameSettingPanelScript* GameSettingManager::Show(
    bool isLandscape, std::string privacyUrl, std::string userTermsUrl, std::string forparentsUrl,
    std::function<void()> onClickStore, std::function<void()> onClickHome, bool isPurchased,
    engine::Canvas* renderCanvas, std::string appId, std::string rateUrl, std::string followUrl,
    std::string contactUrl) {
  // An empty callback or string means no such button. The name must be built before the moves
  // below empty these arguments.
  const std::string name =
      TemplateName(static_cast<bool>(onClickHome), static_cast<bool>(onClickStore), !appId.empty(),
                   !rateUrl.empty(), !followUrl.empty(), isLandscape);
  GameSettingPanelScript* panel = panels::InstantiatePanel<GameSettingPanelScript>(
      name, renderCanvas, {0, 0, 0}, "GameSettingManager");
  if (!panel) return nullptr;
  // The panel takes the addresses in another order than this method does. They are all strings, so
  // the compiler would not notice a swap.
  panel->Show(isLandscape, renderCanvas, std::move(appId), std::move(followUrl),
              std::move(contactUrl), std::move(rateUrl), std::move(forparentsUrl),
              std::move(userTermsUrl), std::move(privacyUrl), std::move(onClickStore),
              std::move(onClickHome), isPurchased, nullptr);
  return panel;
}

const std::string& GameSettingManager::AwardPageUrl() {
  return State().awardPageUrl;
}

void GameSettingManager::SetAwardPageUrl(std::string url) {
  State().awardPageUrl = std::move(url);
}

}  // namespace mossbay
