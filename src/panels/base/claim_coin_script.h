// The claim-coins offer: a pop-up inviting the child to watch a reward video for coins. Its get
// button pulses while a video is ready and shows a grey connecting label while none is; the
// no-thanks button grows in after two seconds. When the video this panel started closes, the
// scripts learn through OnVideoPlayed whether it was watched to its end (1) or not (0).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_text.h"
#include "src/foundation/core/event.h"
#include "src/panels/base/base_panel.h"

namespace mossbay {

class ClaimCoinScript : public BasePanel {
 public:
  // The reward key of this offer's videos.
  static const std::string mClaimCoin;
  // Seconds the no-thanks button waits before it grows in.
  static constexpr float kNoThanksDelay = 2.f;

  engine::Ref<engine::Image> getBtn;
  engine::Ref<engine::UiText> btnText;
  engine::Ref<engine::UiText> countText;
  engine::Ref<engine::UiText> coinText;
  engine::Ref<engine::UiText> closeTextBtn;
  engine::Ref<engine::RawImage> videoIcon;
  engine::Ref<engine::RawImage> coinIcon;
  std::function<void(std::int32_t)> OnVideoPlayed;  // 1: rewarded, 0: not
  std::function<void()> OnStartPlayGetFreeRewardVideo;
  std::shared_ptr<engine::Tween> getBtnAnim;  // the endless pulse of the get button

  // Fills the panel and starts its opening from `tran` (none: in place).
  void Show(std::shared_ptr<engine::Texture> coinTex, std::function<void(std::int32_t)> callback,
            std::int32_t count, engine::Transform* tran);

  // Whether a video started from this panel is still waiting for its close answer.
  bool isWatching() const { return watching_; }

  void OnUpdate() override;
  void OnDestroy() override;

 protected:
  engine::Routine PanelStart() override;
  void OnOpenReady() override;

 private:
  void OnGetClicked();
  void OnRewardVideoClose(const std::string& key, int tag);
  // Shows the ready or the connecting state on the get button.
  void ShowReadiness(bool ready);

  EventHandle closeSubscription_ = 0;
  bool watching_ = false;
  // Pictures of the two states (ready first), loaded once on first need.
  std::array<std::shared_ptr<engine::Texture>, 2> iconTextures_;
  std::array<std::shared_ptr<engine::Sprite>, 2> buttonSprites_;
  std::array<bool, 2> picturesTried_{false, false};
};

}  // namespace mossbay
