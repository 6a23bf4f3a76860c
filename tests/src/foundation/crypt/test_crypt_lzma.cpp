/*
 * Runs the LZMA compress, decompress and header-check calls of CryptUtils on real files in a
 * temporary folder. A typical test writes an input, makes the call, then compares the returned
 * status and the bytes read back, and often counts the folder's entries to show that no temporary
 * file stayed behind. The helpers above the fixture make repeatable sample data, read or overwrite
 * the length field in a packed file's header, and use liblzma directly to build a stream that
 * CryptUtils did not write.
 */
#include <gtest/gtest.h>
#include <lzma.h>

#include <cstdlib>
#include <random>
#include <string>

#include "src/foundation/crypt/crypt_utils.h"
#include "tests/support/log_capture.h"
#include "tests/src/foundation/crypt/temp_dir.h"

namespace {

using mossbay::CryptStatus;
using mossbay::CryptUtils;
using mossbay::LzmaDecodeLimits;

// Text-like data with some incompressible stretches, long enough to cross read chunks.
std::string SampleData(std::size_t size) {
  // The fixed seed gives the same bytes in each run, so a failure can be repeated; a shorter
  // sample is a prefix of a longer one.
  std::mt19937 rng(7);
  std::string out;
  while (out.size() < size) {
    // About one round in five adds 300 random bytes, which hardly compress; the others add a short
    // text line, which does.
    if (rng() % 5 == 0) {
      for (int i = 0; i < 300; ++i) out.push_back(static_cast<char>(rng()));
    } else {
      out += "line " + std::to_string(rng() % 1000) + " of the sample content\n";
    }
  }
  // Whole pieces are appended, so the loop can overshoot and the surplus is cut here. For size 0
  // the loop does not run and the result is empty.
  out.resize(size);
  return out;
}

// Reads the uncompressed length, stored as eight little-endian bytes at offsets 5 to 12, after one
// properties byte and four dictionary-size bytes. Going from the highest byte down, 70 11 01 00 00
// 00 00 00 becomes 0x11170, which is 70000. The file must hold at least 13 bytes.
std::uint64_t HeaderSize(const std::string& file) {
  std::uint64_t v = 0;
  // Without the cast, a byte of 0x80 or more would be sign-extended where char is signed and would
  // overwrite the higher bits.
  for (int i = 12; i >= 5; --i) v = (v << 8) | static_cast<std::uint8_t>(file[i]);
  return v;
}

// Overwrites the length field in place, lowest byte first, and leaves the compressed stream alone,
// so the header can claim a length that the stream does not have.
void SetHeaderSize(std::string& file, std::uint64_t size) {
  for (int i = 0; i < 8; ++i) file[5 + i] = static_cast<char>(size >> (8 * i));
}

// A container with the "unknown size" field and an end marker, as other tools write it.
std::string EncodeWithEndMarker(const std::string& data) {
  lzma_options_lzma opt;
  lzma_lzma_preset(&opt, LZMA_PRESET_DEFAULT);
  lzma_stream s = LZMA_STREAM_INIT;
  EXPECT_EQ(lzma_alone_encoder(&s, &opt), LZMA_OK);
  // One lzma_code call has to finish the stream, so the buffer must also fit data that grows when
  // packed: 200000 input bytes get 301024 bytes of room.
  std::string out(data.size() + data.size() / 2 + 1024, '\0');
  s.next_in = reinterpret_cast<const std::uint8_t*>(data.data());
  s.avail_in = data.size();
  s.next_out = reinterpret_cast<std::uint8_t*>(out.data());
  s.avail_out = out.size();
  EXPECT_EQ(lzma_code(&s, LZMA_FINISH), LZMA_STREAM_END);
  // Drops the unused rest of the buffer; trailing zeros would otherwise follow the end marker.
  out.resize(s.total_out);
  // Frees the encoder's internal memory, which liblzma leaves to the caller even after the stream
  // has ended.
  lzma_end(&s);
  return out;
}

// GoogleTest builds a new fixture object for each test. The entry counts below hold only while the
// folder contains just what that test put there.
class CryptLzma : public testing::Test {
 protected:
  testing_support::LogCapture log;
  TempDir dir;
};

// Compressing and decompressing gives the same bytes back; the file carries the default
// properties, the 4 MiB dictionary and the real input length.
TEST_F(CryptLzma, RoundTripWithDefaultHeader) {
  // Covers empty input, a single byte, more than 64 KiB, and 5 MiB plus 3 bytes, which is larger
  // than the 4 MiB dictionary.
  for (std::size_t size :
       {std::size_t{0}, std::size_t{1}, std::size_t{70000}, (std::size_t{5} << 20) + 3}) {
    SCOPED_TRACE(size);
    std::string data = SampleData(size);
    WriteFile(dir / "in.bin", data);
    ASSERT_EQ(CryptUtils::CompressFileLZMA(dir / "in.bin", dir / "in.lzma"), CryptStatus::Ok);
    std::string packed = ReadFile(dir / "in.lzma");
    ASSERT_GE(packed.size(), 13u);
    // The explicit length 5 is needed because the literal contains zero bytes. The last four bytes
    // are the dictionary size, little-endian: 00 00 40 00 is 0x400000, or 4 MiB.
    EXPECT_EQ(packed.substr(0, 5), std::string("\x5D\x00\x00\x40\x00", 5));
    EXPECT_EQ(HeaderSize(packed), size);
    EXPECT_TRUE(CryptUtils::IsLZMACompressFile(dir / "in.lzma").value);

    ASSERT_EQ(CryptUtils::DecompressFileLZMA(dir / "in.lzma", dir / "out.bin"), CryptStatus::Ok);
    EXPECT_TRUE(ReadFile(dir / "out.bin") == data);
    // The three are in.bin, in.lzma and out.bin. The names are reused for each size, so the count
    // stays the same in later rounds.
    EXPECT_EQ(dir.EntryCount(), 3u);  // no temporary files left
  }
}

// An existing output is replaced as a whole.
TEST_F(CryptLzma, OverwritesExistingOutput) {
  WriteFile(dir / "in.bin", "new content");
  WriteFile(dir / "out.lzma", std::string(100000, 'o'));
  ASSERT_EQ(CryptUtils::CompressFileLZMA(dir / "in.bin", dir / "out.lzma"), CryptStatus::Ok);
  // The old file is far longer than the 11 bytes to be written, so writing over it without
  // dropping the rest would leave a tail of 'o' that the comparison catches.
  WriteFile(dir / "out.bin", std::string(100000, 'o'));
  ASSERT_EQ(CryptUtils::DecompressFileLZMA(dir / "out.lzma", dir / "out.bin"), CryptStatus::Ok);
  EXPECT_EQ(ReadFile(dir / "out.bin"), "new content");
}

// Only files that start with 5D 00 00 40 are recognised; a short file compares what it has.
TEST_F(CryptLzma, RecognisesOnlyTheDefaultHeader) {
  struct Case {
    std::string bytes;
    bool lzma;
  };
  // The four-byte case shows that the fifth byte is not needed for a match, and the three-byte
  // case that a correct but shorter prefix is not enough.
  const Case cases[] = {
      {std::string("\x5D\x00\x00\x40\x00", 5), true},
      {std::string("\x5D\x00\x00\x40", 4), true},
      {std::string("\x5D\x00\x00\x80\x00", 5), false},  // 8 MiB dictionary
      {std::string("\x5D\x00\x00", 3), false},
      {"", false},
      {"plain text", false},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "f", c.bytes);
    auto r = CryptUtils::IsLZMACompressFile(dir / "f");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.value, c.lzma) << testing::PrintToString(c.bytes);
  }
  // A short or empty file is a successful check with the answer false; a file that cannot be
  // opened is reported through the status instead.
  EXPECT_EQ(CryptUtils::IsLZMACompressFile(dir / "missing").status, CryptStatus::OpenFailed);
}

