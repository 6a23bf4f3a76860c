// Writes a short silent sound for the built-in panels: 16-bit mono PCM at 22050 Hz.
//   mossbay-make-sound OUT.wav MILLISECONDS
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

namespace {

// Writes the lowest byte first, as WAV requires, whatever the byte order of the machine: 22050
// (0x5622) becomes 22 56 00 00.
void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>(v >> 8);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mossbay-make-sound OUT.wav MILLISECONDS\n");
    return 2;
  }
  int millis = 0;
  const std::string_view text = argv[2];
  if (std::from_chars(text.data(), text.data() + text.size(), millis).ec != std::errc{} ||
      millis < 1 || millis > 10000) {
    std::fprintf(stderr, "mossbay-make-sound: bad length\n");
    return 2;
  }
  constexpr std::uint32_t kRate = 22050;
  // The upper limit of 10000 ms keeps the product at 220,500,000, well within 32 bits. The
  // division rounds down: 250 ms gives 5512 samples and 11024 data bytes.
  const std::uint32_t samples = kRate * static_cast<std::uint32_t>(millis) / 1000;
  const std::uint32_t dataBytes = samples * 2;
  std::string wav = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36.
  Put32(wav, 36 + dataBytes);
  wav += "WAVEfmt ";
  Put32(wav, 16);
  Put16(wav, 1);  // PCM
  Put16(wav, 1);  // mono
  Put32(wav, kRate);
  // Bytes per second, followed by bytes per sample frame and bits per sample; the three must
  // agree.
  Put32(wav, kRate * 2);
  Put16(wav, 2);
  Put16(wav, 16);
  wav += "data";
  Put32(wav, dataBytes);
  // Zero is silence in signed 16-bit samples.
  wav.append(dataBytes, '\0');
  std::ofstream out(argv[1], std::ios::binary);
  out.write(wav.data(), static_cast<std::streamsize>(wav.size()));
  if (!out) {
    std::fprintf(stderr, "mossbay-make-sound: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
