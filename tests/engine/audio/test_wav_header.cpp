/*
 * Builds wav files byte by byte in strings and checks what AudioClip::FromWavBytes accepts and
 * refuses, plus the clips AudioClip::Create makes without a file. The builders nest: Fmt gives a
 * format body, Chunk adds an id and a size, and Riff wraps the chunks in a file header. Refusal
 * cases cut such a file, patch a field, leave a part out or pass a bad value, and the error text
 * must name the reason as well.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/audio/audio_clip.h"

namespace {

using engine::AudioClip;

// Writes the low byte first, as wav fields are little-endian, over bytes the string must already
// hold up to at + 1. 8000 is 0x1F40, so it is stored as 40 1F.
void Put16(std::string& s, std::size_t at, std::uint16_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& s, std::size_t at, std::uint32_t v) {
  Put16(s, at, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(s, at + 2, static_cast<std::uint16_t>(v >> 16));
}
std::string U16(std::uint16_t v) {
  std::string s(2, '\0');
  Put16(s, 0, v);
  return s;
}
std::string U32(std::uint32_t v) {
  std::string s(4, '\0');
  Put32(s, 0, v);
  return s;
}
// The size field holds the length of the body without the pad byte that keeps chunks on even
// offsets: "abc" gets size 3 but takes 8 + 3 + 1 = 12 bytes.
std::string Chunk(const std::string& id, const std::string& body) {
  std::string c = id + U32(static_cast<std::uint32_t>(body.size())) + body;
  if (body.size() % 2) c += '\0';
  return c;
}
// Derives block align and byte rate from the other arguments, so a case that wants a contradiction
// has to patch the bytes afterwards. 2 channels of 16 bits at 8000 Hz give 4 and 32000.
std::string Fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
  return U16(tag) + U16(channels) + U32(rate) + U32(rate * align) + U16(align) + U16(bits);
}
std::string Riff(const std::string& chunks) {
  return "RIFF" + U32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

// A 16-bit stereo file at 8 kHz holding 4000 frames: half a second.
std::string Valid() {
  // The odd-sized LIST chunk comes before the samples, so a reader that forgets the pad byte looks
  // for the data chunk one byte early.
  return Riff(Chunk("fmt ", Fmt(1, 2, 8000, 16)) + Chunk("LIST", "abc") +
              Chunk("data", std::string(4000 * 4, '\x01')));
}

// Header facts come from the file: length = frames / rate; unknown chunks are skipped.
TEST(WavHeader, ReadsLengthAndFormat) {
  std::string error;
  auto clip = AudioClip::FromWavBytes("beep", Valid(), &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->name(), "beep");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 8000);
  EXPECT_EQ(clip->samples(), 4000);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);

  // Float samples in the extensible wrapper; a partial last frame does not count.
  std::string ext =
      Fmt(0xFFFE, 1, 48000, 32) + U16(22) + U16(32) + U32(4) + U16(3) + std::string(14, '\0');
  // The data holds 192014 bytes; at 4 bytes a frame that is 48003 whole frames with 2 bytes left
  // over.
  clip = AudioClip::FromWavBytes(
      "f", Riff(Chunk("fmt ", ext) + Chunk("data", std::string(48003 * 4 + 2, '\0'))), &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->samples(), 48003);
  EXPECT_NEAR(clip->length(), 48003.0 / 48000, 1e-6);
}

// Truncated files and sizes that lie about the bytes there are refused, never read past.
TEST(WavHeader, RefusesMalformedFiles) {
  const std::string valid = Valid();
  struct Case {
    const char* what;
    std::string bytes;
    const char* fragment;
  };
  std::string lyingRiff = valid;
  Put32(lyingRiff, 4, static_cast<std::uint32_t>(valid.size()));  // 8 bytes too many
  // The data body would start at byte 44, and 44 + 0xFFFFFFF0 wraps to 28 in 32 bits, so a bounds
  // check done on such a sum would let it through.
  std::string hugeData = Riff(Chunk("fmt ", Fmt(1, 1, 8000, 8)) + "data" + U32(0xFFFFFFF0u));
  std::string lyingChunk = Riff(Chunk("fmt ", Fmt(1, 1, 8000, 8)) + "data" + U32(100) + "xy");
  std::string badAlign = valid;
  // Byte 32 of the file: 12 for the RIFF header, 8 for the chunk header, 12 into the format body.
  Put16(badAlign, 12 + 8 + 12, 3);  // block align of a 16-bit stereo frame is 4
  std::string badRate = valid;
  Put32(badRate, 12 + 8 + 8, 1);
  const Case cases[] = {
      {"empty", "", "shorter than a RIFF header"},
      {"header only, cut", valid.substr(0, 11), "shorter than a RIFF header"},
      {"not RIFF", "RIFX" + valid.substr(4), "not a RIFF/WAVE"},
      {"not WAVE", valid.substr(0, 8) + "AVI " + valid.substr(12), "not a RIFF/WAVE"},
      {"truncated body", valid.substr(0, valid.size() - 1), "RIFF size reaches past"},
      {"RIFF size past the end", lyingRiff, "RIFF size reaches past"},
      {"data size past the end", hugeData, "chunk \"data\" reaches past"},
      {"chunk size past the RIFF end", lyingChunk, "chunk \"data\" reaches past"},
      {"cut chunk header", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 8)) + "dat"),
       "truncated chunk header"},
      {"no format", Riff(Chunk("data", "ab")), "no format chunk"},
      {"no data", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 8))), "no data chunk"},
      {"short format", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 8).substr(0, 14)) + Chunk("data", "ab")),
       "format chunk is too short"},
      {"compressed", Riff(Chunk("fmt ", Fmt(2, 1, 8000, 8)) + Chunk("data", "ab")),
       "unsupported sample format 2"},
      {"no channels", Riff(Chunk("fmt ", Fmt(1, 0, 8000, 8)) + Chunk("data", "ab")),
       "channel count 0"},
      {"zero rate", Riff(Chunk("fmt ", Fmt(1, 1, 0, 8)) + Chunk("data", "ab")), "sample rate 0"},
      {"odd bits", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 12)) + Chunk("data", "ab")), "12 bits"},
      {"block align lies", badAlign, "contradicts"},
      {"byte rate lies", badRate, "contradicts"},
      {"two data chunks",
       Riff(Chunk("fmt ", Fmt(1, 1, 8000, 8)) + Chunk("data", "ab") + Chunk("data", "ab")),
       "second data chunk"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(AudioClip::FromWavBytes("x", c.bytes, &error), nullptr) << c.what;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.what << ": " << error;
  }
}

TEST(AudioClip, CreateWithALength) {
  auto clip = AudioClip::Create("tone", 1.5f);
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->length(), 1.5f);
  // 66150 samples over 1.5 seconds means a default rate of 44100.
  EXPECT_EQ(clip->samples(), 66150);
  EXPECT_EQ(AudioClip::Create("bad", -1), nullptr);
  EXPECT_EQ(AudioClip::Create("bad", 1, 0), nullptr);
  EXPECT_EQ(AudioClip::Create("bad", 1, 1, 0), nullptr);
}

}  // namespace
