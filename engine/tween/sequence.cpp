/*
 * Plays tweens and callbacks along one timeline. The building methods work until the sequence has
 * started: they keep items_ sorted by start time and make end_ the duration. During play, Apply
 * turns each update into a move from time_ to a new time, and Sweep seeks the tweens and fires the
 * callbacks that the move reaches, in either direction. Killing the sequence kills its tweens.
 */
#include "engine/tween/sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {

// NaN, infinite and negative times become 0; a NaN would break the sorted order that Add and Sweep
// rely on.
float CleanTime(float t) {
  return std::isfinite(t) && t > 0 ? t : 0.f;
}

}  // namespace

// Endless loops count as one, so that the timeline has an end. A delay of 0.5 and a duration of 2
// give 6.5 with three loops and 2.5 with endless ones.
float Sequence::Span(const Tween& t) {
  const float loops = t.loops() < 0 ? 1.f : static_cast<float>(t.loops());
  return t.delay() + t.duration() * loops;
}

bool Sequence::Accept(const std::shared_ptr<Tween>& tween) {
  if (HasStarted()) {
    Log::Warning("A sequence cannot take tweens once it has started");
    return false;
  }
  if (!tween || !tween->IsActive() || tween->HasStarted() || tween->IsInSequence() ||
      tween.get() == this) {
    Log::Warning("A sequence takes only new tweens that are in no other sequence");
    return false;
  }
  return true;
}

void Sequence::Add(float at, std::shared_ptr<Tween> tween, Callback fn) {
  at = CleanTime(at);
  float ends = at;
  if (tween) {
    tween->inSequence_ = true;
    tween->playing_ = true;
    ends = at + Span(*tween);
  }
  Item item{at, std::move(tween), std::move(fn)};
  // Kept in timeline order; equal times keep the order they were added in.
  auto pos = std::upper_bound(items_.begin(), items_.end(), item.at,
                              [](float v, const Item& i) { return v < i.at; });
  items_.insert(pos, std::move(item));
  // An item inside the timeline does not shorten it: with end_ at 5, a tween from 1 to 3 leaves 5.
  end_ = std::max(end_, ends);
  SetDuration(end_);
}

Sequence& Sequence::Append(const std::shared_ptr<Tween>& tween) {
  if (!Accept(tween)) return *this;
  // Stored before Add moves end_, so a following Join starts with this tween. After appends of 2 s
  // and 3 s, Join places its tween at 2.
  lastStart_ = end_;
  Add(end_, tween, nullptr);
  return *this;
}

Sequence& Sequence::Join(const std::shared_ptr<Tween>& tween) {
  if (!Accept(tween)) return *this;
  Add(lastStart_, tween, nullptr);
  return *this;
}

Sequence& Sequence::Insert(float time, const std::shared_ptr<Tween>& tween) {
  if (!Accept(tween)) return *this;
  // lastStart_ is left alone, so a later Join still lines up with the last appended or prepended
  // tween.
  Add(time, tween, nullptr);
  return *this;
}

Sequence& Sequence::Prepend(const std::shared_ptr<Tween>& tween) {
  if (!Accept(tween)) return *this;
  const float span = Span(*tween);
  // Shifting the items frees the stretch from 0 to span: with a 2 s tween present, prepending 1.5
  // s moves it to 1.5 and end_ to 3.5.
  PrependInterval(span);
  Add(0, tween, nullptr);
  lastStart_ = 0;
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (HasStarted()) return *this;
  end_ += CleanTime(seconds);
  SetDuration(end_);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (HasStarted()) return *this;
  const float s = CleanTime(seconds);
  // Equal shifts keep the list sorted.
  for (auto& item : items_) item.at += s;
  lastStart_ += s;
  end_ += s;
  SetDuration(end_);
  return *this;
}

Sequence& Sequence::AppendCallback(Callback fn) {
  // An empty function is dropped here because Sweep calls callbacks without testing them.
  if (!HasStarted() && fn) Add(end_, nullptr, std::move(fn));
  return *this;
}

Sequence& Sequence::InsertCallback(float time, Callback fn) {
  if (!HasStarted() && fn) Add(time, nullptr, std::move(fn));
  return *this;
}