// Files with an unknown size and an end marker decode to the marker, within the bound.
TEST_F(CryptLzma, DecodesUnknownSizeStreamsWithinTheBound) {
  std::string data = SampleData(200000);
  std::string packed = EncodeWithEndMarker(data);
  // Eight FF bytes stand for an unknown length. This confirms that the helper really produced that
  // case before the decoder is tried on it.
  ASSERT_EQ(HeaderSize(packed), UINT64_MAX);
  WriteFile(dir / "in.lzma", packed);
  ASSERT_EQ(CryptUtils::DecompressFileLZMA(dir / "in.lzma", dir / "out.bin"), CryptStatus::Ok);
  EXPECT_TRUE(ReadFile(dir / "out.bin") == data);

  LzmaDecodeLimits small;
  // Half of the real 200000 bytes. The header gives no length, so the excess can only be noticed
  // while decoding, and the partial output must then be dropped.
  small.maxOutputBytes = 100000;
  EXPECT_EQ(CryptUtils::DecompressFileLZMA(dir / "in.lzma", dir / "small.bin", small),
            CryptStatus::TooLarge);
  EXPECT_FALSE(std::filesystem::exists(dir / "small.bin"));
}

// Damaged, truncated and oversized inputs fail and leave neither output nor temporary file;
// an output that existed before keeps its content.
TEST_F(CryptLzma, BadInputsLeaveNoOutput) {
  std::string data = SampleData(300000);
  WriteFile(dir / "in.bin", data);
  ASSERT_EQ(CryptUtils::CompressFileLZMA(dir / "in.bin", dir / "good.lzma"), CryptStatus::Ok);
  const std::string good = ReadFile(dir / "good.lzma");

  std::string badFirstByte = good;
  badFirstByte[13] = '\x42';  // the range coder's first byte must be 0
  std::string flipped = good;
  // Starts well behind the 13 header bytes, so the header stays valid and the damage is in the
  // stream. XOR with a non-zero value changes the byte whatever it was.
  for (std::size_t i = 2000; i < flipped.size(); i += 5000) flipped[i] ^= 0x55;
  std::string huge = good;
  SetHeaderSize(huge, std::uint64_t{3} << 30);
  std::string negative = good;
  // Sets the top bit, which makes the length negative when read as a signed 64-bit number; the
  // table expects BadHeader here, not TooLarge.
  SetHeaderSize(negative, std::uint64_t{1} << 63);
  std::string longer = good;
  // Claims 301000 bytes while the stream yields 300000, so decoding comes up 1000 bytes short.
  SetHeaderSize(longer, data.size() + 1000);

  struct Case {
    const char* name;
    std::string bytes;
    CryptStatus status;
    LzmaDecodeLimits limits;
  };
  LzmaDecodeLimits tight;
  // One byte below the 300000 in the header, the closest bound that must still refuse the file.
  tight.maxOutputBytes = data.size() - 1;
  LzmaDecodeLimits noMemory;
  // 1 MiB cannot hold the 4 MiB dictionary that the header asks for.
  noMemory.maxMemoryBytes = 1 << 20;
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() / 2), CryptStatus::DamagedStream, {}},
      {"truncated by one", good.substr(0, good.size() - 1), CryptStatus::DamagedStream, {}},
      {"header only", good.substr(0, 13), CryptStatus::DamagedStream, {}},
      {"short header", good.substr(0, 9), CryptStatus::BadHeader, {}},
      {"empty", "", CryptStatus::BadHeader, {}},
      {"bad first byte", badFirstByte, CryptStatus::DamagedStream, {}},
      {"flipped bytes", flipped, CryptStatus::DamagedStream, {}},
      {"size longer than stream", longer, CryptStatus::DamagedStream, {}},
      {"size above default bound", huge, CryptStatus::TooLarge, {}},
      {"negative size", negative, CryptStatus::BadHeader, {}},
      {"size above given bound", good, CryptStatus::TooLarge, tight},
      {"dictionary above memory bound", good, CryptStatus::TooLarge, noMemory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir / "bad.lzma", c.bytes);
    // Each case runs twice: here with no output present, then over an existing file whose content
    // must survive.
    EXPECT_EQ(CryptUtils::DecompressFileLZMA(dir / "bad.lzma", dir / "new.bin", c.limits),
              c.status);
    EXPECT_FALSE(std::filesystem::exists(dir / "new.bin"));
    WriteFile(dir / "old.bin", "old");
    EXPECT_EQ(CryptUtils::DecompressFileLZMA(dir / "bad.lzma", dir / "old.bin", c.limits),
              c.status);
    EXPECT_EQ(ReadFile(dir / "old.bin"), "old");
    EXPECT_EQ(dir.EntryCount(), 4u);  // in.bin good.lzma bad.lzma old.bin, nothing else
    EXPECT_TRUE(
        log.Contains(std::string("DecompressFileLZMA: ") + mossbay::CryptStatusName(c.status)));
    std::filesystem::remove(dir / "old.bin");
  }
}

