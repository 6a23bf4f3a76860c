// The panel's buttons, its closing celebration, the one-more buttons following the video
// readiness, its sounds and its registration.
#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas.h"
#include "src/bridge/ads/qz_utils_ads.h"
#include "src/bridge/platform/qz_channel_utils.h"
#include "src/foundation/ui/event_trigger_listener.h"
#include "src/panels/dailybonus/bonus_motion.h"
#include "src/panels/dailybonus/daily_bonus_main_script.h"
#include "src/panels/dailybonus/daily_bonus_rules.h"

namespace mossbay {

namespace DB = ORVEL::MODULE::DailyBonus;
using DB::C;
using DB::Own;
using DB::SetShown;
using DB::WaitTween;
using engine::Ease;
using engine::Tweens;
using Listener = ORVEL::MODULE::EventTriggerListener;

namespace {

// Earlier handlers are cleared first, so binding the same button twice still leaves one handler
// per tap. A null button is passed over, which lets a template leave one out.
void Bind(engine::Component* button, std::function<void()> fn) {
  if (!button) return;
  if (Listener* listener = Listener::Get(button->sceneObject())) {
    listener->OnTesselClick->RemoveAllListeners();
    listener->OnTesselClick->AddListener(std::move(fn));
  }
}

// Looks the listener up with GetComponent, so a button that has none is simply left as it is.
void Unbind(engine::Component* button) {
  if (!button) return;
  if (auto* listener = button->sceneObject()->GetComponent<Listener>()) {
    if (listener->OnTesselClick) listener->OnTesselClick->RemoveAllListeners();
  }
}

}  // namespace

// Chooses the calendar's or the box's three buttons. Close and thanks take the same path and
// differ only in which button shakes; the third starts a reward video through OnOneMore.
void DailyBonusMainScript::BindButtons(bool box) {
  engine::Graphic* close = box ? boxCloseBtn.get() : closeBtn.get();
  engine::Graphic* thanks = box ? boxThanksBtn.get() : thanksBtn.get();
  engine::Graphic* more = box ? boxGetMoreBtn.get() : getMoreBtn.get();
  Bind(close, [this, close, box] { StartRoutine(ShakeThenClose(close, box)); });
  Bind(thanks, [this, thanks, box] { StartRoutine(ShakeThenClose(thanks, box)); });
  Bind(more, [this, box] { OnOneMore(box); });
}

void DailyBonusMainScript::UnbindButtons(bool box) {
  Unbind(box ? boxCloseBtn.get() : closeBtn.get());
  Unbind(box ? boxThanksBtn.get() : thanksBtn.get());
  Unbind(box ? boxGetMoreBtn.get() : getMoreBtn.get());
}

// The tapped button is unbound before the shake, so more taps on it in those 0.2 seconds do
// nothing. The other closing button stays bound meanwhile, and if both get tapped, the closing_
// check in CloseStep lets only the first one through.
engine::Routine DailyBonusMainScript::ShakeThenClose(engine::Graphic* button, bool box) {
  Unbind(button);
  if (closing_) co_return;
  DB::TweenPtr shake =
      Own(this, Tweens::ShakeScale(button->transform(), 0.2f, {0.3f, 0.3f, 0.3f}, 50, 90, true));
  co_await WaitTween(shake);
  co_await CloseStep(box);
}

// Closes the panel once, after a closing tap or by itself after the last calendar day. closing_ is
// set before the first co_await, so a second call arriving during the waits returns at once. Input
// is cut off first, then come the fades and the celebration, and the panel is destroyed last.
engine::Routine DailyBonusMainScript::CloseStep(bool box) {
  if (closing_) co_return;
  closing_ = true;
  // With no key pending, OnVideoClose ignores a video that ends from now on, so no new claim
  // starts while the panel fades.
  pendingVideo_.clear();
  HideFinger();
  UnbindButtons(box);
  std::vector<engine::Graphic*> fading = {box ? boxCloseBtn.get() : closeBtn.get(),
                                          box ? boxThanksBtn.get() : thanksBtn.get(),
                                          box ? boxGetMoreBtn.get() : getMoreBtn.get()};
  if (box) fading.push_back(boxPanelTitle.get());
  for (engine::Graphic* g : fading) {
    if (g) Own(this, Tweens::Fade(g, 0, 0.5f));
  }
  if (engine::UiTransform* root = box ? boxGiftRoot.get() : giftRoot.get()) {
    if (auto* g = root->sceneObject()->GetComponent<engine::Graphic>()) {
      // Tweens already running on the present are stopped first, so they don't compete with the
      // fade over the same graphic.
      Tweens::KillTarget(g);
      Own(this, Tweens::Fade(g, 0, 0.5f));
    }
  }

  PlaySound("bling2");
  if (SortLayerHelperScript* particle = successParticle.get()) {
    SetShown(particle, true);
    particle->SetLayerName(layerName_);
    particle->SetLayerValue(200);
  }
  if (OnHideCharacter) OnHideCharacter();

  // Both branches last half a second, so with the 2.2 seconds below the panel goes 2.7 seconds
  // after the fades begin, with or without a day panel.
  if (engine::AlphaGroup* group = dayPanel.get()) {
    co_await WaitTween(Own(this, Tweens::Fade(group, 0, 0.5f)));
  } else {
    co_await engine::WaitSeconds(0.5);
  }
  co_await engine::WaitSeconds(2.2);

  SetShown(dayPanel.get(), false);
  // The present is handed over before Destroy, while the panel that holds it still exists.
  if (DoGiftToLoot) DoGiftToLoot(mTheGift.get());
  HideFinger();
  // OnDailyPanelClose is called from the destruction hook, once the panel is gone.
  closedByStep_ = true;
  engine::Destroy(sceneObject());
}

void DailyBonusMainScript::UpdateMoreButton(engine::Graphic* button, bool ready) {
  if (!button || !DB::RigOf(button)) return;
  // The rig freezes only when isShouldUpdate is true and no video is ready. During the start
  // animation isShouldUpdate is false, so ready = false still gives !(false || true) = false and
  // the rig keeps moving; the skin below follows readiness in both cases.
  DB::FreezeRig(button, !(ready || !isShouldUpdate));
  const bool chinese = QZChannelUtils::GetLanguageByChannel() == engine::SystemLanguage::Chinese;
  const char* skin =
      chinese ? (ready ? "cn-more" : "cn-connection") : (ready ? "en-onemore" : "en-connection");
  DB::ChangeRigSkin(button, skin);
}

void DailyBonusMainScript::OnUpdate() {
  // Without a rig on either button there is nothing to update, so the video readiness isn't asked
  // for each frame.
  if (!DB::RigOf(getMoreBtn.get()) && !DB::RigOf(boxGetMoreBtn.get())) return;
  const bool ready = QZUtils::IsGetFreeRewardVideoReady();
  UpdateMoreButton(getMoreBtn.get(), ready);
  UpdateMoreButton(boxGetMoreBtn.get(), ready);
}

void DailyBonusMainScript::SetCamera(engine::Camera* camera) {
  if (auto* canvas = sceneObject()->GetComponent<engine::Canvas>()) canvas->worldCamera = camera;
}

// A sound asked for while the source is busy is dropped, not queued: "bling2" from CloseStep isn't
// heard if the cheer from ArrivalStep is still playing. An empty name, as GetSoundName gives for
// an unknown list, ends here quietly.
void DailyBonusMainScript::PlaySound(const std::string& clipName) {
  if (clipName.empty()) return;
  std::shared_ptr<engine::AudioClip> clip =
      engine::Resources::Load<engine::AudioClip>("Sounds/" + clipName);
  if (!clip) return;
  auto* source = sceneObject()->GetOrAddComponent<engine::AudioSource>();
  if (source->isPlaying()) return;
  source->SetClip(std::move(clip));
  source->Play();
}

void RegisterDailyBonusMainScriptType() {
  using S = DailyBonusMainScript;
  // Icons, coin numbers and callbacks are not registered, since they are set on the instance at
  // run time. isLandscape is registered, yet DailyBonusManager::Show overwrites it.
  engine::Types::Register<S>("DailyBonusMainScript")
      .Base<engine::Behaviour>()
      .Field("dayPanel", &S::dayPanel)
      .Field("days", &S::days)
      .Field("giftPanel", &S::giftPanel)
      .Field("giftRoot", &S::giftRoot)
      .Field("panelTitle", &S::panelTitle)
      .Field("thanksBtn", &S::thanksBtn)
      .Field("closeBtn", &S::closeBtn)
      .Field("getMoreBtn", &S::getMoreBtn)
      .Field("blockBg", &S::blockBg)
      .Field("itemBg", &S::itemBg)
      .Field("boxPanel", &S::boxPanel)
      .Field("boxAnim", &S::boxAnim)
      .Field("boxGiftRoot", &S::boxGiftRoot)
      .Field("giftItem", &S::giftItem)
      .Field("boxCoinText", &S::boxCoinText)
      .Field("boxPanelTitle", &S::boxPanelTitle)
      .Field("boxThanksBtn", &S::boxThanksBtn)
      .Field("boxCloseBtn", &S::boxCloseBtn)
      .Field("boxGetMoreBtn", &S::boxGetMoreBtn)
      .Field("charRoot", &S::charRoot)
      .Field("panelMask", &S::panelMask)
      .Field("fingerHint", &S::fingerHint)
      .Field("successParticle", &S::successParticle)
      .Field("isLandscape", &S::isLandscape);
}

}  // namespace mossbay
