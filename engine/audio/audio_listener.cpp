/*
 * Forwards the global volume and pause to AudioMixer; the class keeps no copy, so all listeners
 * share one setting.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_mixer.h"

namespace engine {

float AudioListener::Volume() {
  return AudioMixer::Volume();
}
void AudioListener::SetVolume(float volume) {
  AudioMixer::SetVolume(volume);
}
bool AudioListener::Paused() {
  return AudioMixer::Paused();
}
void AudioListener::SetPaused(bool paused) {
  AudioMixer::SetPaused(paused);
}

}  // namespace engine
