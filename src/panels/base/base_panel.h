// The base of the pop-up panels opened over the app (the claim-coins offer, the settings page):
// the opening animation (the panel flies out of its opener while its content grows from
// nothing), the input mask while it opens, the close button, the pop-up sounds and the owner's
// opened and closed callbacks. A panel is built from a template for each opening and destroyed
// when it closes; its routines and tweens end with it. Main thread only.
#pragma once

#include <functional>
#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"

namespace mossbay {

class BasePanel : public engine::Behaviour {
 public:
  // Seconds of the fly-in and of the content's growth.
  static constexpr float kOpenSeconds = 0.5f;

  engine::Ref<engine::UiTransform> container;         // scaled from 0 to 1 when opening
  engine::Ref<engine::UiTransform> maskLayer;         // full-screen input blocker while opening
  engine::Ref<engine::UiTransform> maskLoadingLayer;  // optional loading indicator
  engine::Ref<engine::Graphic> closeBtn;              // optional
  std::function<void()> OnOpened;                     // when the opening animation starts
  std::function<void()> OnClosed;                     // before the panel is destroyed
  engine::Ref<engine::Transform> mOrigin;  // what the panel was opened from; none: in place

  engine::UiTransform* mRectTransform() const;
  engine::AudioSource* mAudioSource() const;

  // The opening animation; started by the derived panel's Show.
  engine::Routine Open(engine::Transform* target);
  // Plays "popup", raises OnClosed and destroys the panel; a panel closes once. `target` is not
  // used.
  engine::Routine Close(engine::Transform* target);
  // Starts Close(mOrigin).
  void Close();
  void ChangeMask(bool isOpen, bool isShowLoading);
  // Plays the built-in sound once, unless the panel has no audio source or it is busy.
  void PlaySound(std::string_view clipName);

  bool isOpening() const { return opening_; }
  bool isClosing() const { return closing_; }

  void OnStart() override;

 protected:
  // Runs before the panel's first frame; the base wires the close button and waits a frame.
  virtual engine::Routine PanelStart();
  // After the opening animation has ended.
  virtual void OnOpenReady() {}
  // The close button's wiring, for derived start routines to run last.
  engine::Routine BaseStartRoutine();
  // Replaces the button's click listeners with: kill its tweens, shake its scale, close.
  void HookShakeThenClose(engine::SceneObject* button);

 private:
  bool opening_ = false;
  bool closing_ = false;
};

// Shakes a tapped button's scale the way the panels do (its running tweens killed first).
void ShakeButton(engine::SceneObject* button, float seconds, float strength, int shakes);

}  // namespace mossbay
