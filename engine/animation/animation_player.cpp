/*
 * Plays clips on one object. Play binds a clip's curves, writes the first pose and fires events at
 * time 0; each Step then advances the time, writes the new pose and sends the events passed since
 * the last one. time_ is the unwrapped play time and lastClipTime_ the position inside the clip.
 * Writes and events can call back into this player, so bindings_ counts binds to reveal that
 * another took place meanwhile.
 */
#include "engine/animation/animation_player.h"

#include <cmath>

#include "engine/animation/animation_frame.h"
#include "engine/core/log.h"
#include "engine/core/message.h"
#include "engine/core/scene_object.h"

namespace engine {

std::shared_ptr<AnimationClip> AnimationPlayer::FindClip(std::string_view name) const {
  // Without a name the default clip wins, then the first in the list. With one, the default is
  // tried first and the earliest match in the list after it.
  if (name.empty()) return clip ? clip : (clips.empty() ? nullptr : clips.front());
  if (clip && clip->name() == name) return clip;
  for (const auto& c : clips) {
    if (c && c->name() == name) return c;
  }
  return nullptr;
}

WrapMode AnimationPlayer::Mode() const {
  // A value from 0 to 3 on the player overrides the clip; any other, such as -1, leaves the choice
  // to the clip.
  if (wrapMode >= 0 && wrapMode <= 3) return static_cast<WrapMode>(wrapMode);
  return current_ ? current_->wrapMode : WrapMode::Once;
}

void AnimationPlayer::Bind(const std::shared_ptr<AnimationClip>& c) {
  // Holding the clip keeps its curves alive, which the entries in bound_ point to.
  current_ = c;
  ++bindings_;
  bound_.clear();
  if (!c) return;
  for (const auto& b : c->curves) {
    BoundProperty p = BindProperty(sceneObject(), b);
    if (p.kind == BoundProperty::Kind::None) {
      Log::Warning("Animation \"" + c->name() + "\": nothing to animate at \"" + b.path + "\" \"" +
                       b.property + "\"",
                   sceneObject());
    }
    // Unmatched curves are kept too; their kind None makes each write a no-op, so the warning
    // comes once per bind.
    bound_.push_back(std::move(p));
  }
}

bool AnimationPlayer::Play(std::string_view name) {
  auto c = FindClip(name);
  if (!c) {
    Log::Warning("Animation \"" + std::string(name) + "\" not found", sceneObject());
    return false;
  }
  Bind(c);
  time_ = 0;
  lastClipTime_ = 0;
  playing_ = true;
  AnimationFrame::Install();
  Apply(0);
  // The range excludes its lower end, so starting at -1 lets events at exactly 0 fire.
  FireEvents(-1, 0);
  return true;
}

void AnimationPlayer::Stop() {
  playing_ = false;
}

void AnimationPlayer::Stop(std::string_view name) {
  if (current_ && current_->name() == name) playing_ = false;
}

bool AnimationPlayer::IsPlaying(std::string_view name) const {
  return playing_ && current_ && current_->name() == name;
}

void AnimationPlayer::SetTime(float seconds) {
  time_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0.f;
  if (!current_) return;
  // Moved along with time_, so the next Step does not fire the events that were jumped over.
  lastClipTime_ = AnimationClip::WrapTime(Mode(), time_, current_->length());
  Apply(lastClipTime_);
}

bool AnimationPlayer::Sample(std::string_view name, float seconds) {
  auto c = FindClip(name);
  if (!c) return false;
  // Must come before Mode() and Apply, which both work on the bound clip. The play time and
  // playing state stay as they were.
  if (c != current_) Bind(c);
  const float s = std::isfinite(seconds) && seconds > 0 ? seconds : 0.f;
  Apply(AnimationClip::WrapTime(Mode(), s, c->length()));
  return true;
}

void AnimationPlayer::Apply(float clipTime) {
  // A write may switch objects on, whose players may bind again: stop at a new binding.
  const std::uint64_t bindings = bindings_;
  for (std::size_t i = 0; i < bound_.size() && bindings == bindings_; ++i) {
    BoundProperty& p = bound_[i];
    if (p.curve) WriteProperty(p, p.curve->Evaluate(clipTime));
  }
}

bool AnimationPlayer::FireEvents(float from, float to) {
  if (!current_ || current_->events.empty()) return true;
  // Copied: a handler may change the clip or stop this player.
  const std::vector<AnimationEvent> events = current_->events;
  // Sorting the ends also covers backward play. Going from 0.4 to 0.6 fires events at 0.5 and 0.6,
  // but not one at 0.4, which belonged to the step before.
  const float lo = std::min(from, to), hi = std::max(from, to);
  for (const auto& e : events) {
    if (e.time > lo && e.time <= hi && !e.function.empty()) {
      MessageArg arg = e.stringParameter.empty() ? MessageArg(static_cast<double>(e.floatParameter))
                                                 : MessageArg(e.stringParameter);
      Ref<AnimationPlayer> self(this);
      Send(sceneObject(), e.function, arg);
      // False tells the caller that this object is gone and no member may be touched.
      if (!self.usable()) return false;  // a handler destroyed this player
    }
  }
  return true;
}

void AnimationPlayer::Step(float dt) {
  if (!playing_ || !current_) return;
  if (!std::isfinite(dt)) return;
  const float length = current_->length();
  const float s = std::isfinite(speed) ? speed : 0.f;
  // Negative speed runs backwards and halts at 0.
  time_ = std::max(0.f, time_ + dt * s);
  bool ended = false;
  const WrapMode mode = Mode();
  const float clipTime = AnimationClip::WrapTime(mode, time_, length, &ended);
  // The pose comes before the events, so handlers see the object where this frame puts it.
  Apply(clipTime);
  const float before = lastClipTime_;
  lastClipTime_ = clipTime;
  const std::uint64_t bindings = bindings_;
  bool alive = true;
  // A wrap is split in two: with length 2, going from 1.9 to 0.1 fires the events up to 2, then
  // those from 0 to 0.1. If the first half destroys the player, the second is not run.
  if (mode == WrapMode::Loop && clipTime < before && s > 0) {
    alive = FireEvents(before, length) && FireEvents(-1, clipTime);
  } else {
    alive = FireEvents(before, clipTime);
  }
  // A handler that played another clip keeps it playing.
  if (alive && ended && bindings == bindings_) playing_ = false;
}

void AnimationPlayer::OnEnable() {
  AnimationFrame::Add(this);
  // Checking for a clip first avoids Play's warning on a player that has none.
  if (playAutomatically && FindClip({})) Play();
}

void AnimationPlayer::OnDisable() {
  AnimationFrame::Remove(this);
  // Enabling again does not resume: playback restarts from 0 if playAutomatically is set, else it
  // waits for Play.
  playing_ = false;
}

}  // namespace engine
