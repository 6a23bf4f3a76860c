// The RIFF/WAVE header facts a clip needs. Only the header is read: the mixer is silent, so
// sample data is measured, never decoded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct WavFormat {
  int channels = 0;
  int frequency = 0;  // sample frames per second
  int bitsPerSample = 0;
  bool isFloat = false;
  std::int64_t samples = 0;  // sample frames in the data chunk
};

class WavHeader {
 public:
  static constexpr int kMaxChannels = 32;
  static constexpr int kMaxFrequency = 768000;

  // Reads PCM or IEEE-float WAVE bytes (also in the extensible wrapper). Every size in the
  // file is checked against the bytes actually there; a truncated file, a chunk or RIFF size
  // reaching past the end, an inconsistent format or a missing chunk is refused with `error`.
  static std::optional<WavFormat> Parse(std::string_view bytes, std::string* error);

 private:
  WavHeader() = delete;
};

}  // namespace engine
