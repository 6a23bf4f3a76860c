// Opens the daily bonus panel once per calendar day.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/render/camera.h"
#include "src/panels/dailybonus/daily_bonus_main_script.h"

namespace mossbay {

class DailyBonusManager {
 public:
  static constexpr const char* kLandscapeTemplate = "DailyBonusPanel";
  static constexpr const char* kPortraitTemplate = "DailyBonusPanel_Portrait";

  struct ShowArgs {
    std::vector<std::shared_ptr<engine::Texture>> itemIcons;
    std::vector<std::shared_ptr<engine::Texture>> boxGiftIcons;
    std::vector<std::int32_t> coins;
    std::string layerName = "Default";
    std::function<void(engine::UiTransform*)> charCallback;
    std::function<void(int index, int kind)> onSaveGiftClaimed;
    bool isLandscape = true;
    std::function<void()> onDailyPanelClose;
    engine::Camera* panelCamera = nullptr;  // null: the main camera
  };

  // The panel's controller, or null: already claimed today (an info line), or the template or
  // its controller is missing (an error line).
  static DailyBonusMainScript* Show(ShowArgs args);

 private:
  DailyBonusManager() = delete;
};

// Registers the daily bonus components.
void RegisterDailyBonusTypes();

}  // namespace mossbay
