// Opens the settings page from the built-in template that has exactly the buttons the scripts'
// arguments call for: settingpanel_home{0}_store{1}_show{2}_rate{3}_follow{4}_{l|p}.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "src/panels/base/game_setting_panel_script.h"

namespace mossbay {

class GameSettingManager {
 public:
  static constexpr std::string_view PREFAB_FORMAT =
      "settingpanel_home{0}_store{1}_show{2}_rate{3}_follow{4}_{5}";

  // The template name for these choices.
  static std::string TemplateName(bool hasHome, bool hasStore, bool hasShow, bool hasRate,
                                  bool hasFollow, bool isLandscape);

  // The new panel on `renderCanvas` (the first canvas when none), opened in place; null (logged)
  // without a canvas or the template.
  static GameSettingPanelScript* Show(bool isLandscape, std::string privacyUrl,
                                      std::string userTermsUrl, std::string forparentsUrl,
                                      std::function<void()> onClickStore,
                                      std::function<void()> onClickHome, bool isPurchased,
                                      engine::Canvas* renderCanvas, std::string appId,
                                      std::string rateUrl, std::string followUrl,
                                      std::string contactUrl);

  // The maker's award page that the "show" button opens; a setting.
  static const std::string& AwardPageUrl();
  static void SetAwardPageUrl(std::string url);

 private:
  GameSettingManager() = delete;
};

}  // namespace mossbay
