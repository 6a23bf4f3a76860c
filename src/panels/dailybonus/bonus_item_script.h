// One day tile of the daily bonus: collected, collectable today or locked, with its pop-in,
// the present's breathing, the tick of a collected day and the flight of a collected present to
// the middle of the panel. Tweens and routines end with the tile.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/assets/font.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_text.h"
#include "src/foundation/ui/sort_layer_helper_script.h"
#include "src/panels/dailybonus/daily_bonus_rules.h"

namespace mossbay {

class BonusItemScript : public engine::Behaviour {
 public:
  using ItemState = ORVEL::MODULE::DailyBonus::ItemState;
  using GiftFinishMove = std::function<engine::Routine()>;

  struct ShowArgs {
    std::string layerName;
    std::shared_ptr<engine::Font> font;
    std::string nameOfDay;
    engine::Color nameOfDayColor{1, 1, 1, 1};
    std::shared_ptr<engine::Texture> itemIcon;
    ItemState state = ItemState::Normal;
    std::shared_ptr<engine::Sprite> blockBgSprite;  // the collectable look
    std::shared_ptr<engine::Sprite> itemBgSprite;
    engine::Ref<engine::UiTransform> giftRoot;
    std::function<void()> clickCallback;
    GiftFinishMove onGiftFinishMove;
    std::function<void()> onShowFinished;
  };

  // Set in the tile template.
  engine::Ref<engine::Image> blockBg, blockBgGlow, itemBg, mask, rightMark;
  engine::Ref<engine::RawImage> item;
  engine::Ref<engine::RawImage> lightBg;  // optional halo
  engine::Ref<engine::UiText> nameOfDay;
  engine::Ref<SortLayerHelperScript> giftFly, giftDay;

  // Run-time state.
  std::shared_ptr<engine::Sprite> blockBgSprite, itemBgSprite;          // collected look
  std::shared_ptr<engine::Sprite> hBlockBgSprite, hItemBgSpriteSprite;  // collectable look
  std::string layerName;
  std::function<void()> mOnClickRightGift;
  GiftFinishMove mOnGiftFinishMove;
  ItemState mState = ItemState::Normal;
  engine::Ref<engine::UiTransform> mTargetRoot;

  // The pop-in; run it as a routine on this tile.
  engine::Routine Show(ShowArgs args);
  // False (logged) for a value outside ItemState.
  bool SetState(std::int32_t state);
  void SetState(ItemState state) { SetState(static_cast<std::int32_t>(state)); }
  void OnClick();
  engine::Routine SetGotState();
  engine::Routine DoGotEffect();

  void OnCreate() override;
  void OnDestroy() override;

 private:
  void ShowEffect(SortLayerHelperScript* effect, int order);
  void HideEffect(SortLayerHelperScript* effect);
  void PutOnLook(bool collectable);
  void Breathe();
  bool touchLocked_ = false;
};

void RegisterBonusItemScriptType();

}  // namespace mossbay
