// The silent mixer: advances every enabled source in FramePhase::AfterUpdate. The first
// source enabled installs it; after the frame hooks were cleared, Install adds it again.
#pragma once

namespace engine {

class AudioSource;

class AudioMixer {
 public:
  // Adds the frame hook, replacing an earlier one, so there is exactly one.
  static void Install();
  // Brings every enabled source up to the current unscaled time. The frame hook calls it.
  static void AdvanceAll();

  // Enabled sources register themselves here.
  static void Add(AudioSource* source);
  static void Remove(AudioSource* source);

  // The listener's global state.
  static float Volume();
  static void SetVolume(float volume);
  static bool Paused();
  static void SetPaused(bool paused);

 private:
  AudioMixer() = delete;
};

}  // namespace engine
