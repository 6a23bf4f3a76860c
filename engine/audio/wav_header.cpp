/*
 * Walks the chunks of a WAVE file to find its format and the size of its sample data. Parse
 * settles the RIFF bounds, then steps from chunk to chunk, handing the format chunk to ReadFormat
 * and noting the data chunk's length. The two may come in either order and other chunks are
 * skipped, so the frame count is worked out after the loop. The first problem found ends parsing
 * with a message.
 */
#include "engine/audio/wav_header.h"

namespace engine {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Joins the bytes low byte first, independent of the machine's byte order: 0x44 0xAC gives 0xAC44,
// or 44100. The caller must have checked that at + 1 is inside b.
std::uint16_t U16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t U32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(U16(b, at)) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16;
}

std::optional<WavFormat> Fail(std::string* error, std::string what) {
  if (error) *error = "WAV: " + std::move(what);
  return std::nullopt;
}

// Reads the "fmt " chunk body into `f` (all but the sample count).
bool ReadFormat(std::string_view body, WavFormat* f, std::uint32_t* blockAlign, std::string* why) {
  if (body.size() < 16) {
    *why = "format chunk is too short";
    return false;
  }
  std::uint16_t tag = U16(body, 0);
  std::uint16_t channels = U16(body, 2);
  std::uint32_t rate = U32(body, 4);
  std::uint32_t byteRate = U32(body, 8);
  std::uint16_t align = U16(body, 12);
  std::uint16_t bits = U16(body, 14);
  if (tag == kFormatExtensible) {
    // cbSize, valid bits, channel mask, then the sub-format GUID whose first two bytes are
    // the real format tag.
    if (body.size() < 40 || U16(body, 16) < 22) {
      *why = "extensible format chunk is too short";
      return false;
    }
    // The checks below now see the inner tag, so an extensible tag nested here is refused as
    // unsupported.
    tag = U16(body, 24);
  }
  if (tag != kFormatPcm && tag != kFormatFloat) {
    *why = "unsupported sample format " + std::to_string(tag);
    return false;
  }
  if (channels < 1 || channels > WavHeader::kMaxChannels) {
    *why = "channel count " + std::to_string(channels) + " is out of range";
    return false;
  }
  if (rate < 1 || rate > static_cast<std::uint32_t>(WavHeader::kMaxFrequency)) {
    *why = "sample rate " + std::to_string(rate) + " is out of range";
    return false;
  }
  bool bitsOk = tag == kFormatPcm ? (bits == 8 || bits == 16 || bits == 24 || bits == 32)
                                  : (bits == 32 || bits == 64);
  if (!bitsOk) {
    *why = std::to_string(bits) + " bits per sample do not fit the format";
    return false;
  }
  // For 16-bit stereo at 44100 this is 2 * 2 = 4 bytes per frame, and the byte rate must be
  // 176400. The bit depths allowed above are all whole bytes, so bits / 8 loses nothing.
  std::uint32_t expectAlign = static_cast<std::uint32_t>(channels) * (bits / 8);
  if (align != expectAlign || byteRate != static_cast<std::uint64_t>(rate) * expectAlign) {
    *why = "block size or byte rate contradicts the format";
    return false;
  }
  // The output is written after all checks have passed, so a refused chunk leaves it untouched.
  f->channels = channels;
  f->frequency = static_cast<int>(rate);
  f->bitsPerSample = bits;
  f->isFloat = tag == kFormatFloat;
  *blockAlign = align;
  return true;
}

}  // namespace

std::optional<WavFormat> WavHeader::Parse(std::string_view bytes, std::string* error) {
  if (bytes.size() < 12) return Fail(error, "shorter than a RIFF header");
  if (bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
    return Fail(error, "not a RIFF/WAVE file");
  // The stored size leaves out the first 8 bytes. Adding them in 64 bits keeps a size near the
  // 32-bit limit from wrapping to a small one. Bytes after riffEnd are ignored.
  std::uint64_t riffEnd = static_cast<std::uint64_t>(U32(bytes, 4)) + 8;
  if (riffEnd < 12) return Fail(error, "RIFF size is too small");
  if (riffEnd > bytes.size()) return Fail(error, "RIFF size reaches past the end of the file");

  WavFormat format;
  std::uint32_t blockAlign = 0;
  bool haveFormat = false, haveData = false;
  std::uint64_t dataBytes = 0;
  std::uint64_t at = 12;
  while (at < riffEnd) {
    if (riffEnd - at < 8) return Fail(error, "truncated chunk header");
    std::string_view id = bytes.substr(at, 4);
    std::uint64_t size = U32(bytes, at + 4);
    at += 8;
    // at is no greater than riffEnd here, so the subtraction cannot wrap.
    if (size > riffEnd - at) {
      return Fail(error, "chunk \"" + std::string(id) + "\" reaches past the end of the file");
    }
    std::string_view body = bytes.substr(at, size);
    if (id == "fmt ") {
      if (haveFormat) return Fail(error, "second format chunk");
      std::string why;
      if (!ReadFormat(body, &format, &blockAlign, &why)) return Fail(error, why);
      haveFormat = true;
    } else if (id == "data") {
      if (haveData) return Fail(error, "second data chunk");
      haveData = true;
      dataBytes = size;
    }
    // A 3-byte chunk moves at by 4. Without the last pad, at lands one past riffEnd, which the
    // loop's less-than test still ends.
    at += size + (size & 1);  // chunks are padded to an even size; the last pad may be missing
  }
  if (!haveFormat) return Fail(error, "no format chunk");
  if (!haveData) return Fail(error, "no data chunk");
  // An accepted format has a blockAlign of at least 1. A partial last frame is dropped: 10 bytes
  // at 4 per frame give 2.
  format.samples = static_cast<std::int64_t>(dataBytes / blockAlign);
  return format;
}

}  // namespace engine
