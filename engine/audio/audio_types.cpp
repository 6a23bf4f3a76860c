#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/type_registry.h"

namespace engine {

void RegisterAudioTypes() {
  Types::Register<AudioClip>("AudioClip");
  Types::Register<AudioListener>("AudioListener").Base<Behaviour>();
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
