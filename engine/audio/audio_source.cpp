/*
 * Keeps each source's play state in step with the unscaled clock. Sync and the mixer both go
 * through Advance, which applies the time since clockAt_ to the one-shots, then to a pending
 * delay, then to the clip. Calls that change the clip, pitch, time or play state sync first, so
 * the span already passed counts under the old settings. The pause flag is separate from state_,
 * so a pause preserves the delay or position to resume from.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {
namespace {

// Times are sums of float frame deltas; an end reached within this counts as reached.
constexpr double kEpsilon = 1e-9;

// NaN needs its own test because std::clamp would return it unchanged.
float Clamped(float v, float hi) {
  return std::isnan(v) ? 0 : std::clamp(v, 0.f, hi);
}

}  // namespace

AudioSource::~AudioSource() {
  AudioMixer::Remove(this);
}

// Clamped on reading, because SetVolume stores the value as given.
float AudioSource::volume() const {
  return Clamped(volume_, 1);
}
float AudioSource::pitch() const {
  return Clamped(pitch_, kMaxPitch);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  Sync();
  if (clip == clip_) return;
  clip_ = std::move(clip);
  Rewind();
}

void AudioSource::SetPitch(float pitch) {
  Sync();  // the time so far ran at the old pitch
  pitch_ = pitch;
}

bool AudioSource::isPlaying() const {
  return state_ == State::Playing && !paused_ && clip_;
}

void AudioSource::SetTime(float seconds) {
  Sync();
  double length = clip_ ? clip_->length() : 0;
  time_ = std::isnan(seconds) ? 0 : std::clamp(static_cast<double>(seconds), 0.0, length);
}

void AudioSource::Play() {
  Sync();
  if (!IsActiveAndEnabled()) {
    Log::Warning("Cannot play a disabled audio source", sceneObject());
    return;
  }
  if (!clip_) return;
  if (paused_) {
    paused_ = false;
    // With only one-shots paused the clip is still Stopped, so it goes on to start below.
    if (state_ != State::Stopped) return;  // continues where it stopped
  }
  // From Stopped, a position chosen with SetTime is kept; a playing or delayed clip begins again
  // at 0.
  if (state_ != State::Stopped) time_ = 0;
  state_ = State::Playing;
  delayLeft_ = 0;
}

void AudioSource::PlayDelayed(float seconds) {
  Sync();
  if (!IsActiveAndEnabled()) {
    Log::Warning("Cannot play a disabled audio source", sceneObject());
    return;
  }
  if (!clip_) return;
  paused_ = false;
  time_ = 0;
  if (seconds > 0) {
    state_ = State::Delayed;
    delayLeft_ = seconds;
  } else {
    state_ = State::Playing;
    delayLeft_ = 0;
  }
}

void AudioSource::Pause() {
  Sync();
  // An idle source is not marked paused, as there is nothing to hold.
  if (state_ != State::Stopped || !voices_.empty()) paused_ = true;
}

void AudioSource::UnPause() {
  // Must run while paused_ is still set: the clock then moves past the paused span without playing
  // it.
  Sync();
  paused_ = false;
}

void AudioSource::Stop() {
  Sync();
  Rewind();
  voices_.clear();
}

void AudioSource::Rewind() {
  state_ = State::Stopped;
  paused_ = false;
  time_ = 0;
  delayLeft_ = 0;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  Sync();
  if (!clip) {
    Log::Warning("PlayOneShot was given no clip", sceneObject());
    return;
  }
  if (!IsActiveAndEnabled()) {
    Log::Warning("Cannot play a disabled audio source", sceneObject());
    return;
  }
  // A NaN or negative scale becomes 0; there is no upper limit.
  voices_.push_back({std::move(clip), std::isnan(volumeScale) ? 0 : std::max(volumeScale, 0.f), 0});
}

void AudioSource::Sync() {
  Advance(Time::UnscaledNow());
}

void AudioSource::Advance(double now) {
  double elapsed = now - clockAt_;
  // The clock moves on even when the span is not played, so paused time is never caught up later.
  clockAt_ = now;
  if (elapsed <= 0 || paused_ || AudioMixer::Paused()) return;
  double played = elapsed * pitch();

  for (auto& v : voices_) v.time += played;
  std::erase_if(voices_, [](const OneShotVoice& v) {
    return v.time + kEpsilon >= static_cast<double>(v.clip->length());
  });

  if (state_ == State::Delayed) {
    // The delay ignores pitch. With 0.2 s left and 0.5 s elapsed, 0.3 s remain for the clip, which
    // at pitch 2 puts it 0.6 s in.
    delayLeft_ -= elapsed;
    if (delayLeft_ > kEpsilon) return;
    // The clip started part-way through this span.
    played = std::max(-delayLeft_, 0.0) * pitch();
    delayLeft_ = 0;
    state_ = State::Playing;
    time_ = 0;
  }
  if (state_ == State::Playing) AdvanceClip(played);
}

void AudioSource::AdvanceClip(double seconds) {
  if (!clip_) {
    Rewind();
    return;
  }
  double length = clip_->length();
  time_ += seconds;
  if (time_ + kEpsilon < length) return;
  // A zero length must not reach fmod, which would give NaN; such a clip ends even when looping.
  if (loop_ && length > 0) {
    time_ = std::fmod(time_, length);
    // A time within kEpsilon below the length counts as the end, but fmod leaves it unchanged, so
    // it is set to 0 here.
    if (length - time_ <= kEpsilon) time_ = 0;
  } else {
    Rewind();  // a clip that played to its end is stopped and rewound
  }
}

void AudioSource::OnEnable() {
  clockAt_ = Time::UnscaledNow();
  AudioMixer::Add(this);
  if (playOnCreate_ && clip_) Play();
}

void AudioSource::OnDisable() {
  Stop();
  AudioMixer::Remove(this);
}

}  // namespace engine
