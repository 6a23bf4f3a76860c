/*
 * Registers the three audio classes and the loader that turns .wav bytes into an AudioClip.
 * AudioSource lists its six settings, while play state such as time and pause stays out.
 */
#include "engine/assets/asset_kinds.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/type_registry.h"

namespace engine {

void RegisterAudioTypes() {
  Types::Register<AudioClip>("AudioClip");
  AssetKinds::Register<AudioClip>(".wav", [](const AssetLoadInput& in, std::string* error) {
    return AudioClip::FromWavBytes(std::string(in.name), in.bytes, error);
  });
  Types::Register<AudioListener>("AudioListener").Base<Behaviour>();
  // These member pointers bypass the setters and need the friend declaration in AudioSource.
  Types::Register<AudioSource>("AudioSource")
      .Base<Behaviour>()
      .Field("clip", &AudioSource::clip_)
      .Field("volume", &AudioSource::volume_)
      .Field("pitch", &AudioSource::pitch_)
      .Field("loop", &AudioSource::loop_)
      .Field("mute", &AudioSource::mute_)
      .Field("playOnCreate", &AudioSource::playOnCreate_);
}

}  // namespace engine
