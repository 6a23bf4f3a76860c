/*
 * Builds clips from format facts alone and keeps no sample data. Create takes a length and derives
 * the frame count, while FromWavBytes takes the frame count from the parsed header and derives the
 * length.
 */
#include "engine/audio/audio_clip.h"

#include <cmath>

#include "engine/audio/wav_header.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float lengthSeconds, int channels,
                                             int frequency) {
  // Written as a negated range test so that NaN, which fails both comparisons, is refused.
  if (!(lengthSeconds >= 0 && lengthSeconds <= kMaxLengthSeconds)) return nullptr;
  if (channels < 1 || channels > WavHeader::kMaxChannels) return nullptr;
  if (frequency < 1 || frequency > WavHeader::kMaxFrequency) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->SetName(name);
  clip->length_ = lengthSeconds;
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  // Bounded above: at most a day at the highest rate.
  clip->samples_ = std::llround(static_cast<double>(lengthSeconds) * frequency);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(std::string name, std::string_view bytes,
                                                   std::string* error) {
  std::optional<WavFormat> format = WavHeader::Parse(bytes, error);
  if (!format) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->SetName(name);
  clip->channels_ = format->channels;
  clip->frequency_ = format->frequency;
  clip->samples_ = format->samples;
  // Parse accepts no frequency below 1, so the division is defined: 66150 frames at 44100 give 1.5
  // seconds.
  clip->length_ = static_cast<float>(static_cast<double>(format->samples) / format->frequency);
  return clip;
}

}  // namespace engine
