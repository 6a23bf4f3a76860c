/*
 * Turns elapsed time into skeleton poses and listener calls, with one current entry per track plus
 * the chain queued behind it. Update moves the times on, ends finished crossfades and promotes
 * queued entries; Apply then poses the skeleton from those times and collects the key events
 * passed on the way. Nothing calls a listener directly: events gather in pending_, and Drain
 * delivers them once the tracks are consistent again. Start is the only place that fills a track
 * slot, and EndEntry the only one that marks an entry ended and leaves its animation in ended_ for
 * the next Apply to reset.
 */
#include "engine/skeleton/animation_state.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {

float TrackEntry::AnimationTime() const {
  const float d = animation->duration();
  // At 5 seconds into a 2 second loop this gives 1. fmod by zero would give NaN, so a looping
  // animation without length stays at 0.
  if (loop) return d > 0 ? std::fmod(trackTime, d) : 0;
  return std::min(trackTime, d);
}

// Compares unwrapped time, so a looping entry stays complete from the end of its first pass
// onwards.
bool TrackEntry::IsComplete() const {
  return trackTime >= animation->duration();
}

void AnimationState::SetMix(std::string_view from, std::string_view to, float duration) {
  auto a = data_->FindAnimation(from), b = data_->FindAnimation(to);
  if (!a || !b) {
    Log::Warning("AnimationState: no animation \"" + std::string(a ? to : from) + "\"");
    return;
  }
  // The key is an ordered pair of addresses: a mix set from walk to run says nothing about run to
  // walk. A negative duration becomes 0, a plain cut.
  mixes_[{a.get(), b.get()}] = std::max(0.0f, duration);
}

float AnimationState::GetMix(const Animation& from, const Animation& to) const {
  auto it = mixes_.find({&from, &to});
  // A stored 0 counts as found, so one pair can cut even when defaultMix is positive.
  return it == mixes_.end() ? defaultMix : it->second;
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, std::string_view name,
                                                         bool loop) {
  auto animation = data_->FindAnimation(name);
  if (!animation) {
    Log::Warning("AnimationState: no animation \"" + std::string(name) + "\"");
    return nullptr;
  }
  return SetAnimation(track, std::move(animation), loop);
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track,
                                                         std::shared_ptr<Animation> animation,
                                                         bool loop) {
  if (track < 0 || track >= kMaxTracks || !animation) {
    Log::Warning("AnimationState: track " + std::to_string(track) + " is out of range");
    return nullptr;
  }
  auto entry = std::make_shared<TrackEntry>();
  entry->animation = std::move(animation);
  entry->track = track;
  entry->loop = loop;
  Start(track, entry);
  // From inside a listener this returns at once and the outer Drain delivers the Start. Otherwise
  // onStart runs before the caller has the returned entry.
  Drain();
  return entry;
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int track, std::string_view name,
                                                         bool loop, float delay) {
  auto animation = data_->FindAnimation(name);
  if (!animation || track < 0 || track >= kMaxTracks) {
    Log::Warning("AnimationState: cannot queue \"" + std::string(name) + "\"");
    return nullptr;
  }
  auto last = GetCurrent(track);
  // With nothing to wait for, the entry starts now and the delay is ignored.
  if (!last) return SetAnimation(track, std::move(animation), loop);
  while (last->next) last = last->next;
  auto entry = std::make_shared<TrackEntry>();
  entry->animation = std::move(animation);
  entry->track = track;
  entry->loop = loop;
  if (delay <= 0) {
    // Ends the fade together with the last queued entry's first pass: duration 2, mix 0.5 and
    // delay 0 start it at 1.5, and delay -0.3 at 1.2.
    const float mix = GetMix(*last->animation, *entry->animation);
    delay = std::max(0.0f, last->animation->duration() + delay - mix);
  }
  entry->delay = delay;
  last->next = entry;
  return entry;
}

void AnimationState::Start(int track, std::shared_ptr<TrackEntry> entry) {
  if (static_cast<int>(tracks_.size()) <= track)
    tracks_.resize(static_cast<std::size_t>(track) + 1);
  // Taken after the resize, which may move the slots. Skipped lower tracks stay null, so loops
  // over tracks_ must test for that.
  auto& slot = tracks_[static_cast<std::size_t>(track)];
  if (slot) {
    // Looked up when the entry starts, so this overwrites a mixDuration set on it while it was
    // queued.
    entry->mixDuration = GetMix(*slot->animation, *entry->animation);
    if (entry->mixDuration > 0) {
      // Crossfade from what shows now; a fade already running ends with the new one.
      if (slot->mixingFrom) EndEntry(slot->mixingFrom), slot->mixingFrom.reset();
      // Drops the queue behind the old entry. Update therefore detaches the entry it promotes
      // before calling Start; that entry's own next stays in place.
      slot->next.reset();
      entry->mixingFrom = slot;
    } else {
      EndEntry(slot);
    }
  }
  slot = std::move(entry);
  pending_.push_back({EventType::Start, slot, {}});
}

void AnimationState::EndEntry(const std::shared_ptr<TrackEntry>& entry) {
  // Keeps End to one per entry, whichever path gets here first.
  if (entry->ended) return;
  entry->ended = true;
  // What it keyed goes back to the setup pose unless something else keys it.
  ended_.push_back(entry->animation);
  pending_.push_back({EventType::End, entry, {}});
}

