/*
 * Runs a pop-up panel from its opening animation to its destruction. Starting the panel wires the
 * close button; Open, started separately, raises the masks, flies the panel in, grows its content
 * and then lowers the masks. A tap on the close button goes through Close() to the closing
 * routine, and closing_ guards that path at each step so the panel is closed once.
 */
#include "src/panels/base/base_panel.h"

#include <memory>
#include <string>

#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tweens.h"
#include "src/foundation/ui/event_trigger_listener.h"

namespace mossbay {

using Listener = ORVEL::MODULE::EventTriggerListener;

void ShakeButton(engine::SceneObject* button, float seconds, float strength, int shakes) {
  if (!button) return;
  engine::Tweens::KillTarget(button);
  engine::Tweens::ShakeScale(button->transform(), seconds, engine::Vec3(strength), shakes, 0, true);
}

// Null when the transform is not a UiTransform; Open then leaves out the fly-in.
engine::UiTransform* BasePanel::mRectTransform() const {
  return dynamic_cast<engine::UiTransform*>(transform());
}

engine::AudioSource* BasePanel::mAudioSource() const {
  return sceneObject()->GetComponent<engine::AudioSource>();
}

void BasePanel::OnStart() {
  StartRoutine(PanelStart());
}

engine::Routine BasePanel::PanelStart() {
  co_await BaseStartRoutine();
}

engine::Routine BasePanel::BaseStartRoutine() {
  if (engine::Graphic* button = closeBtn.get()) HookShakeThenClose(button->sceneObject());
  co_await engine::WaitNextFrame();
}

void BasePanel::HookShakeThenClose(engine::SceneObject* button) {
  Listener* listener = Listener::Get(button);
  if (!listener) return;
  // Both listener lists are emptied first, so handlers set earlier do not run beside this one and
  // hooking the same button twice does not stack.
  listener->OnClick.Clear();
  if (listener->OnTesselClick) listener->OnTesselClick->RemoveAllListeners();
  engine::Ref<BasePanel> self(this);
  engine::Ref<engine::SceneObject> target(button);
  listener->OnClick.Subscribe([self, target](engine::SceneObject*, engine::PointerEventData*) {
    // Further taps while the panel is closing neither shake the button nor close again.
    if (!self || self->closing_) return;
    ShakeButton(target.get(), 0.3f, 1.1f, 2);
    self->Close();
  });
}

engine::Routine BasePanel::Open(engine::Transform* target) {
  engine::Ref<BasePanel> self(this);
  engine::Ref<engine::Transform> from(target);
  opening_ = true;
  ChangeMask(true, true);
  // Zero scale is set before the callback and the first wait, so the content does not appear at
  // full size before it grows.
  if (container) container->SetLocalScale(engine::Vec3(0));
  if (from) {
    // Jumps to the opener's world position and then moves to the anchored position (0, 20).
    // Without an opener the panel stays where it was placed.
    transform()->SetPosition(from->position());
    if (engine::UiTransform* rect = mRectTransform())
      engine::Tweens::AnchorMove(rect, {0, 20}, kOpenSeconds);
  }
  if (OnOpened) OnOpened();
  // The callback may have destroyed the panel, so its members must not be touched until this check
  // has passed.
  if (!self.usable()) co_return;
  PlaySound("popup");
  if (container) {
    auto grow = engine::Tweens::Scale(container.get(), 1.f, kOpenSeconds);
    grow->SetEase(engine::Ease::OutBack);
    // The frame keeps `grow`; the condition only looks at it.
    engine::Tween* growing = grow.get();
    // The wait also ends when the tween is killed, which would otherwise leave the masks up.
    co_await engine::WaitUntil([growing] { return !growing->IsActive() || growing->IsComplete(); });
  }
  opening_ = false;
  OnOpenReady();
  ChangeMask(false, false);
}

engine::Routine BasePanel::Close(engine::Transform*) {
  if (closing_) co_return;
  // Set before OnClosed, so a callback that calls Close again returns at once. The object is
  // destroyed after the callback, which therefore still finds the panel in place.
  closing_ = true;
  PlaySound("popup");
  if (OnClosed) OnClosed();
  engine::Destroy(sceneObject());
  co_await engine::WaitNextFrame();
}

void BasePanel::Close() {
  if (closing_) return;
  StartRoutine(Close(mOrigin.get()));
}

void BasePanel::ChangeMask(bool isOpen, bool isShowLoading) {
  if (maskLayer) maskLayer->sceneObject()->SetActive(isOpen);
  if (maskLoadingLayer) maskLoadingLayer->sceneObject()->SetActive(isShowLoading);
}

void BasePanel::PlaySound(std::string_view clipName) {
  engine::AudioSource* source = mAudioSource();
  // A busy source drops the new sound; it is not queued.
  if (!source || source->isPlaying()) return;
  if (source->clip()) source->SetClip(nullptr);  // the cache frees it once nobody holds it
  auto clip = engine::Resources::Load<engine::AudioClip>(clipName);
  // The previous clip is already released here, so a missing sound leaves the source without one.
  if (!clip) {
    engine::Log::Warning("Missing panel sound: " + std::string(clipName), this);
    return;
  }
  source->SetClip(std::move(clip));
  source->Play();
}

}  // namespace mossbay
