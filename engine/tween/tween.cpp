/*
 * Turns elapsed time into a cycle, a place within it and an eased fraction, and hands these to
 * Apply. AdvanceSlow spends the delay, starts the tween and applies directly inside a cycle; cycle
 * ends and tweens with update or step callbacks go through Seek, as do Goto, Restart and Complete.
 * BeginIfNeeded comes before the first Seek or Apply, so the start values exist. Callbacks run
 * inside these calls and may kill the tween, so killed_ is read again after them.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {

float CleanTime(float seconds) {
  return std::isfinite(seconds) && seconds > 0 ? seconds : 0.f;
}

}  // namespace

TweenId TweenId::Text(std::string text) {
  TweenId id;
  id.kind = Kind::Text;
  id.text = std::move(text);
  return id;
}

TweenId TweenId::Number(double number) {
  TweenId id;
  id.kind = Kind::Number;
  id.number = number;
  return id;
}

TweenId TweenId::Of(const Object* object) {
  TweenId id;
  // A null object gives an empty id, which equals other empty ids.
  if (!object) return id;
  id.kind = Kind::Object;
  id.object = object->GetInstanceId();
  return id;
}

bool TweenId::operator==(const TweenId& other) const {
  if (kind != other.kind) return false;
  switch (kind) {
    case Kind::None:
      return true;
    case Kind::Text:
      return text == other.text;
    case Kind::Number:
      return number == other.number;
    case Kind::Object:
      return object == other.object;
  }
  return false;
}

Tween::Tween(float duration) {
  SetDuration(duration);
}

void Tween::SetDuration(float seconds) {
  duration_ = CleanTime(seconds);
  // Kept in step with duration_ so the frame multiplies instead of dividing: 0.5 s stores 2, and
  // 0.2 s in is fraction 0.4.
  inverseDuration_ = duration_ > 0 ? 1.f / duration_ : 0.f;
}

Tween::Extras& Tween::extras() {
  if (!extras_) extras_ = std::make_unique<Extras>();
  return *extras_;
}

const TweenId& Tween::id() const {
  static const TweenId kNone;
  return extras_ ? extras_->id : kNone;
}

Tween& Tween::SetDelay(float seconds) {
  const float delay = CleanTime(seconds);
  // A zero delay allocates nothing, but it must still overwrite one stored earlier.
  if (delay > 0 || extras_) extras().delay = delay;
  // Once started, a new delay waits for the next Restart.
  if (!started_) delayLeft_ = delay;
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  const int i = static_cast<int>(ease);
  ease_ = static_cast<std::uint8_t>(i >= 0 && i < kEaseCount ? i : 0);
  // Eased dereferences the curve whenever this flag is set, so both are cleared together.
  hasCurve_ = false;
  if (extras_) extras_->curve.reset();
  return *this;
}

Tween& Tween::SetEase(AnimationCurve curve) {
  extras().curve = std::make_shared<const AnimationCurve>(std::move(curve));
  hasCurve_ = true;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  const int t = static_cast<int>(type);
  loopType_ = static_cast<std::uint8_t>(t >= 0 && t <= 2 ? t : 0);
  return *this;
}

Tween& Tween::SetId(TweenId id) {
  extras().id = std::move(id);
  return *this;
}

Tween& Tween::SetTarget(Object* target) {
  // The life handle outlives the object, so its destruction can be seen; hasTarget_ tells a lost
  // target from one never set.
  targetLife_ = target ? target->life() : nullptr;
  hasTarget_ = target != nullptr;
  return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
  unscaled_ = unscaled;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  // Capture has already used the flag once the tween has started.
  if (!started_) relative_ = relative;
  return *this;
}

Tween& Tween::From() {
  if (!started_) from_ = true;
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  autoKill_ = autoKill;
  return *this;
}

Tween& Tween::OnStart(Callback fn) {
  extras().onStart = std::move(fn);
  hasUpdate_ = extras_->onUpdate || extras_->onStepComplete;
  return *this;
}
Tween& Tween::OnUpdate(Callback fn) {
  extras().onUpdate = std::move(fn);
  // The flag keeps Advance off its direct path, which fires no callbacks.
  hasUpdate_ = extras_->onUpdate || extras_->onStepComplete;
  return *this;
}
Tween& Tween::OnStepComplete(Callback fn) {
  extras().onStepComplete = std::move(fn);
  hasUpdate_ = extras_->onUpdate || extras_->onStepComplete;
  return *this;
}
Tween& Tween::OnComplete(Callback fn) {
  extras().onComplete = std::move(fn);
  hasUpdate_ = extras_->onUpdate || extras_->onStepComplete;
  return *this;
}
Tween& Tween::OnKill(Callback fn) {
  extras().onKill = std::move(fn);
  hasUpdate_ = extras_->onUpdate || extras_->onStepComplete;
  return *this;
}

float Tween::duration(bool withLoops) const {
  if (!withLoops) return duration_;
  return static_cast<float>(Total());
}

double Tween::Total() const {
  // An endless tween of zero length totals 0, so the first Seek completes it.
  if (loops_ < 0) return duration_ > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return static_cast<double>(duration_) * loops_;
}

double Tween::Position() const {
  return static_cast<double>(cycle_) * duration_ + cycleTime_;
}

int Tween::completedLoops() const {
  // At the end cycle_ rests on the last index: after 3 loops it is 2, and the answer is 3.
  if (completed_ && loops_ > 0) return loops_;
  return static_cast<int>(std::min<std::int64_t>(cycle_, std::numeric_limits<int>::max()));
}

bool Tween::TargetGone() const {
  // A target marked for destruction lives to the end of the frame; only a destroyed one is
  // never touched (its memory may be gone).
  return hasTarget_ && !targetLife_->object;
}

void Tween::Fire(const Callback& fn) {
  if (!fn) return;
  // A copy: the callback may replace or drop its own slot.
  Callback keep = fn;
  try {
    keep();
  } catch (const std::exception& e) {
    Log::Error(std::string("Tween callback failed: ") + e.what());
  }
}

void Tween::Play() {
  if (!killed_) playing_ = true;
}
void Tween::Pause() {
  playing_ = false;
}
void Tween::TogglePause() {
  if (!killed_) playing_ = !playing_;
}

void Tween::BeginIfNeeded() {
  if (started_) return;
  // Set before Capture and the callback, so a Goto or Complete called from onStart does not begin
  // the tween again.
  started_ = true;
  Capture();
  if (extras_) Fire(extras_->onStart);
}

void Tween::Restart() {
  if (killed_) return;
  completed_ = false;
  playing_ = true;
  delayLeft_ = delay();
  // Shows the start value at once and silently, even while the delay runs again; started_ stays
  // set, so nothing is captured anew.
  if (started_ && !TargetGone()) Seek(0, false);
}

void Tween::Goto(float seconds, bool andPlay) {
  if (killed_) return;
  if (TargetGone()) {
    Kill();
    return;
  }
  delayLeft_ = 0;
  BeginIfNeeded();
  if (killed_) return;
  completed_ = false;
  Seek(std::isfinite(seconds) && seconds > 0 ? seconds : 0.0, true);
  if (andPlay && !killed_) playing_ = true;
}

void Tween::Complete() {
  if (killed_ || completed_) return;
  if (TargetGone()) {
    Kill();
    return;
  }
  BeginIfNeeded();
  if (killed_) return;
  // Seeking to an infinite total would land on cycle 0. In cycle 4 of a 1 s tween loops_ becomes
  // 5, and the seek to 5 s ends that cycle.
  if (loops_ < 0) {
    // An endless tween ends where its current cycle ends.
    loops_ = static_cast<int>(std::min<std::int64_t>(cycle_ + 1, std::numeric_limits<int>::max()));
  }
  Seek(Total(), true);
}

void Tween::Kill(bool complete) {
  if (killed_) return;
  if (complete) Complete();
  // Complete may already have killed the tween through auto-kill.
  if (killed_) return;
  // Set before the hooks, so a Kill from inside onKill returns at once and the callback fires
  // once.
  killed_ = true;
  playing_ = false;
  OnKilled();
  if (extras_) Fire(extras_->onKill);
}

void Tween::AdvanceSlow(float dt) {
  if (killed_ || !playing_ || completed_) return;
  if (delayLeft_ > 0) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0) return;
    // Time beyond the delay goes into the run: 0.1 s left and a 0.25 s frame give 0.15 s.
    dt = -delayLeft_;
    delayLeft_ = 0;
  }
  if (TargetGone()) {
    Kill();
    return;
  }
  BeginIfNeeded();
  // onStart may have killed or paused the tween.
  if (killed_ || !playing_) return;
  const double local = cycleTime_ + dt;
  if (local < duration_ && !hasUpdate_) {
    // Inside the cycle (so before the end), no callbacks: the common case of every frame.
    cycleTime_ = local;
    const float fraction = static_cast<float>(local) * inverseDuration_;
    Apply(Eased(reversed_ ? 1.f - fraction : fraction), static_cast<float>(local), cycle_,
          reversed_);
    return;
  }
  Seek(Position() + dt, true);
}

void Tween::Seek(double position, bool fire) {
  const double total = Total();
  bool done = false;
  // Written as a negation so that NaN, and infinity against an infinite total, also count as the
  // end.
  if (!(position < total)) {
    position = total;
    done = true;
  }
  const std::int64_t before = cycle_;
  std::int64_t cycle = 0;
  double local = 0;
  if (done) {
    // The end stays on the last cycle at full length instead of opening the next. A yoyo of two 1
    // s loops ends in cycle 1, reversed, at fraction 0: back at the start.
    cycle = loops_ > 0 ? loops_ - 1 : 0;
    local = duration_;
  } else if (duration_ > 0) {
    const double c = std::floor(position / duration_);
    // Capped because converting a double too large for the integer is undefined.
    cycle = c < 9e18 ? static_cast<std::int64_t>(c) : std::int64_t{9000000000000000000};
    local = position - c * duration_;
    // Rounding can leave the remainder just below zero.
    if (local < 0) local = 0;
  }
  // Stored before Apply and the callbacks, so they read the new position.
  cycle_ = cycle;
  cycleTime_ = local;
  completed_ = done;
  const bool reversed = loopType() == LoopType::Yoyo && (cycle % 2) == 1;
  reversed_ = reversed;
  float fraction = duration_ > 0 ? static_cast<float>(local / duration_) : 1.f;
  if (reversed) fraction = 1.f - fraction;
  Apply(Eased(fraction), static_cast<float>(local), cycle, reversed);
  if (!fire || killed_) return;
  if (extras_) {
    Fire(extras_->onUpdate);
    if (killed_) return;
    // Fires once per seek, however many cycles the step crossed.
    if (cycle != before || done) Fire(extras_->onStepComplete);
    if (killed_ || !done) return;
    Fire(extras_->onComplete);
  }
  if (!done) return;
  // completed_ is read again because onComplete may have called Restart, which keeps the tween
  // alive.
  if (autoKill_ && !inSequence_ && completed_) Kill();
}

}  // namespace engine