// Input and output naming one file is refused and the file is left alone, also through a
// second spelling of the path.
TEST_F(CryptLzma, SameInputAndOutputFails) {
  WriteFile(dir / "in.bin", "content");
  ASSERT_EQ(CryptUtils::CompressFileLZMA(dir / "in.bin", dir / "in.lzma"), CryptStatus::Ok);
  // The folder must exist, because the path "sub/../in.bin" is resolved through it.
  std::filesystem::create_directory(dir / "sub");
  EXPECT_EQ(CryptUtils::CompressFileLZMA(dir / "in.bin", dir / "in.bin"), CryptStatus::SameFile);
  EXPECT_EQ(CryptUtils::CompressFileLZMA(dir / "in.bin", dir / "sub/../in.bin"),
            CryptStatus::SameFile);
  EXPECT_EQ(CryptUtils::DecompressFileLZMA(dir / "in.lzma", dir / "in.lzma"),
            CryptStatus::SameFile);
  EXPECT_EQ(ReadFile(dir / "in.bin"), "content");
  EXPECT_TRUE(CryptUtils::IsLZMACompressFile(dir / "in.lzma").value);
}

// An input that cannot be opened gives OpenFailed, while an output that cannot be created gives
// WriteFailed. Missing parent folders of the output are not created.
TEST_F(CryptLzma, MissingInputOrUnwritableOutputFails) {
  WriteFile(dir / "in.bin", "content");
  EXPECT_EQ(CryptUtils::CompressFileLZMA(dir / "missing", dir / "out.lzma"),
            CryptStatus::OpenFailed);
  EXPECT_EQ(CryptUtils::DecompressFileLZMA(dir / "missing", dir / "out.bin"),
            CryptStatus::OpenFailed);
  EXPECT_EQ(CryptUtils::CompressFileLZMA(dir / "in.bin", dir / "no/such/folder/out.lzma"),
            CryptStatus::WriteFailed);
  // A folder already holds the output's name, so no file can take its place.
  std::filesystem::create_directory(dir / "taken");
  EXPECT_EQ(CryptUtils::CompressFileLZMA(dir / "in.bin", dir / "taken"), CryptStatus::WriteFailed);
  // in.bin and the folder "taken"; the failed calls added nothing.
  EXPECT_EQ(dir.EntryCount(), 2u);
}

// Our files decode with the xz tool, and the tool's own files decode here.
TEST_F(CryptLzma, CompatibleWithXzTool) {
  if (std::system("command -v xz >/dev/null 2>&1") != 0) GTEST_SKIP() << "xz not on PATH";
  std::string data = SampleData(1 << 20);
  WriteFile(dir / "in.bin", data);
  ASSERT_EQ(CryptUtils::CompressFileLZMA(dir / "in.bin", dir / "ours.lzma"), CryptStatus::Ok);
  std::string cmd = "xz --format=lzma -d -c '" + (dir / "ours.lzma").string() + "' > '" +
                    (dir / "by_xz.bin").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_TRUE(ReadFile(dir / "by_xz.bin") == data);

  // By default xz uses an 8 MiB dictionary, so the decoder has to accept a header that
  // IsLZMACompressFile does not recognise.
  cmd = "xz --format=lzma -c '" + (dir / "in.bin").string() + "' > '" +
        (dir / "theirs.lzma").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  ASSERT_EQ(CryptUtils::DecompressFileLZMA(dir / "theirs.lzma", dir / "by_us.bin"),
            CryptStatus::Ok);
  EXPECT_TRUE(ReadFile(dir / "by_us.bin") == data);
}

}  // namespace
