// The panel's start, the calendar with its claim and arrival steps, and the reward videos.
#include "src/panels/dailybonus/daily_bonus_main_script.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "src/bridge/ads/qz_utils_ads.h"
#include "src/bridge/qz_utils.h"
#include "src/foundation/i18n/i18n.h"
#include "src/foundation/ui/event_trigger_listener.h"
#include "src/panels/dailybonus/bonus_motion.h"
#include "src/panels/dailybonus/daily_bonus_rules.h"

namespace mossbay {

namespace DB = ORVEL::MODULE::DailyBonus;
using DB::C;
using DB::ItemState;
using DB::Own;
using DB::ScaleNow;
using DB::SetShown;
using DB::TweenPtr;
using DB::WaitTween;
using engine::Ease;
using engine::Tweens;

// The name is kept even when there is no canvas, because the tiles, the closing particle and a
// returned icon take their layer from it later.
void DailyBonusMainScript::SetLayerName(std::string name) {
  layerName_ = std::move(name);
  if (auto* canvas = sceneObject()->GetComponent<engine::Canvas>()) {
    canvas->SetSortingLayerName(layerName_);
  }
}

void DailyBonusMainScript::ShowMask(bool shown) {
  SetShown(panelMask.get(), shown);
}

void DailyBonusMainScript::HideFinger() {
  if (FingerHintScript* finger = fingerHint.get()) finger->HideFinger();
}

// Guards lists whose length the caller chooses: with 5 entries, index 4 passes and index 5 is
// logged and refused.
bool DailyBonusMainScript::HasEntry(std::size_t size, std::size_t index, const char* list) {
  if (index < size) return true;
  engine::Log::Error(
      std::string("DailyBonusMainScript: ") + list + " has no entry " + std::to_string(index),
      this);
  return false;
}

// The sequence reads the icons and layer name that DailyBonusManager::Show fills in after
// instantiating, so they must be in place before this runs.
void DailyBonusMainScript::OnStart() {
  StartRoutine(StartSequence());
}

// The video handler captures this, so it must be removed before the panel is gone; subscribed_
// covers a panel destroyed before it ever subscribed. OnDailyPanelClose is called last, and only
// when CloseStep ran to its end, so destruction from elsewhere doesn't report a close.
void DailyBonusMainScript::OnDestroy() {
  if (subscribed_) QZUtils::OnGetFreeRewardVideoClose.Unsubscribe(videoCloseHandle_);
  subscribed_ = false;
  DB::KillOwned(this);
  if (closedByStep_ && OnDailyPanelClose) OnDailyPanelClose();
}

engine::Routine DailyBonusMainScript::StartSequence() {
  ScaleNow(getMoreBtn.get(), 0);
  ShowMask(true);
  PlaySound(C::GetSoundName("AUDIO_COME_TOMORROW"));
  // The counter is zero-based: 3 means four days collected and the fifth still to come, so the
  // calendar shows; 4 means all five are collected and the box takes over.
  if (C::GotDayInx() > 3) {
    co_await BoxSequence();
  } else {
    co_await DaySequence();
  }
  ShowMask(false);
  co_await engine::WaitNextFrame();
  // The handle is kept so that OnDestroy can end the subscription. OnVideoClose needs only the
  // key, so the second argument is ignored.
  videoCloseHandle_ = QZUtils::OnGetFreeRewardVideoClose.Subscribe(
      [this](const std::string& key, int) { OnVideoClose(key); });
  subscribed_ = true;
}

// States are worked out again from the stored counter and date, so this must follow C::SetItemGot
// to show a new claim.
void DailyBonusMainScript::RefreshTileStates() {
  for (std::size_t i = 0; i < days.size(); ++i) {
    if (BonusItemScript* tile = days[i].get()) tile->SetState(C::GetItemState(static_cast<int>(i)));
  }
}

void DailyBonusMainScript::SetTexts(engine::UiText* title, engine::UiText* thanks) {
  const std::shared_ptr<engine::Font> font = C::GetFont();
  if (title) {
    title->SetText(C::PanelTitle());
    title->SetFont(font);
  }
  if (thanks) {
    thanks->SetText(C::BtnThanksText());
    thanks->SetFont(font);
  }
}

// Brings the tiles in a quarter of a second apart, about 1.25 seconds for five, then points the
// finger at today's present. The buttons are bound here while hidden, and ArrivalStep shows them
// once a present has arrived.
engine::Routine DailyBonusMainScript::DaySequence() {
  SetShown(dayPanel.get(), true);
  SetTexts(panelTitle.get(), thanksBtn.get());
  BindButtons(false);
  SetShown(giftPanel.get(), false);
  SetShown(closeBtn.get(), false);
  SetShown(thanksBtn.get(), false);
  SetShown(getMoreBtn.get(), false);

  const std::shared_ptr<engine::Font> bold = I18N::Font(true);
  for (std::size_t i = 0; i < days.size(); ++i) {
    BonusItemScript* tile = days[i].get();
    if (!tile) continue;
    // A missing icon ends the whole sequence: this tile and the later ones are not shown, and the
    // finger gets no target.
    if (!HasEntry(itemIcons.size(), i, "itemIcons")) co_return;
    const ItemState state = C::GetItemState(static_cast<int>(i));
    // At most one tile is PreGot, the one after the last collected. If today's claim is already
    // stored there is none, so theDay is not set here and the finger is not aimed below.
    if (state == ItemState::PreGot) theDay = tile;
    BonusItemScript::ShowArgs args;
    args.layerName = layerName_;
    args.font = bold;
    args.nameOfDay = C::GetNameOfDay(static_cast<int>(i));
    args.nameOfDayColor = C::GetNameOfDayColor(static_cast<int>(i));
    args.itemIcon = itemIcons[i];
    args.state = state;
    args.blockBgSprite = blockBg;
    args.itemBgSprite = itemBg;
    args.giftRoot = giftRoot;
    args.clickCallback = [this] { ClaimDay(); };
    args.onGiftFinishMove = [this] { return ArrivalStep(); };
    // The tile's routine is started but not awaited, so the next tile begins after the pause even
    // if this one is still moving.
    tile->StartRoutine(tile->Show(std::move(args)));
    co_await engine::WaitSeconds(C::QuarterSecond);
  }

  if (BonusItemScript* day = theDay.get()) {
    mTheGift = day->item.get();
    if (FingerHintScript* finger = fingerHint.get(); finger && day->item) {
      finger->SetFingerClickTarget(day->item->transform(), {0.3f, -0.4f, 0});
    }
  }
}

void DailyBonusMainScript::ClaimDay() {
  // Stored before any animation, so leaving the app mid-flight keeps the claim.
  C::SetItemGot();
  // The counter has already moved on, so the callback receives the index just claimed: with 1
  // stored before the tap, it gets 2.
  if (OnSaveGiftClaimed) OnSaveGiftClaimed(C::GotDayInx(), static_cast<int>(DB::ClaimFrom::Day));
  RefreshTileStates();
  SetShown(giftPanel.get(), true);
  PlaySound("bling1");
  HideFinger();
}

// Offers one more present before the ways out. Close starts at scale 0 and thanks at alpha 0;
// thanks begins to fade in after about 2.12 seconds, and close grows once that fade is over.
engine::Routine DailyBonusMainScript::ArrivalStep() {
  PlaySound(C::GetSoundName("AUDIO_CHEERS_GIFT"));
  SetShown(closeBtn.get(), true);
  SetShown(thanksBtn.get(), true);
  SetShown(getMoreBtn.get(), true);
  UpdateMoreButton(getMoreBtn.get(), QZUtils::IsGetFreeRewardVideoReady());
  ScaleNow(closeBtn.get(), 0);
  if (engine::UiText* t = thanksBtn.get()) t->SetAlpha(0);

  // After the last day there is no further tile for a video to unlock, so the panel closes itself.
  // With five tiles this happens at index 4.
  if (C::GotDayInx() >= static_cast<int>(days.size()) - 1) {
    co_await CloseStep(false);
    co_return;
  }

  engine::Graphic* more = getMoreBtn.get();
  StartMoreButton(more);
  co_await engine::WaitSeconds(0.12);
  // StartMoreButton left the button transparent, so the first 0.12 seconds of its start animation
  // stay unseen.
  if (more) more->SetColor({1, 1, 1, 1});
  PointFingerAtMore(more);
  co_await engine::WaitSeconds(2);
  if (engine::UiText* t = thanksBtn.get()) {
    co_await WaitTween(Own(this, Tweens::Fade(t, 1, 0.5f)));
  }
  if (engine::Graphic* close = closeBtn.get()) {
    Own(this, Tweens::Scale(close->transform(), 1.f, 0.5f))->SetEase(Ease::OutBack);
  }
}

void DailyBonusMainScript::StartMoreButton(engine::Graphic* more) {
  if (more) {
    ScaleNow(more, 1);
    more->SetColor({1, 1, 1, 0});
  }
  // Keeps UpdateMoreButton from freezing the rig during the start animation when no video is
  // ready; StartThenIdle turns it on again.
  isShouldUpdate = false;
  StartRoutine(StartThenIdle(more));
}

engine::Routine DailyBonusMainScript::StartThenIdle(engine::Graphic* button) {
  if (std::shared_ptr<engine::TrackEntry> entry = DB::PlayRig(button, 0, "aniStart", false)) {
    // The frame keeps `entry`; the condition, built before the co_await, needs only a pointer.
    const engine::TrackEntry* playing = entry.get();
    // The wait also ends when the entry has ended without completing, so an interrupted start
    // animation can't hold the routine. If nothing could be played, the wait is skipped and
    // isShouldUpdate is still restored.
    engine::Wait started =
        engine::WaitUntil([playing] { return playing->ended || playing->IsComplete(); });
    co_await std::move(started);
  }
  DB::PlayRig(button, 0, "aniIdle", true);
  isShouldUpdate = true;
}

void DailyBonusMainScript::PointFingerAtMore(engine::Graphic* button) {
  FingerHintScript* finger = fingerHint.get();
  if (!finger || !button) return;
  const engine::Vec3 offset =
      isLandscape ? engine::Vec3{2.4f, -0.2f, 0} : engine::Vec3{1, -0.2f, 0};
  // The callback outlives this call, so it holds a Ref and asks for the button each time instead
  // of keeping a raw pointer.
  engine::Ref<engine::Graphic> target = button;
  finger->SetFingerClickTarget(
      button->transform(), offset,
      [target] {
        // The tip plays once and idle is queued behind it on the same track, so the button returns
        // to its loop by itself.
        if (DB::PlayRig(target.get(), 0, "aniTips", false)) {
          if (auto* rig = DB::RigOf(target.get()))
            rig->state()->AddAnimation(0, "aniIdle", true, 0);
        }
      },
      [] { return QZUtils::IsGetFreeRewardVideoReady(); });
}

void DailyBonusMainScript::OnOneMore(bool box) {
  HideFinger();
  if (!pendingVideo_.empty()) return;  // one video at a time
  if (!QZUtils::IsGetFreeRewardVideoReady()) return;
  ShowMask(true);
  if (OnStartPlayGetFreeRewardVideo) OnStartPlayGetFreeRewardVideo(box ? 1 : 0);
  // The key is set before playback is requested, because OnVideoClose drops any close that arrives
  // while none is pending.
  pendingVideo_ = box ? mBoxGetFreeKey : mDayGetFreeKey;
  // A reward left from an earlier video under the key must not count for this one.
  QZUtils::PlayGetFreeRewardVideo(pendingVideo_, true);
}

void DailyBonusMainScript::OnVideoClose(const std::string& key) {
  // Only the video this panel asked for, and only its first close.
  if (pendingVideo_.empty() || key != pendingVideo_ || IsMarkedForDestroy()) return;
  pendingVideo_.clear();
  // The reward flag is read and then cleared, so one watched video can't pay out twice.
  const bool rewarded = QZUtils::IsGetFreeUnlocked(key);
  QZUtils::SetGetFreeUnlocked(key, false);
  if (OnVideoPlayed) OnVideoPlayed(rewarded ? 1 : 0);
  ShowMask(true);
  HideFinger();
  const bool box = key == mBoxGetFreeKey;
  if (!rewarded) {
    // Skipped or failed: the offer stays as it was.
    ShowMask(false);
    PointFingerAtMore(box ? boxGetMoreBtn.get() : getMoreBtn.get());
    return;
  }
  if (!box) {
    StartRoutine(Reclaim());
    return;
  }
  // Checked before anything is reported, so no box claim is sent for a present without a picture.
  // At mToOpenIndex 0 the list needs an entry 1, meaning at least two icons.
  if (!HasEntry(boxGiftIcons.size(), static_cast<std::size_t>(mToOpenIndex) + 1, "boxGiftIcons")) {
    ShowMask(false);
    return;
  }
  if (OnSaveGiftClaimed) {
    // Reports the index that the increment below makes current: from 0, the callback gets 1 and
    // BoxPresent then runs with mToOpenIndex at 1.
    OnSaveGiftClaimed(mToOpenIndex + 1, static_cast<int>(DB::ClaimFrom::BoxMore));
  }
  ++mToOpenIndex;
  StartRoutine(BoxPresent(0.6f));
}

// Claims the following day after a watched video. With index 1 collected, tile 1 takes its icon
// back and tile 2 becomes the new present.
engine::Routine DailyBonusMainScript::Reclaim() {
  ScaleNow(getMoreBtn.get(), 0);
  if (engine::UiText* t = thanksBtn.get()) {
    co_await WaitTween(Own(this, Tweens::Fade(t, 0, 0.2f)));
  }
  co_await engine::WaitNextFrame();

  const int got = C::GotDayInx();
  // Both tiles must exist before anything is stored. With five tiles, an index of 4 stops here
  // because there is no tile 5.
  if (got < 0 || got + 1 >= static_cast<int>(days.size()) || !days[got] || !days[got + 1]) {
    ShowMask(false);
    co_return;
  }
  BonusItemScript* done = days[got].get();
  if (engine::RawImage* icon = done->item.get(); icon && done->itemBg) {
    // The icon goes back under its own tile, is centred there and is fitted to 95 percent of the
    // background's size, which leaves room for the next present.
    icon->transform()->SetParent(done->itemBg->transform(), false);
    if (!icon->texture()) {
      ShowMask(false);
      co_return;
    }
    icon->transform()->SetLocalPosition({0, 0, 0});
    if (auto* ui = DB::UiOf(icon)) ui->SetAnchoredPosition({0, 0});
    const engine::Rect r =
        done->itemBg->uiTransform() ? done->itemBg->uiTransform()->rect() : engine::Rect{};
    DB::FitSize(DB::UiOf(icon), icon->texture().get(), r.width, r.height, 0.95f);
    if (auto* canvas = icon->sceneObject()->GetComponent<engine::Canvas>()) {
      canvas->SetSortingLayerName(layerName_);
      canvas->SetSortingOrder(0);
    }
  }

  BonusItemScript* next = days[got + 1].get();
  // got was read before this call raises the counter, so got + 1 still names the day being
  // claimed. Storing comes before the awaited effect, so the claim doesn't depend on the effect
  // finishing.
  C::SetItemGot();
  if (OnSaveGiftClaimed) {
    OnSaveGiftClaimed(C::GotDayInx(), static_cast<int>(DB::ClaimFrom::DayMore));
  }
  co_await next->DoGotEffect();
  // CloseStep hands mTheGift to DoGiftToLoot, so from here on the newer present is the one passed.
  mTheGift = next->item.get();
  RefreshTileStates();
  ShowMask(false);
}

}  // namespace mossbay
