// A tween drives one value of a target from a start to an end over a duration, after a delay,
// through an ease or a custom curve, for one or more cycles (restart, yoyo or incremental).
// Tweens are made by the Tweens facade (tweens.h) and advanced by the frame after the updates.
// Handles are shared: a finished or killed tween stays a harmless handle whose controls do
// nothing. A tween whose target was destroyed stops without touching it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/value_types.h"
#include "engine/tween/ease.h"

namespace engine {

// Numbered as documents and scripts store them.
enum class LoopType : std::int32_t {
  Restart = 0,      // every cycle runs from the start to the end
  Yoyo = 1,         // odd cycles run back from the end to the start
  Incremental = 2,  // every cycle starts where the last one ended
};

// What tweens are named by for kills and look-ups: a text, a number or an object.
struct TweenId {
  enum class Kind : std::uint8_t { None, Text, Number, Object };
  Kind kind = Kind::None;
  std::string text;
  double number = 0;
  InstanceId object = 0;

  static TweenId Text(std::string text);
  static TweenId Number(double number);
  static TweenId Of(const Object* object);
  bool empty() const { return kind == Kind::None; }
  bool operator==(const TweenId& other) const;
};

class Sequence;

// Aligned to a cache line, so the fields every frame reads share as few lines as they can.
class alignas(64) Tween {
 public:
  using Callback = std::function<void()>;
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // Settings; each answers the tween for chaining. Non-finite or negative times count as 0.
  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);
  // The curve replaces the ease: it is read over 0..1.
  Tween& SetEase(AnimationCurve curve);
  // loops: cycles to run, -1 without end; 0 counts as 1.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetId(TweenId id);
  // The object kills by target find it by; property tweens set their own.
  Tween& SetTarget(Object* target);
  // Unscaled: advanced by the unscaled frame time, so a zero time scale does not hold it.
  Tween& SetUnscaled(bool unscaled = true);
  // The end is an offset from the start value.
  Tween& SetRelative(bool relative = true);
  // Runs from the given end value back to the value the target has when it starts.
  Tween& From();
  // Killed once complete (the default); otherwise it stays, complete, until killed.
  Tween& SetAutoKill(bool autoKill);

  // Callbacks run on the main thread inside the frame; they may kill this or any tween and
  // start new ones (which begin advancing in the next frame).
  Tween& OnStart(Callback fn);         // the delay has passed, start values were read
  Tween& OnUpdate(Callback fn);        // after every advance that applied a value
  Tween& OnStepComplete(Callback fn);  // a cycle ended
  Tween& OnComplete(Callback fn);      // the last cycle ended
  Tween& OnKill(Callback fn);          // killed, for whatever reason

  void Play();
  void Pause();
  void TogglePause();
  // From the start again, delay included (start values stay those first read).
  void Restart();
  // Jumps to the end (of the current cycle for endless loops) and completes.
  void Complete();
  void Kill(bool complete = false);
  // Moves to `seconds` into the run (delay excluded) and applies the value there.
  void Goto(float seconds, bool andPlay = false);

  bool IsActive() const { return !killed_; }
  bool IsPlaying() const { return !killed_ && playing_ && !completed_; }
  bool IsComplete() const { return completed_; }
  bool IsInSequence() const { return inSequence_; }
  bool HasStarted() const { return started_; }
  // One cycle; with loops, every cycle (infinite for endless loops).
  float duration(bool withLoops = false) const;
  float delay() const { return extras_ ? extras_->delay : 0.f; }
  // Seconds into the run, delay excluded.
  float elapsed() const { return static_cast<float>(Position()); }
  int loops() const { return loops_; }
  LoopType loopType() const { return static_cast<LoopType>(loopType_); }
  int completedLoops() const;
  Ease ease() const { return static_cast<Ease>(ease_); }
  const TweenId& id() const;
  // The target while it lives, else null.
  Object* target() const { return targetLife_ ? targetLife_->object : nullptr; }
  bool unscaled() const { return unscaled_; }

  // Private to the runner: advances by the frame's time (finite, not negative). Inline for
  // the frame's common case: playing, started, inside a cycle, no per-frame callbacks.
  void Advance(float dt) {
    if (killed_ || !playing_ || completed_ || !started_ || hasUpdate_ || delayLeft_ > 0 ||
        (hasTarget_ && !targetLife_->object)) {
      AdvanceSlow(dt);
      return;
    }
    const double local = cycleTime_ + dt;
    if (!(local < duration_)) {
      AdvanceSlow(dt);
      return;
    }
    cycleTime_ = local;
    const float fraction = static_cast<float>(local) * inverseDuration_;
    Apply(Eased(reversed_ ? 1.f - fraction : fraction), static_cast<float>(local), cycle_,
          reversed_);
  }
  // Private to the runner: asks the memory for what Advance reads, a few tweens ahead.
  void Prefetch() const {
    __builtin_prefetch(this);
    __builtin_prefetch(reinterpret_cast<const char*>(this) + 64);
  }
  void PrefetchTarget() const { __builtin_prefetch(targetLife_.get()); }

 protected:
  explicit Tween(float duration);
  // Reads the start values, once, when the delay has passed (or a sequence reaches it).
  virtual void Capture() {}
  // Puts the value at eased fraction `eased` of cycle `cycle`; `cycleTime` is the seconds into
  // the cycle before easing, `reversed` true on the way back of a yoyo.
  virtual void Apply(float eased, float cycleTime, std::int64_t cycle, bool reversed) = 0;
  // The target was set and has been destroyed.
  virtual bool TargetGone() const;
  virtual void OnKilled() {}
  void SetDuration(float seconds);
  float Eased(float fraction) const {
    return hasCurve_ ? EaseValue(*extras_->curve, fraction)
                     : EaseValue(static_cast<Ease>(ease_), fraction);
  }

  bool relative_ = false;
  bool from_ = false;

 private:
  friend class Sequence;
  friend class Tweens;
  // Moves to `position` and applies; callbacks when `fire`.
  void Seek(double position, bool fire);
  void AdvanceSlow(float dt);
  void BeginIfNeeded();
  void Fire(const Callback& fn);
  double Total() const;
  double Position() const;

  // Set only when a callback, an id, a delay or a curve is: most tweens need none, and the
  // frame reads the fields below for every tween.
  struct Extras {
    TweenId id;
    Callback onStart, onUpdate, onStepComplete, onComplete, onKill;
    std::shared_ptr<const AnimationCurve> curve;
    float delay = 0;
  };
  Extras& extras();

  // Read every frame: with a property tween's own, within the first two cache lines.
  bool killed_ = false;
  bool playing_ = true;
  bool completed_ = false;
  bool inSequence_ = false;
  bool started_ = false;
  bool unscaled_ = false;
  bool hasTarget_ = false;
  bool reversed_ = false;   // the current cycle runs back (yoyo)
  bool hasUpdate_ = false;  // an update or step callback is set
  bool autoKill_ = true;
  bool hasCurve_ = false;
  std::uint8_t ease_ = static_cast<std::uint8_t>(Ease::OutQuad);
  std::uint8_t loopType_ = 0;
  int loops_ = 1;
  float duration_ = 0;
  float inverseDuration_ = 0;
  float delayLeft_ = 0;
  double cycleTime_ = 0;  // seconds into the current cycle
  std::int64_t cycle_ = 0;
  // The target's weak handle, whose life the frame fetches ahead of the tween's turn.
  std::shared_ptr<detail::Life> targetLife_;
  std::unique_ptr<Extras> extras_;
};

}  // namespace engine
