#include "engine/skeleton/skeleton_animator.h"

#include "engine/animation/animation_player.h"
#include "engine/core/scene_object.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/skeleton.h"

namespace engine {

AnimationPlayer* SkeletonAnimator::player() const {
  return sceneObject() ? sceneObject()->GetComponent<AnimationPlayer>() : nullptr;
}

void SkeletonAnimator::OnLateUpdate() {
  Refresh();
}

void SkeletonAnimator::PoseSkeleton() {
  Skeleton& sk = *skeleton();
  const AnimationPlayer* p = player();
  const AnimationClip* clip = p ? p->current() : nullptr;
  std::shared_ptr<Animation> next = clip ? sk.data()->FindAnimation(clip->name()) : nullptr;
  // Bones and slots the old animation keyed and the new one does not go back to the setup pose.
  if (next != current_) {
    sk.SetToSetupPose();
    current_ = std::move(next);
    time_ = 0;
  }
  if (!current_) return;
  const WrapMode mode = p->wrapMode >= 0 ? static_cast<WrapMode>(p->wrapMode) : clip->wrapMode;
  const float time = AnimationClip::WrapTime(mode, p->time(), current_->duration());
  current_->Apply(sk, time_, time, false, nullptr);
  time_ = time;
}

}  // namespace engine
