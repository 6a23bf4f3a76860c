// Builds the bytes of small PCM .wav files for tests, so no sound file is committed.
#pragma once

#include <cstdint>
#include <string>

namespace audiotest {

inline std::string LittleEndian(std::uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// 16-bit PCM of `frames` sample frames of silence: lasts frames / rate seconds.
inline std::string WavBytes(std::uint32_t frames, std::uint32_t rate = 8000,
                            std::uint16_t channels = 1) {
  const std::uint32_t align = channels * 2u;
  const std::string fmt = LittleEndian(1, 2) + LittleEndian(channels, 2) + LittleEndian(rate, 4) +
                          LittleEndian(rate * align, 4) + LittleEndian(align, 2) +
                          LittleEndian(16, 2);
  const std::string data(frames * align, '\0');
  const std::string chunks = "fmt " + LittleEndian(static_cast<std::uint32_t>(fmt.size()), 4) +
                             fmt + "data" +
                             LittleEndian(static_cast<std::uint32_t>(data.size()), 4) + data;
  return "RIFF" + LittleEndian(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

// Seconds of silence at 8 kHz, for whole numbers of frames.
inline std::string WavSeconds(double seconds) {
  return WavBytes(static_cast<std::uint32_t>(seconds * 8000 + 0.5));
}

}  // namespace audiotest
