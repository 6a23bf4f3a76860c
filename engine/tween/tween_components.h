// Tweens set up in scene documents: a component that, when enabled, runs its object from one
// position, scale or alpha to another and stops when disabled or destroyed.
//
//   {"type": "ScaleTween", "fields": {"from": [1, 1, 1], "to": [1.1, 1.1, 1], "duration": 0.6,
//    "ease": 3, "loops": -1, "loopType": 1}}
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/tween/tween.h"

namespace engine {

class TweenComponent : public Behaviour {
 public:
  float duration = 1;
  float delay = 0;
  Ease ease = Ease::Linear;
  int loops = 1;  // -1 without end
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  bool playOnEnable = true;

  // Starts again from `from` (the running one stops).
  void Play();
  void Stop();
  bool IsPlaying() const { return tween_ && tween_->IsPlaying(); }
  const std::shared_ptr<Tween>& tween() const { return tween_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  virtual std::shared_ptr<Tween> Make() = 0;

 private:
  std::shared_ptr<Tween> tween_;
};

class PositionTween : public TweenComponent {
 public:
  Vec3 from{0};
  Vec3 to{0};
  bool local = true;

 protected:
  std::shared_ptr<Tween> Make() override;
};

class ScaleTween : public TweenComponent {
 public:
  Vec3 from{1};
  Vec3 to{1};

 protected:
  std::shared_ptr<Tween> Make() override;
};

// Fades the object's first colour target (sprite renderer, or whatever joined ColorTargets).
class AlphaTween : public TweenComponent {
 public:
  float from = 1;
  float to = 0;

 protected:
  std::shared_ptr<Tween> Make() override;
};

// Describes the tween components to the type registry.
void RegisterTweenTypes();

}  // namespace engine
