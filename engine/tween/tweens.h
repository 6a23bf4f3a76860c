// Making, finding and killing tweens, and running them in the frame (after the updates and
// routines, before the late updates). A new tween plays at once: it reads its start values
// when its delay has passed, in the first frame after it was made. The default ease is OutQuad;
// times are scaled unless a tween is set unscaled.
//
//   auto t = Tweens::LocalMove(obj->transform(), {0, 2, 0}, 0.5f);
//   t->SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete([] { ... });
//   auto s = Tweens::NewSequence();
//   s->Append(Tweens::Fade(sprite, 0, 0.3f)).AppendInterval(1).AppendCallback(fn);
#pragma once

#include <functional>
#include <memory>

#include "engine/tween/sequence.h"
#include "engine/tween/tween_values.h"

namespace engine {

class Transform;
class UiTransform;

class Tweens {
 public:
  using TweenPtr = std::shared_ptr<Tween>;

  // Transforms. Rotations take Euler angles in degrees and turn the shortest way.
  static TweenPtr Move(Transform* t, Vec3 to, float duration);
  static TweenPtr LocalMove(Transform* t, Vec3 to, float duration);
  static TweenPtr AnchorMove(UiTransform* t, Vec2 to, float duration);
  static TweenPtr Scale(Transform* t, Vec3 to, float duration);
  static TweenPtr Scale(Transform* t, float to, float duration);
  static TweenPtr Rotate(Transform* t, Vec3 toEuler, float duration);
  static TweenPtr LocalRotate(Transform* t, Vec3 toEulerLocal, float duration);
  // A relative move that adds up with other such moves of the same transform.
  static TweenPtr BlendMoveBy(Transform* t, Vec3 by, float duration, bool local = false);
  // Shakes back to where they started: strength per axis, shakes per second (vibrato),
  // randomness in degrees 0..180.
  static TweenPtr ShakePosition(Transform* t, float duration, Vec3 strength, int vibrato = 10,
                                float randomness = 90, bool fadeOut = true);
  static TweenPtr ShakeScale(Transform* t, float duration, Vec3 strength, int vibrato = 10,
                             float randomness = 90, bool fadeOut = true);

  // Colours of anything ColorTargets knows (a scene object: its first such component).
  static TweenPtr Fade(Object* target, float alpha, float duration);
  static TweenPtr ColorTo(Object* target, Color to, float duration);

  // Plain values through a getter and a setter (integers round to the nearest).
  static TweenPtr To(std::function<float()> get, std::function<void(float)> set, float to,
                     float duration);
  static TweenPtr To(std::function<int()> get, std::function<void(int)> set, int to,
                     float duration);
  static TweenPtr To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to,
                     float duration);
  static TweenPtr To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to,
                     float duration);
  static TweenPtr To(std::function<Color()> get, std::function<void(Color)> set, Color to,
                     float duration);

  static std::shared_ptr<Sequence> NewSequence();
  // Runs a tween made outside the facade (a custom Tween subclass).
  static void Add(const TweenPtr& tween);

  // Each answers how many running tweens (not those inside sequences) it reached.
  static int Kill(const TweenId& id, bool complete = false);
  // Tweens whose target is `target`; for a scene object also those of its components.
  static int KillTarget(const Object* target, bool complete = false);
  static int KillAll(bool complete = false);
  static int Pause(const TweenId& id);
  static int Play(const TweenId& id);
  static int Complete(const TweenId& id);
  static bool IsTweening(const TweenId& id);
  static bool IsTweening(const Object* target);
  // Live tweens, not counting those inside sequences.
  static int ActiveCount();
  static int PlayingCount();

  // Advances every running tween; the frame calls it with the frame's times.
  static void Update(float deltaTime, float unscaledDeltaTime);
  // Drops every tween without callbacks (engine shutdown, tests).
  static void Clear();

 private:
  Tweens() = delete;
};

}  // namespace engine
