// The gift box shown once the five days are collected: one present on the first tap of the
// day, one more for each watched reward video.
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "src/bridge/ads/qz_utils_ads.h"
#include "src/foundation/ui/event_trigger_listener.h"
#include "src/panels/dailybonus/bonus_motion.h"
#include "src/panels/dailybonus/daily_bonus_main_script.h"
#include "src/panels/dailybonus/daily_bonus_rules.h"

namespace mossbay {

namespace DB = ORVEL::MODULE::DailyBonus;
using DB::C;
using DB::Own;
using DB::ScaleNow;
using DB::SetShown;
using DB::TweenPtr;
using DB::WaitTween;
using engine::Ease;
using engine::Tweens;

// Brings in the box and then the close button. The box accepts taps as soon as it has grown, so
// OpenBox may already run its own routine while this one is still waiting.
engine::Routine DailyBonusMainScript::BoxSequence() {
  SetTexts(boxPanelTitle.get(), boxThanksBtn.get());
  HideFinger();
  SetShown(boxGiftRoot.get(), false);
  SetShown(boxPanel.get(), true);
  SetShown(boxAnim.get(), true);
  SetShown(boxCloseBtn.get(), false);
  SetShown(boxThanksBtn.get(), false);
  SetShown(boxGetMoreBtn.get(), false);
  engine::Graphic* box = boxAnim.get();
  if (box) {
    ScaleNow(box, 0);
    TweenPtr grow = Own(this, Tweens::Scale(box->transform(), 0.8f, 0.3f));
    grow->SetEase(Ease::OutBack);
    // The tap listener is added only after this, so a tap on the growing box opens nothing.
    co_await WaitTween(grow);

    if (auto* listener = ORVEL::MODULE::EventTriggerListener::Get(box->sceneObject())) {
      listener->OnTesselClick->RemoveAllListeners();
      listener->OnTesselClick->AddListener([this] { OpenBox(); });
    }
    DB::PlayRig(box, 1, "aniIdle", true);
    if (FingerHintScript* finger = fingerHint.get()) {
      finger->SetFingerClickTarget(box->transform(), {0, 0, 0});
    }
  }
  // Runs its full two seconds whether or not the box has been tapped, which holds the close button
  // back.
  co_await engine::WaitSeconds(2);

  if (engine::Graphic* close = boxCloseBtn.get()) {
    SetShown(close, true);
    ScaleNow(close, 0);
    // Called in both branches, so a layout without a close button still gets its other buttons
    // bound.
    BindButtons(true);
    Own(this, Tweens::Scale(close->transform(), 1.f, 0.5f))->SetEase(Ease::OutBack);
  } else {
    BindButtons(true);
  }
}

void DailyBonusMainScript::OpenBox() {
  // One box a day: a second tap (or a tap after the day was stored) opens nothing.
  if (boxOpened_ || closing_) return;
  // Set before the routine starts, so a second tap during the animation is turned away.
  boxOpened_ = true;
  if (OnSaveGiftClaimed) OnSaveGiftClaimed(mToOpenIndex, static_cast<int>(DB::ClaimFrom::Box));
  PlaySound("Common_021");
  // The claim and its date are stored before the animation, so leaving the panel halfway does not
  // leave the day unclaimed.
  C::SaveClaimedDate();
  // Index 0 opens at once; a later index first idles for 1.3 s.
  StartRoutine(BoxPresent(mToOpenIndex != 0 ? 1.3f : 0.f));
}

// Shows the present at mToOpenIndex, sends the box away, then either closes the panel or offers
// another. A missing icon or coin entry ends the routine before the box opens.
engine::Routine DailyBonusMainScript::BoxPresent(float delay) {
  if (engine::UiText* t = boxThanksBtn.get()) {
    SetShown(t, true);
    // Active but transparent; the text is faded in as one of the last steps.
    t->SetAlpha(0);
  }
  SetShown(boxGetMoreBtn.get(), true);
  ScaleNow(boxGetMoreBtn.get(), 0);
  // Must be 0 before the root is activated below, or the present would flash at full size before
  // growing.
  ScaleNow(boxGiftRoot.get(), 0);
  HideFinger();
  PlaySound("bling1");

  const std::size_t index = static_cast<std::size_t>(mToOpenIndex);
  if (!HasEntry(boxGiftIcons.size(), index, "boxGiftIcons")) co_return;
  if (engine::RawImage* present = giftItem.get()) {
    SetShown(present, true);
    present->SetTexture(boxGiftIcons[index]);
    // Native size is the fallback; FitSize then fits the picture into the bound for the current
    // orientation.
    present->SetNativeSize();
    present->SetColor({1, 1, 1, 1});
    const engine::Vec2 bound = isLandscape ? C::ITEM_BOUND : C::ITEM_BOUND_PORTRAIT;
    DB::FitSize(DB::UiOf(present), boxGiftIcons[index].get(), bound.x, bound.y, 1);
  }
  if (!HasEntry(coinNums.size(), index, "coinNums")) co_return;
  if (engine::UiText* coins = boxCoinText.get()) {
    // A count of 20 reads "x 20", while 0 hides the text altogether.
    const bool any = coinNums[index] > 0;
    SetShown(coins, any);
    if (any) {
      coins->SetText("x " + std::to_string(coinNums[index]));
      coins->SetFont(C::GetFont());
    }
  }

  SetShown(boxGiftRoot.get(), true);
  engine::Graphic* box = boxAnim.get();
  // A previous present leaves the box at y -2000, so it is brought back to the middle first.
  if (auto* ui = DB::UiOf(box)) ui->SetAnchoredPosition({0, 0});
  if (delay != 0) {
    DB::PlayRig(box, 1, "aniIdle", false);
    co_await engine::WaitSeconds(delay);
  }
  DB::PlayRig(box, 1, "aniOpen", false);
  if (engine::UiTransform* root = boxGiftRoot.get()) {
    TweenPtr grow = Own(this, Tweens::Scale(root, 1.f, 0.83f));
    grow->SetEase(Ease::OutBack);
    co_await WaitTween(grow);
  }

  // Lifted only after the present has grown to full size.
  ShowMask(false);
  mTheGift = giftItem.get();
  if (engine::RawImage* present = giftItem.get()) {
    Own(this, Tweens::Scale(present->transform(), 0.93f, 1))
        ->SetEase(Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  if (auto* ui = DB::UiOf(box)) {
    TweenPtr away = Own(this, Tweens::To([ui] { return ui->anchoredPosition().y; },
                                         [ui](float y) {
                                           // Reads x afresh at each step, so the tween changes
                                           // height alone.
                                           ui->SetAnchoredPosition({ui->anchoredPosition().x, y});
                                         },
                                         -2000.f, 0.5f));
    away->SetTarget(ui).SetDelay(0.2f).SetEase(Ease::InBack);
    co_await WaitTween(away);
  }

  PlaySound(C::GetSoundName("AUDIO_CHEERS_BOX"));
  // With five icons, index 4 is the last: 4 + 1 reaches 5 and the panel closes. Index 3 goes on to
  // offer one more.
  if (mToOpenIndex + 1 >= static_cast<int>(boxGiftIcons.size())) {
    co_await CloseStep(true);
    co_return;
  }
  engine::Graphic* more = boxGetMoreBtn.get();
  StartMoreButton(more);
  // The end is staggered: the button turns white after 0.12 s, the thanks text starts fading in
  // 0.4 s later, and the finger points only once that 0.5 s fade is over.
  co_await engine::WaitSeconds(0.12);
  if (more) more->SetColor({1, 1, 1, 1});
  co_await engine::WaitSeconds(0.4);
  if (engine::UiText* t = boxThanksBtn.get()) {
    co_await WaitTween(Own(this, Tweens::Fade(t, 1, 0.5f)));
  }
  PointFingerAtMore(more);
}

}  // namespace mossbay
