// The promotion interstitial: one promoted app's picture sliding in from below the safe area,
// with a download button and a close button that slides it out and destroys it. Only one is
// open at a time.
#pragma once

#include <functional>
#include <optional>

#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "src/services/promotion/promote_models.h"

namespace mossbay {

class InterstitialUIScript : public engine::Behaviour {
 public:
  using Getter = std::function<std::optional<DisplayModel>()>;
  static constexpr float kSlide = 1000;
  static constexpr float kFooter = 75;  // panel height beyond the picture
  static constexpr float kLandscapeInset = 20;
  static constexpr float kPortraitInset = 40;

  engine::Ref<engine::Button> close, download;
  engine::Ref<engine::RawImage> image, button_en, button_zh;

  static Getter& getInterstitial();
  static bool& isOpened();

  // The panel, or null when there is no getter, one is open, there is no picture to show or
  // the template is missing.
  static InterstitialUIScript* Create(Getter getter, std::function<void()> onClickDownload,
                                      engine::UiTransform* mask, engine::UiTransform* safeArea,
                                      bool isChinese);

  void OnCreate() override;
  void OnDestroy() override;

 private:
  engine::Routine Closing();
  bool opened_ = false;
};

}  // namespace mossbay
