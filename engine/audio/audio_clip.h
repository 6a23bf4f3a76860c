// A sound asset: its name and length, and the format facts from its file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/asset.h"

namespace engine {

class AudioClip : public Asset {
 public:
  static constexpr float kMaxLengthSeconds = 24 * 3600;

  AudioClip() = default;

  // A clip of the given length (seconds, 0 to kMaxLengthSeconds) without a file; null when a
  // value is out of range.
  static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds, int channels = 1,
                                           int frequency = 44100);
  // From the bytes of a .wav file; null with `error` set when they are not a valid one.
  static std::shared_ptr<AudioClip> FromWavBytes(std::string name, std::string_view bytes,
                                                 std::string* error);

  float length() const { return length_; }  // seconds
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }       // sample frames per second
  std::int64_t samples() const { return samples_; }  // sample frames

 private:
  float length_ = 0;
  int channels_ = 0;
  int frequency_ = 0;
  std::int64_t samples_ = 0;
};

}  // namespace engine
