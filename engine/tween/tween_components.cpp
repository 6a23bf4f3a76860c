/*
 * Builds a tween from the component's fields and keeps it in tween_, so that disabling the
 * component or playing again can kill it. Each Make that finds something to animate writes `from`
 * to the object at once, before the delay, since a tween takes its start from what the object
 * holds when it begins.
 */
#include "engine/tween/tween_components.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"

namespace engine {

void TweenComponent::Play() {
  Stop();
  tween_ = Make();
  // AlphaTween makes none for an object without a colour; tween_ then stays empty and IsPlaying
  // answers false.
  if (!tween_) return;
  tween_->SetDelay(delay).SetEase(ease).SetLoops(loops, loopType).SetUnscaled(unscaled);
}

void TweenComponent::Stop() {
  // Killed without completing, so the object stays where the tween left it.
  if (tween_) tween_->Kill();
  tween_.reset();
}

void TweenComponent::OnEnable() {
  if (playOnEnable) Play();
}

void TweenComponent::OnDisable() {
  Stop();
}

std::shared_ptr<Tween> PositionTween::Make() {
  Transform* t = transform();
  if (local) {
    t->SetLocalPosition(from);
    return Tweens::LocalMove(t, to, duration);
  }
  t->SetPosition(from);
  return Tweens::Move(t, to, duration);
}

std::shared_ptr<Tween> ScaleTween::Make() {
  transform()->SetLocalScale(from);
  return Tweens::Scale(transform(), to, duration);
}

std::shared_ptr<Tween> AlphaTween::Make() {
  Object* target = ColorTargets::Resolve(sceneObject());
  const ColorAccess* access = ColorTargets::Find(target);
  if (!access) {
    Log::Warning("AlphaTween: the object has nothing with a colour to fade", sceneObject());
    return nullptr;
  }
  Color c = access->get(target);
  // Replaces the alpha and keeps the object's red, green and blue.
  c.a = from;
  access->set(target, c);
  return Tweens::Fade(target, to, duration);
}

void RegisterTweenTypes() {
  // The shared settings are described once on the base; `from` and `to` belong to each type, being
  // vectors in two of them and a number in AlphaTween.
  Types::Register<TweenComponent>("TweenComponent")
      .Base<Behaviour>()
      .Field("duration", &TweenComponent::duration)
      .Field("delay", &TweenComponent::delay)
      .Field("ease", &TweenComponent::ease)
      .Field("loops", &TweenComponent::loops)
      .Field("loopType", &TweenComponent::loopType)
      .Field("unscaled", &TweenComponent::unscaled)
      .Field("playOnEnable", &TweenComponent::playOnEnable);
  Types::Register<PositionTween>("PositionTween")
      .Base<TweenComponent>()
      .Field("from", &PositionTween::from)
      .Field("to", &PositionTween::to)
      .Field("local", &PositionTween::local);
  Types::Register<ScaleTween>("ScaleTween")
      .Base<TweenComponent>()
      .Field("from", &ScaleTween::from)
      .Field("to", &ScaleTween::to);
  Types::Register<AlphaTween>("AlphaTween")
      .Base<TweenComponent>()
      .Field("from", &AlphaTween::from)
      .Field("to", &AlphaTween::to);
}

}  // namespace engine