void Sequence::Rewind() {
  // Back to the start, last items first, so each property returns to its first value.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    Tween* t = it->tween.get();
    if (t && t->HasStarted() && t->IsActive() && !t->TargetGone()) t->Seek(0, false);
  }
}

// Going forward, callbacks fire after from and up to and including to, plus at from itself when
// withStart is set. Going backward, they fire from to up to but not including from. Adjoining
// sweeps thus fire a callback on their shared edge once: 0 to 1 fires one at 1, and 1 to 2 does
// not.
void Sequence::Sweep(double from, double to, bool withStart) {
  // Items are visited by index: a callback may kill this sequence (which clears nothing here)
  // or start other tweens, never change this list.
  if (to >= from) {
    for (std::size_t i = 0; i < items_.size() && IsActive(); ++i) {
      Item& item = items_[i];
      if (item.at > to) break;
      if (!item.tween) {
        if (item.at > from || (withStart && item.at == from)) {
          Callback fn = item.callback;
          try {
            fn();
          } catch (const std::exception& e) {
            Log::Error(std::string("Tween callback failed: ") + e.what());
          }
        }
        continue;
      }
      Tween& t = *item.tween;
      // One that ended before this stretch stays at its end; applying it again would undo
      // later members of the same property.
      if (!t.IsActive() || item.at + Span(t) < from) continue;
      // Time since the tween's delay ended: at 2 with a delay of 0.5, a move to 4 gives 1.5. While
      // it is negative, an unstarted tween waits and a started one is held at 0.
      const double local = to - item.at - t.delay();
      if (local < 0 && !t.HasStarted()) continue;
      if (t.TargetGone()) continue;
      t.BeginIfNeeded();
      if (t.IsActive())
        t.Seek(std::clamp(local, 0.0, static_cast<double>(Span(t) - t.delay())), true);
    }
    return;
  }
  // Last item first, so where two tweens drive one property the earlier one has the final word.
  // Comparing before decrementing keeps the unsigned index from wrapping inside the body.
  for (std::size_t n = items_.size(); n-- > 0 && IsActive();) {
    Item& item = items_[n];
    if (item.at > from) continue;
    if (!item.tween) {
      if (item.at >= to && item.at < from) {
        Callback fn = item.callback;
        try {
          fn();
        } catch (const std::exception& e) {
          Log::Error(std::string("Tween callback failed: ") + e.what());
        }
      }
      continue;
    }
    Tween& t = *item.tween;
    if (!t.IsActive() || !t.HasStarted() || t.TargetGone() || item.at + Span(t) < to) continue;
    const double local = to - item.at - t.delay();
    t.Seek(std::clamp(local, 0.0, static_cast<double>(Span(t) - t.delay())), true);
  }
}

void Sequence::Apply(float, float cycleTime, std::int64_t cycle, bool reversed) {
  const double d = duration();
  // A reversed cycle is mirrored: with a duration of 4, a cycle time of 1 is position 3.
  const double now = reversed ? d - cycleTime : cycleTime;
  if (cycle_ < 0) {
    cycle_ = cycle;
    time_ = reversed ? d : 0;
    Sweep(time_, now, true);
  } else if (cycle != cycle_) {
    // Finish the cycle that ended, then begin the new one where it begins.
    const bool wasReversed = loopType() == LoopType::Yoyo && (cycle_ % 2) == 1;
    Sweep(time_, wasReversed ? 0 : d, false);
    // A callback at the end of the old cycle may have killed the sequence.
    if (!IsActive()) return;
    cycle_ = cycle;
    if (loopType() == LoopType::Yoyo) {
      // A yoyo turns round where it stopped, so nothing is rewound and callbacks on the turning
      // point do not fire twice.
      time_ = reversed ? d : 0;
      Sweep(time_, now, false);
    } else {
      // Other loop types jump back to the start, and callbacks at 0 fire again in the new cycle.
      Rewind();
      time_ = 0;
      Sweep(0, now, true);
    }
  } else {
    Sweep(time_, now, false);
  }
  time_ = now;
}

void Sequence::OnKilled() {
  // The items stay in the list, since Sweep may be partway through it when a callback kills the
  // sequence.
  for (auto& item : items_) {
    if (item.tween) item.tween->Kill();
  }
}

}  // namespace engine
