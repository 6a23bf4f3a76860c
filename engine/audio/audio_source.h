// A sound source on the silent mixer: plays one clip (once, looped or after a delay) plus any
// number of one-shot voices, and keeps their exact play state and time. Time runs on the
// unscaled clock at the source's pitch: a source started at one moment of a frame has played
// (elapsed unscaled seconds) x pitch by a later one. The mixer brings sources up to date in
// FramePhase::AfterUpdate, and every call that changes play state first does so itself.
// A disabled source is silent: disabling stops it; enabling plays when playOnCreate is set.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Behaviour {
 public:
  static constexpr float kMaxPitch = 3;

  struct OneShotVoice {
    std::shared_ptr<AudioClip> clip;
    float volumeScale = 1;
    double time = 0;  // seconds into the clip
  };

  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // A different clip stops the source and rewinds it (one-shots go on).
  void SetClip(std::shared_ptr<AudioClip> clip);
  float volume() const;  // 0 to 1
  void SetVolume(float volume) { volume_ = volume; }
  float pitch() const;  // playback speed, 0 to kMaxPitch
  void SetPitch(float pitch);
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool mute() const { return mute_; }
  void SetMute(bool mute) { mute_ = mute; }
  bool playOnCreate() const { return playOnCreate_; }
  void SetPlayOnCreate(bool play) { playOnCreate_ = play; }

  // Playing the clip: false while stopped, paused or waiting out a PlayDelayed delay.
  bool isPlaying() const;
  // Waiting out a PlayDelayed delay: the clip will start by itself.
  bool isDelayed() const { return state_ == State::Delayed; }
  // Seconds into the clip. Set: clamped to the clip's length.
  float time() const { return static_cast<float>(time_); }
  void SetTime(float seconds);

  // Starts the clip from the current time; restarts a playing one from 0; a paused source
  // continues where it stopped. Without a clip nothing plays; a disabled source warns.
  void Play();
  // Stops, then starts the clip from 0 once `seconds` (unscaled) have passed.
  void PlayDelayed(float seconds);
  // Pauses the clip and the one-shots, delays included; UnPause (or Play) resumes them.
  void Pause();
  void UnPause();
  // Stops the clip and every one-shot, rewinds to 0 and cancels a pending delay.
  void Stop();
  // Plays `clip` once alongside the source's own clip; it ends after its length.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
  const std::vector<OneShotVoice>& oneShots() const { return voices_; }

  // Brings play state and time up to `now` (unscaled seconds). The mixer calls it.
  void Advance(double now);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend void RegisterAudioTypes();
  enum class State { Stopped, Delayed, Playing };

  void Sync();
  void AdvanceClip(double seconds);
  void Rewind();

  // Serialized fields.
  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnCreate_ = true;

  // Play state.
  State state_ = State::Stopped;
  bool paused_ = false;
  double time_ = 0;
  double delayLeft_ = 0;
  double clockAt_ = 0;  // unscaled time the state was last brought up to
  std::vector<OneShotVoice> voices_;
};

// Describes AudioClip, AudioListener and AudioSource in the type registry, and makes ".wav" files
// in the built-in resources load as AudioClip.
void RegisterAudioTypes();

}  // namespace engine
