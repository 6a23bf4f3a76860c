/*
 * Runs a pop-up that offers coins for watching a reward video. Show fills in the texts and stores
 * the result callback before it starts the opening routine; PanelStart wires the buttons, and
 * OnUpdate keeps the get button's look in step with whether a video is ready. A tap sets watching_
 * and plays a video under this panel's key; the matching close event clears the flag and passes 1
 * or 0 to OnVideoPlayed. The close subscription and the endless pulse last until OnDestroy ends
 * them.
 */
#include "src/panels/base/claim_coin_script.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "src/bridge/ads/qz_utils_ads.h"
#include "src/bridge/qz_utils.h"
#include "src/foundation/i18n/i18n.h"
#include "src/foundation/ui/event_trigger_listener.h"
#include "src/panels/base/panel_assets.h"

namespace mossbay {

namespace {

using Listener = ORVEL::MODULE::EventTriggerListener;

// iconName is compared with the name of the texture on screen, so it has to equal the name of the
// texture loaded from icon; otherwise the texture would be set again on each update.
struct ReadinessLook {
  const char* icon;
  const char* iconName;
  const char* sprite;
  const char* labelKey;
  engine::Color labelColor;
};
// Ready first, then the connecting state.
constexpr ReadinessLook kLooks[2] = {
    {"ClaimCoin/ads", "ads", "ClaimCoin/f04", "GET_FREE", {0.67f, 0.396f, 0.09f, 1.f}},
    {"ClaimCoin/ads_s", "ads_s", "ClaimCoin/f03", "CONNECTING", {0.286f, 0.286f, 0.286f, 1.f}},
};

}  // namespace

const std::string ClaimCoinScript::mClaimCoin = "claimCoinKey";

void ClaimCoinScript::Show(std::shared_ptr<engine::Texture> coinTex,
                           std::function<void(std::int32_t)> callback, std::int32_t count,
                           engine::Transform* tran) {
  mOrigin = tran;
  panels::SetBoldText(btnText.get(), I18N::Get("GET_FREE"));
  if (engine::RawImage* icon = coinIcon.get()) {
    icon->SetTexture(std::move(coinTex));
    // Without a texture there is no native size to take, so a null coinTex leaves the icon's size
    // alone.
    if (icon->texture()) icon->SetNativeSize();
  }
  OnVideoPlayed = std::move(callback);
  panels::SetBoldText(coinText.get(), I18N::Get("WANT_MORE_COINS"));
  if (countText) countText->SetText("+" + std::to_string(count));
  StartRoutine(Open(tran));
}

engine::Routine ClaimCoinScript::PanelStart() {
  // Stays hidden until OnOpenReady turns it on again.
  if (getBtn) getBtn->sceneObject()->SetActive(false);
  if (engine::UiText* noThanks = closeTextBtn.get()) {
    engine::SceneObject* button = noThanks->sceneObject();
    HookShakeThenClose(button);
    panels::SetBoldText(noThanks, I18N::Get("NO_THANKS"));
    // Starts at nothing and reaches full size about 2.3 s later: the 2 s delay plus 0.3 s of
    // growth.
    button->transform()->SetLocalScale(engine::Vec3(0));
    engine::Tweens::Scale(button->transform(), 1.f, 0.3f)
        ->SetDelay(kNoThanksDelay)
        .SetEase(engine::Ease::OutBack);
  }
  if (getBtn) {
    if (Listener* listener = Listener::Get(getBtn->sceneObject())) {
      // Old handlers go first, so one tap leads to one OnGetClicked even when the listener was
      // already in use.
      listener->OnClick.Clear();
      if (listener->OnTesselClick) listener->OnTesselClick->RemoveAllListeners();
      engine::Ref<ClaimCoinScript> self(this);
      listener->OnClick.Subscribe([self](engine::SceneObject*, engine::PointerEventData*) {
        if (self) self->OnGetClicked();
      });
    }
    // Each pass takes 0.3 s and runs back the other way, so a full beat lasts 0.6 s. The tween is
    // kept because ShowReadiness pauses and resumes it.
    getBtnAnim = engine::Tweens::Scale(getBtn->transform(), 1.2f, 0.3f);
    getBtnAnim->SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetAutoKill(false);
  }
  // A zero handle means not subscribed, so a second run adds no duplicate. The lambda holds a bare
  // this, which is why the handle must be kept for OnDestroy.
  if (!closeSubscription_) {
    // The panel outlives none of its subscriptions: OnDestroy ends this one.
    closeSubscription_ = QZUtils::OnGetFreeRewardVideoClose.Subscribe(
        [this](const std::string& key, int tag) { OnRewardVideoClose(key, tag); });
  }
  co_await BaseStartRoutine();
}

void ClaimCoinScript::OnOpenReady() {
  if (getBtn) getBtn->sceneObject()->SetActive(true);
}

void ClaimCoinScript::OnUpdate() {
  ShowReadiness(QZUtils::IsGetFreeRewardVideoReady());
}

// Compares texture, sprite and text with what is on screen and sets them only where they differ,
// so it can run on each update; just the colour is set every time.
void ClaimCoinScript::ShowReadiness(bool ready) {
  const int state = ready ? 0 : 1;
  const ReadinessLook& look = kLooks[state];
  // The flag records the attempt, not the success: a missing picture is looked up and logged once
  // instead of on every update.
  if (!picturesTried_[state]) {
    picturesTried_[state] = true;
    iconTextures_[state] = panels::LoadBuiltinTexture(look.icon);
    buttonSprites_[state] = panels::LoadBuiltinSprite(look.sprite);
  }
  // A pause leaves the button at the scale the pulse had reached, and Play goes on from there.
  if (getBtnAnim) {
    if (ready && !getBtnAnim->IsPlaying()) getBtnAnim->Play();
    if (!ready && getBtnAnim->IsPlaying()) getBtnAnim->Pause();
  }
  if (engine::RawImage* icon = videoIcon.get()) {
    const auto& current = icon->texture();
    if ((!current || current->name() != look.iconName) && iconTextures_[state])
      icon->SetTexture(iconTextures_[state]);
  }
  if (getBtn && buttonSprites_[state] && getBtn->sprite() != buttonSprites_[state])
    getBtn->SetSprite(buttonSprites_[state]);
  if (engine::UiText* label = btnText.get()) {
    const std::string text = I18N::Get(look.labelKey);
    if (label->text() != text) panels::SetBoldText(label, text);
    label->SetColor(look.labelColor);
  }
}

void ClaimCoinScript::OnGetClicked() {
  // Readiness is asked again here because the button's look is only as fresh as the last update.
  if (isClosing() || !QZUtils::IsGetFreeRewardVideoReady()) return;
  if (OnStartPlayGetFreeRewardVideo) OnStartPlayGetFreeRewardVideo();
  // Set before the play call, so that a close answer arriving during that call is still counted.
  watching_ = true;
  QZUtils::PlayGetFreeRewardVideo(mClaimCoin);
}

// Only the close of a video this panel started counts, and only once: a video played elsewhere
// under another key, or a second close answer for the same watch, grants nothing here.
void ClaimCoinScript::OnRewardVideoClose(const std::string& key, int) {
  if (!watching_ || key != mClaimCoin) return;
  // Cleared before the callback runs, so isWatching is already false inside it and a new watch can
  // begin.
  watching_ = false;
  if (OnVideoPlayed) OnVideoPlayed(QZUtils::IsGetFreeUnlocked(mClaimCoin) ? 1 : 0);
}

void ClaimCoinScript::OnDestroy() {
  if (closeSubscription_) QZUtils::OnGetFreeRewardVideoClose.Unsubscribe(closeSubscription_);
  closeSubscription_ = 0;
  // Kept tweens outlive their target unless killed.
  if (getBtnAnim) getBtnAnim->Kill();
  getBtnAnim.reset();
}

}  // namespace mossbay
