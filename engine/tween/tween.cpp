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
}

Tween& Tween::SetDelay(float seconds) {
  delay_ = CleanTime(seconds);
  if (!started_) delayLeft_ = delay_;
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  const int i = static_cast<int>(ease);
  ease_ = i >= 0 && i < kEaseCount ? ease : Ease::Linear;
  curve_.reset();
  return *this;
}

Tween& Tween::SetEase(AnimationCurve curve) {
  curve_ = std::make_shared<const AnimationCurve>(std::move(curve));
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  const int t = static_cast<int>(type);
  loopType_ = t >= 0 && t <= 2 ? type : LoopType::Restart;
  return *this;
}

Tween& Tween::SetId(TweenId id) {
  id_ = std::move(id);
  return *this;
}

Tween& Tween::SetTarget(Object* target) {
  target_ = Ref<Object>(target);
  hasTarget_ = target != nullptr;
  return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
  unscaled_ = unscaled;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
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
  onStart_ = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(Callback fn) {
  onUpdate_ = std::move(fn);
  return *this;
}
Tween& Tween::OnStepComplete(Callback fn) {
  onStepComplete_ = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(Callback fn) {
  onComplete_ = std::move(fn);
  return *this;
}
Tween& Tween::OnKill(Callback fn) {
  onKill_ = std::move(fn);
  return *this;
}

float Tween::duration(bool withLoops) const {
  if (!withLoops) return duration_;
  return static_cast<float>(Total());
}

double Tween::Total() const {
  if (loops_ < 0) return duration_ > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return static_cast<double>(duration_) * loops_;
}

int Tween::completedLoops() const {
  if (completed_ && loops_ > 0) return loops_;
  return static_cast<int>(std::min<std::int64_t>(cycle_, std::numeric_limits<int>::max()));
}

float Tween::Eased(float fraction) const {
  return curve_ ? EaseValue(*curve_, fraction) : EaseValue(ease_, fraction);
}

bool Tween::TargetGone() const {
  return hasTarget_ && !target_.usable();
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
  started_ = true;
  Capture();
  Fire(onStart_);
}

void Tween::Restart() {
  if (killed_) return;
  completed_ = false;
  playing_ = true;
  delayLeft_ = delay_;
  if (started_) Seek(0, false);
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
  if (loops_ < 0) {
    // An endless tween ends where its current cycle ends.
    loops_ = static_cast<int>(std::min<std::int64_t>(cycle_ + 1, std::numeric_limits<int>::max()));
  }
  Seek(Total(), true);
}

void Tween::Kill(bool complete) {
  if (killed_) return;
  if (complete) Complete();
  if (killed_) return;
  killed_ = true;
  playing_ = false;
  OnKilled();
  Fire(onKill_);
}

void Tween::Advance(float dt) {
  if (killed_ || !playing_ || completed_) return;
  if (!(dt > 0) || !std::isfinite(dt)) dt = 0;
  if (delayLeft_ > 0) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0) return;
    dt = -delayLeft_;
    delayLeft_ = 0;
  }
  if (TargetGone()) {
    Kill();
    return;
  }
  BeginIfNeeded();
  if (killed_ || !playing_) return;
  Seek(position_ + dt, true);
}

void Tween::Seek(double position, bool fire) {
  const double total = Total();
  bool done = false;
  if (!(position < total)) {
    position = total;
    done = true;
  }
  const std::int64_t before = cycle_;
  std::int64_t cycle = 0;
  double local = 0;
  if (done) {
    cycle = loops_ > 0 ? loops_ - 1 : 0;
    local = duration_;
  } else if (duration_ > 0) {
    const double c = std::floor(position / duration_);
    cycle = c < 9e18 ? static_cast<std::int64_t>(c) : std::int64_t{9000000000000000000};
    local = position - c * duration_;
    if (local < 0) local = 0;
  }
  position_ = position;
  cycle_ = cycle;
  completed_ = done;
  const bool reversed = loopType_ == LoopType::Yoyo && (cycle % 2) == 1;
  float fraction = duration_ > 0 ? static_cast<float>(local / duration_) : 1.f;
  if (reversed) fraction = 1.f - fraction;
  Apply(Eased(fraction), static_cast<float>(local), cycle, reversed);
  if (!fire || killed_) return;
  Fire(onUpdate_);
  if (killed_) return;
  if (cycle != before || done) Fire(onStepComplete_);
  if (killed_ || !done) return;
  Fire(onComplete_);
  if (autoKill_ && !inSequence_ && completed_) Kill();
}

}  // namespace engine
