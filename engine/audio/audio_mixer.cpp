#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/frame_hooks.h"
#include "engine/core/time.h"

namespace engine {
namespace {

struct MixerState {
  std::vector<AudioSource*> sources;  // enabled, in the order they were enabled
  std::optional<FrameHookId> hook;
  float volume = 1;
  bool paused = false;
};

MixerState& S() {
  static MixerState state;
  static const bool registered = [] {
    StaticReset::Register(&state, [] {
      if (state.hook) FrameHooks::Remove(*state.hook);
      state.hook.reset();
      state.volume = 1;
      state.paused = false;
      // Sources live in the world, which removes them as it goes; none are left to forget.
    });
    return true;
  }();
  (void)registered;
  return state;
}

}  // namespace

void AudioMixer::Install() {
  MixerState& s = S();
  if (s.hook) FrameHooks::Remove(*s.hook);
  s.hook = FrameHooks::Add(FramePhase::AfterUpdate, &AudioMixer::AdvanceAll);
}

void AudioMixer::AdvanceAll() {
  double now = Time::UnscaledNow();
  for (AudioSource* source : S().sources) source->Advance(now);
}

void AudioMixer::Add(AudioSource* source) {
  MixerState& s = S();
  if (!s.hook) Install();
  if (std::find(s.sources.begin(), s.sources.end(), source) == s.sources.end())
    s.sources.push_back(source);
}

void AudioMixer::Remove(AudioSource* source) {
  std::erase(S().sources, source);
}

float AudioMixer::Volume() {
  return S().volume;
}
void AudioMixer::SetVolume(float volume) {
  S().volume = std::isnan(volume) ? 0 : std::clamp(volume, 0.f, 1.f);
}
bool AudioMixer::Paused() {
  return S().paused;
}
void AudioMixer::SetPaused(bool paused) {
  if (paused == S().paused) return;
  // Bring every source up to now under the old setting: a pause starts at this moment, and
  // the span spent paused is dropped.
  AdvanceAll();
  S().paused = paused;
}

}  // namespace engine
