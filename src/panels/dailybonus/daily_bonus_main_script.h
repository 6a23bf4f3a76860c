// The daily bonus panel: the five-day calendar (tiles one by one, the day's present, one more
// through a reward video) or, once the five days are collected, the gift box. Every claim is
// reported through OnSaveGiftClaimed; the panel closes itself with a short celebration.
//
// A reward video gives its extra present only when the device side reported it watched to the
// end, once per video this panel started, and only under the key the panel offered. Tweens,
// routines and the video subscription end with the panel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/render/camera.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_text.h"
#include "src/foundation/core/event.h"
#include "src/foundation/ui/sort_layer_helper_script.h"
#include "src/panels/dailybonus/bonus_item_script.h"
#include "src/panels/dailybonus/finger_hint_script.h"

namespace mossbay {

class DailyBonusMainScript : public engine::Behaviour {
 public:
  static constexpr const char* mDayGetFreeKey = "DayGetGift";
  static constexpr const char* mBoxGetFreeKey = "BoxGetGift";

  // Set in the panel template.
  engine::Ref<engine::AlphaGroup> dayPanel;
  std::vector<engine::Ref<BonusItemScript>> days;
  engine::Ref<engine::SceneObject> giftPanel;
  engine::Ref<engine::UiTransform> giftRoot;
  engine::Ref<engine::UiText> panelTitle, thanksBtn;
  engine::Ref<engine::Graphic> closeBtn;
  engine::Ref<engine::Graphic> getMoreBtn;  // a skeleton on its object plays the button
  std::shared_ptr<engine::Sprite> blockBg, itemBg;
  engine::Ref<engine::SceneObject> boxPanel;
  engine::Ref<engine::Graphic> boxAnim;
  engine::Ref<engine::UiTransform> boxGiftRoot;
  engine::Ref<engine::RawImage> giftItem;
  engine::Ref<engine::UiText> boxCoinText, boxPanelTitle, boxThanksBtn;
  engine::Ref<engine::Graphic> boxCloseBtn, boxGetMoreBtn;
  engine::Ref<engine::UiTransform> charRoot, panelMask;
  engine::Ref<FingerHintScript> fingerHint;
  engine::Ref<SortLayerHelperScript> successParticle;

  // Set by Show or by scripts.
  std::vector<std::shared_ptr<engine::Texture>> itemIcons;
  std::vector<std::shared_ptr<engine::Texture>> boxGiftIcons;
  std::vector<std::int32_t> coinNums;
  bool isLandscape = true;
  std::function<void(int index, int kind)> OnSaveGiftClaimed;
  std::function<void()> OnDailyPanelClose;
  std::function<void(int from)> OnStartPlayGetFreeRewardVideo;
  std::function<void(int rewarded)> OnVideoPlayed;
  std::function<void()> OnHideCharacter;
  std::function<void(engine::Graphic*)> DoGiftToLoot;

  const std::string& LayerName() const { return layerName_; }
  // Also the sorting layer of the panel's canvas.
  void SetLayerName(std::string name);

  // Run-time state.
  engine::Ref<BonusItemScript> theDay;
  engine::Ref<engine::Graphic> mTheGift;
  std::int32_t mToOpenIndex = 0;
  bool isShouldUpdate = true;

  void SetCamera(engine::Camera* camera);
  // Plays "Sounds/<clipName>" once on the panel's own source unless it is already playing.
  void PlaySound(const std::string& clipName);
  // The video key this panel is waiting on ("" when none).
  const std::string& pendingVideoKey() const { return pendingVideo_; }

  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  engine::Routine StartSequence();
  engine::Routine DaySequence();
  engine::Routine ArrivalStep();
  engine::Routine Reclaim();
  engine::Routine BoxSequence();
  engine::Routine BoxPresent(float delay);
  engine::Routine CloseStep(bool box);
  // The panel's title and no-thanks texts in the day's language and font.
  void SetTexts(engine::UiText* title, engine::UiText* thanks);
  // The one-more button at full size, still transparent, playing its start animation.
  void StartMoreButton(engine::Graphic* more);
  engine::Routine StartThenIdle(engine::Graphic* button);
  engine::Routine ShakeThenClose(engine::Graphic* button, bool box);

  void ClaimDay();
  void OpenBox();
  void OnOneMore(bool box);
  void OnVideoClose(const std::string& key);
  void BindButtons(bool box);
  void UnbindButtons(bool box);
  void RefreshTileStates();
  void PointFingerAtMore(engine::Graphic* button);
  void HideFinger();
  void ShowMask(bool shown);
  void UpdateMoreButton(engine::Graphic* button, bool ready);
  // Logs and answers false when a list the scripts supplied is too short.
  bool HasEntry(std::size_t size, std::size_t index, const char* list);

  std::string layerName_ = "Default";
  std::string pendingVideo_;
  EventHandle videoCloseHandle_{};
  bool subscribed_ = false;
  bool boxOpened_ = false;
  bool closing_ = false;
  bool closedByStep_ = false;
};

void RegisterDailyBonusMainScriptType();

}  // namespace mossbay
