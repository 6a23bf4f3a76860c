/*
 * Runs a tile as a small state machine around mState. Show must come first: it stores the
 * callbacks, the landing place, the layer name and both pairs of sprites that the later steps
 * read. After that SetState changes the look from outside, while OnClick answers a tap according
 * to the current state and starts the flight for a collectable present. The tweens are tagged with
 * the tile, so OnDestroy can end them together.
 */
#include "src/panels/dailybonus/bonus_item_script.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas.h"
#include "src/foundation/extensions/texture_helpers.h"
#include "src/foundation/ui/event_trigger_listener.h"
#include "src/panels/dailybonus/bonus_motion.h"

namespace mossbay {

namespace DB = ORVEL::MODULE::DailyBonus;
using DB::FitSize;
using DB::KillOwned;
using DB::Own;
using DB::TweenPtr;
using DB::UiOf;
using DB::WaitTween;
using engine::Ease;
using engine::Tweens;

using DB::ScaleNow;
using DB::SetShown;

void BonusItemScript::OnCreate() {
  // Tile, tick and present start at scale 0, so nothing is seen until Show makes them grow.
  ScaleNow(this, 0);
  ScaleNow(rightMark.get(), 0);
  ScaleNow(item.get(), 0);
  SetShown(lightBg.get(), false);
  SetShown(mask.get(), false);
  SetShown(blockBgGlow.get(), false);
  SetShown(item.get(), true);
}

void BonusItemScript::OnDestroy() {
  // Several tweens loop without end and some callbacks capture this, so they must not outlive the
  // tile.
  KillOwned(this);
}

void BonusItemScript::ShowEffect(SortLayerHelperScript* effect, int order) {
  if (!effect) return;
  SetShown(effect, true);
  effect->SetLayerName(layerName);
  effect->SetLayerValue(order);
}

void BonusItemScript::HideEffect(SortLayerHelperScript* effect) {
  SetShown(effect, false);
}

// Swaps both backgrounds between the two looks. The sprites are filled in by Show, so this has
// nothing to put on before then.
void BonusItemScript::PutOnLook(bool collectable) {
  if (engine::Image* bg = blockBg.get())
    bg->SetSprite(collectable ? hBlockBgSprite : blockBgSprite);
  if (engine::Image* bg = itemBg.get())
    bg->SetSprite(collectable ? hItemBgSpriteSprite : itemBgSprite);
}

// Shrinks the present from its current scale to 0.93 and back, one second each way, without end.
// Callers bring it to scale 1 first, since the starting scale is the other end of the swing.
void BonusItemScript::Breathe() {
  if (engine::RawImage* icon = item.get()) {
    Own(this, Tweens::Scale(icon->transform(), 0.93f, 1))
        ->SetEase(Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
}

engine::Routine BonusItemScript::Show(ShowArgs args) {
  layerName = args.layerName;
  if (engine::UiText* name = nameOfDay.get()) {
    name->SetFont(args.font);
    name->SetText(args.nameOfDay);
    name->SetColor(args.nameOfDayColor);
  }
  if (engine::RawImage* icon = item.get()) {
    icon->SetTexture(args.itemIcon);
    if (engine::Image* bg = itemBg.get()) {
      const engine::Rect r = bg->uiTransform() ? bg->uiTransform()->rect() : engine::Rect{};
      FitSize(UiOf(icon), args.itemIcon.get(), r.width, r.height, 0.95f);
    }
  }

  mTargetRoot = args.giftRoot;
  mState = args.state;
  mOnClickRightGift = std::move(args.clickCallback);
  mOnGiftFinishMove = std::move(args.onGiftFinishMove);
  if (auto* listener = ORVEL::MODULE::EventTriggerListener::Get(sceneObject())) {
    // Clearing first keeps a tile that is shown twice from handling one tap twice.
    listener->OnTesselClick->RemoveAllListeners();
    listener->OnTesselClick->AddListener([this] { OnClick(); });
  }

  // The sprites in place now are kept as the collected look. This has to happen before
  // PutOnLook(true) below overwrites them, or there would be nothing to return to.
  if (engine::Image* bg = blockBg.get()) blockBgSprite = bg->sprite();
  if (engine::Image* bg = itemBg.get()) itemBgSprite = bg->sprite();
  hBlockBgSprite = args.blockBgSprite;
  hItemBgSpriteSprite = args.itemBgSprite;

  if (mState == ItemState::PreGot) {
    SetShown(blockBgGlow.get(), true);
    PutOnLook(true);
    ShowEffect(giftDay.get(), 50);
  }

  ScaleNow(this, 0);
  // Not awaited: the tile grows for 0.35 s while the present's 0.25 s pop runs alongside, and the
  // routine goes on after the pop.
  Own(this, Tweens::Scale(transform(), 1.f, 0.35f))->SetEase(Ease::OutBack);
  if (engine::RawImage* icon = item.get()) {
    ScaleNow(icon, 0);
    TweenPtr pop = Own(this, Tweens::Scale(icon->transform(), 1.f, 0.25f));
    pop->SetEase(Ease::OutCubic);
    // Breathing drives the same scale as the pop, so it may start only when the pop has ended.
    co_await WaitTween(pop);
  }

  Breathe();
  if (mState == ItemState::PreGot && lightBg) {
    SetShown(lightBg.get(), true);
    engine::Transform* halo = lightBg->transform();
    // One full turn takes two seconds. Restarting from -360 to 0 shows no jump because both are
    // the same angle, and the target tag lets OnClick stop this spin alone.
    Own(this, Tweens::To([halo] { return halo->localEulerAngles().z; },
                         [halo](float z) {
                           halo->SetLocalEulerAngles({0, 0, z});
                         },
                         -360.f, 2))
        ->SetTarget(halo)
        .SetEase(Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart);
  } else if (mState == ItemState::Got) {
    // For a collected day the finish callback waits until the tick has grown; the other states
    // report right after the pop.
    co_await SetGotState();
  }
  if (args.onShowFinished) args.onShowFinished();
}

engine::Routine BonusItemScript::SetGotState() {
  PutOnLook(false);
  SetShown(mask.get(), true);
  if (engine::Image* mark = rightMark.get()) {
    ScaleNow(mark, 0);
    TweenPtr pop = Own(this, Tweens::Scale(mark->transform(), 1.f, 0.25f));
    pop->SetEase(Ease::OutBounce);
    co_await WaitTween(pop);
  }
}

bool BonusItemScript::SetState(std::int32_t state) {
  // Checked before the cast, so an unknown number leaves mState and the look as they were.
  if (!DB::IsItemState(state)) {
    engine::Log::Error("BonusItemScript: no item state " + std::to_string(state), this);
    return false;
  }
  mState = static_cast<ItemState>(state);
  switch (mState) {
    case ItemState::Got:
      HideEffect(giftDay.get());
      // Started as a routine, so SetState returns while the tick is still growing.
      StartRoutine(SetGotState());
      break;
    case ItemState::PreGot:
      // Undoes what SetGotState did: the collectable sprites return, the mask goes and the tick
      // shrinks to nothing.
      PutOnLook(true);
      SetShown(mask.get(), false);
      ScaleNow(rightMark.get(), 0);
      ShowEffect(giftDay.get(), 50);
      break;
    // Only mState changes here; the sprites, mask and effects stay as they are.
    case ItemState::Normal:
      break;
  }
  return true;
}

void BonusItemScript::OnClick() {
  switch (mState) {
    case ItemState::Normal: {
      // Taps during the 0.3 s shake are dropped, and the tween's completion lifts the lock.
      if (touchLocked_ || !item) return;
      touchLocked_ = true;
      Own(this, Tweens::ShakeScale(item->transform(), 0.3f, {0.3f, 0.3f, 0.3f}, 50, 0, true))
          ->SetEase(Ease::InOutBack)
          .OnComplete([this] { touchLocked_ = false; });
      break;
    }
    case ItemState::PreGot:
      if (mOnClickRightGift) mOnClickRightGift();
      if (engine::RawImage* halo = lightBg.get()) {
        // The spin has no end of its own, so it is killed before the halo is hidden. Killing by
        // target spares the tile's other tweens.
        Tweens::KillTarget(halo->transform());
        SetShown(halo, false);
      }
      StartRoutine(DoGotEffect());
      HideEffect(giftDay.get());
      break;
    case ItemState::Got:
      HideEffect(giftDay.get());
      break;
  }
}

// Flies the present to the landing place, fades that place in, then hands over to the panel's own
// routine. Without a present or a landing place it logs and stops before anything moves, and the
// finish callback is not run.
engine::Routine BonusItemScript::DoGotEffect() {
  engine::RawImage* icon = item.get();
  engine::UiTransform* target = mTargetRoot.get();
  if (!icon || !target) {
    engine::Log::Warning("BonusItemScript: no present or landing place to fly to", this);
    co_return;
  }
  engine::Graphic* targetGraphic = target->sceneObject()->GetComponent<engine::Graphic>();
  // The landing graphic stays invisible during the flight and is faded to opaque white once the
  // present has arrived.
  if (targetGraphic) targetGraphic->SetAlpha(0);
  // Done before the move, whose end point {0, 35} is anchored in the new parent.
  icon->transform()->SetParent(target, true);
  auto* canvas = icon->sceneObject()->GetOrAddComponent<engine::Canvas>();
  canvas->SetSortingLayerName(layerName);
  // The present gets its own canvas at order 5, one above the flying effect at order 4.
  canvas->SetSortingOrder(5);
  ShowEffect(giftFly.get(), 4);

  const engine::Vec2 bound = DB::C::ITEM_BOUND;
  // The size the present should have on arrival, fitted to ITEM_BOUND.
  const engine::Rect fit =
      CorvanaMain::TextureHelpers::BestFit(icon->texture().get(), bound.x, bound.y, 1, false);
  engine::UiTransform* ui = UiOf(icon);
  if (ui) {
    if (icon->texture()) {
      Own(this, Tweens::To([ui] { return ui->sizeDelta(); },
                           [ui](engine::Vec2 v) { ui->SetSizeDelta(v); },
                           engine::Vec2(fit.width, fit.height), 0.7f))
          ->SetTarget(ui)
          .SetEase(Ease::Linear);
    }
    TweenPtr move = Own(this, Tweens::AnchorMove(ui, {0, 35}, 0.7f));
    move->SetEase(Ease::OutExpo);
    // Resizing and moving both take 0.7 s, so waiting for the move covers both.
    co_await WaitTween(move);
  }

  // Full size again before Breathe takes the current scale as its starting point.
  ScaleNow(icon, 1);
  Breathe();
  HideEffect(giftFly.get());
  if (targetGraphic) {
    TweenPtr white = Own(this, Tweens::ColorTo(targetGraphic, {1, 1, 1, 1}, 0.3f));
    co_await WaitTween(white);
  }

  if (engine::Image* glow = blockBgGlow.get()) {
    Own(this, Tweens::ColorTo(glow, {1, 1, 1, 0.7f}, 1))
        ->SetEase(Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  // Awaited, so this routine lasts as long as the panel's. The test matters because calling an
  // empty std::function throws.
  if (mOnGiftFinishMove) co_await mOnGiftFinishMove();
}

void RegisterBonusItemScriptType() {
  // Only the references set in the template are registered; the run-time fields are filled by
  // Show.
  engine::Types::Register<BonusItemScript>("BonusItemScript")
      .Base<engine::Behaviour>()
      .Field("blockBg", &BonusItemScript::blockBg)
      .Field("blockBgGlow", &BonusItemScript::blockBgGlow)
      .Field("itemBg", &BonusItemScript::itemBg)
      .Field("mask", &BonusItemScript::mask)
      .Field("rightMark", &BonusItemScript::rightMark)
      .Field("item", &BonusItemScript::item)
      .Field("lightBg", &BonusItemScript::lightBg)
      .Field("nameOfDay", &BonusItemScript::nameOfDay)
      .Field("giftFly", &BonusItemScript::giftFly)
      .Field("giftDay", &BonusItemScript::giftDay);
}

}  // namespace mossbay