void AnimationState::ClearTrack(int track) {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return;
  auto& slot = tracks_[static_cast<std::size_t>(track)];
  if (!slot) return;
  if (slot->mixingFrom) EndEntry(slot->mixingFrom);
  EndEntry(slot);
  // Emptied before Drain, so a listener finds the track free. The reference is not used
  // afterwards, since a listener may grow tracks_.
  slot.reset();
  Drain();
}

void AnimationState::ClearTracks() {
  for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) ClearTrack(i);
  tracks_.clear();
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
  return tracks_[static_cast<std::size_t>(track)];
}

void AnimationState::Update(float delta) {
  delta *= timeScale;
  for (std::size_t t = 0; t < tracks_.size(); ++t) {
    auto current = tracks_[t];
    if (!current) continue;
    const float step = delta * current->timeScale;
    const float before = current->trackTime;
    current->trackTime += step;
    const float d = current->animation->duration();
    // Moving from 1.9 to 2.1 in a 2 second loop lifts the floor from 0 to 1 and queues Complete.
    // An animation without length has no such step and never reports it.
    if (d > 0) {
      // Complete once per loop, or once for a single play.
      const bool done = current->loop ? std::floor(current->trackTime / d) > std::floor(before / d)
                                      : before < d && current->trackTime >= d;
      if (done) pending_.push_back({EventType::Complete, current, {}});
    }
    if (auto& from = current->mixingFrom) {
      from->trackTime += delta * from->timeScale;
      // The fade runs on the state's clock, so the entry's own timeScale does not stretch it.
      current->mixTime += delta;
      if (current->mixTime >= current->mixDuration) {
        EndEntry(from);
        from.reset();
      }
    }
    if (current->next && current->trackTime >= current->next->delay) {
      auto next = current->next;
      current->next.reset();
      // The time played past its start carries over.
      next->trackTime = (current->trackTime - next->delay) * next->timeScale;
      Start(static_cast<int>(t), next);
    }
  }
  Drain();
}

void AnimationState::ApplyEntry(Skeleton& skeleton, const std::shared_ptr<TrackEntry>& entry,
                                float alpha, bool attachments) {
  // events_ is a scratch buffer shared by all entries, so it must start empty here.
  events_.clear();
  entry->animation->Apply(skeleton, entry->lastTime, entry->trackTime, entry->loop, &events_, alpha,
                          attachments);
  // The next apply picks up where this one stopped, so the same stretch of time is not passed
  // twice.
  entry->lastTime = entry->trackTime;
  for (Event& e : events_) pending_.push_back({EventType::Event, entry, std::move(e)});
}

void AnimationState::Apply(Skeleton& skeleton) {
  for (const auto& a : ended_) a->SetupPose(skeleton);
  ended_.clear();
  // Entries applied at full strength on the bottom track set their values outright; the others
  // blend from the setup pose.
  for (const auto& current : tracks_) {
    // This pass finishes for all tracks before any is applied; otherwise a higher track's reset
    // would wipe what a lower one had just set.
    if (!current) continue;
    if (current->track != 0 || current->mixingFrom || current->alpha < 1)
      current->animation->SetupPose(skeleton);
    if (current->mixingFrom && (current->track != 0 || current->mixingFrom->alpha < 1))
      current->mixingFrom->animation->SetupPose(skeleton);
  }
  for (const auto& current : tracks_) {
    if (!current) continue;
    float mix = 1;
    if (auto& from = current->mixingFrom) {
      mix = current->mixDuration > 0 ? std::min(1.0f, current->mixTime / current->mixDuration) : 1;
      // The bottom track keeps the old entry at its own alpha and lays the new one over it. Higher
      // tracks fade both: 0.1 into a 0.4 second mix gives factors 0.75 and 0.25.
      const float fromAlpha = current->track == 0 ? from->alpha : from->alpha * (1 - mix);
      // Attachments cannot be blended, so just one of the two entries drives them, switching at
      // the halfway point.
      ApplyEntry(skeleton, from, fromAlpha, mix < 0.5f);
      // On the bottom track what only the old one keys fades back to the setup pose.
      if (current->track == 0) {
        for (const auto& t : from->animation->timelines())
          if (!current->animation->Keys(t->key())) t->MixToSetup(skeleton, mix);
      }
    }
    ApplyEntry(skeleton, current, current->alpha * mix, mix >= 0.5f);
  }
  Drain();
}

void AnimationState::Drain() {
  if (draining_) return;
  draining_ = true;
  // Listeners may queue more; each pass hands over what was queued before it.
  for (int pass = 0; pass < 64 && !pending_.empty(); ++pass) {
    std::vector<Pending> batch;
    // Listeners may push to pending_ while the batch is walked. Each Pending also holds its entry,
    // which stays alive even if a listener clears the track.
    batch.swap(pending_);
    for (Pending& p : batch) {
      if (!p.entry) continue;
      switch (p.type) {
        case EventType::Start:
          if (onStart) onStart(*p.entry);
          break;
        case EventType::End:
          if (onEnd) onEnd(*p.entry);
          break;
        case EventType::Complete:
          if (onComplete) onComplete(*p.entry);
          break;
        case EventType::Event:
          if (onEvent) onEvent(*p.entry, p.event);
          break;
      }
    }
  }
  // A listener that sets an animation on every Start would go on forever; after 64 passes the rest
  // is dropped.
  pending_.clear();
  draining_ = false;
}

}  // namespace engine
