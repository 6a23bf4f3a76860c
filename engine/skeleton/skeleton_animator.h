// A skeleton posed by the animation player on its object instead of its own animation state:
// the player's current clip names the skeleton animation (same name), and the player's time,
// wrapped by the player's mode over that animation's duration, poses it. The clips may hold no
// curves; a clip that plays once needs a key or event at its end so the player runs it that
// long. Posed after the frame's updates and animation step, so it shows this frame's time.
#pragma once

#include <memory>

#include "engine/skeleton/skeleton_animation.h"

namespace engine {

class Animation;
class AnimationPlayer;

class SkeletonAnimator : public SkeletonAnimation {
 public:
  // The player that drives the pose: the one on this object, or null.
  AnimationPlayer* player() const;
  // The skeleton animation shown now, or null (setup pose).
  const Animation* currentAnimation() const { return current_.get(); }
  // The time into that animation of the last pose.
  float animationTime() const { return time_; }

  // Its own state does not run; the pose follows the player.
  void Advance(float) override {}
  void OnLateUpdate() override;

 protected:
  void PoseSkeleton() override;

 private:
  std::shared_ptr<Animation> current_;
  float time_ = 0;
};

}  // namespace engine
