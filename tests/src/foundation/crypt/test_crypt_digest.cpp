/*
 * Checks MD5 and CRC-32 against known values, then checks the calls against each other. Text, byte
 * span and explicit encoding forms must agree for the same bytes, and the file forms must match
 * the in-memory results. The ASCII encoding changes the bytes before hashing, so its digest is
 * compared with that of the replaced text. Files live in a TempDir that goes away with the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/foundation/crypt/crypt_utils.h"
#include "tests/support/log_capture.h"
#include "tests/src/foundation/crypt/temp_dir.h"

namespace {

using mossbay::CryptStatus;
using mossbay::CryptUtils;
using Encoding = CryptUtils::TextEncoding;

// A view without a copy: the string must outlive the span.
std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// MD5 is upper-case hexadecimal, 32 characters, for the standard test vectors.
TEST(CryptDigest, Md5KnownVectors) {
  struct Case {
    std::string text;
    std::string md5;
  };
  const Case cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CryptUtils::Md5(c.text), c.md5) << c.text;
    EXPECT_EQ(CryptUtils::Md5(Bytes(c.text)), c.md5) << c.text;
    EXPECT_EQ(CryptUtils::Md5(c.text, Encoding::Utf8), c.md5) << c.text;
  }
}

// ASCII turns each non-ASCII character into one "?", whatever its UTF-8 length.
TEST(CryptDigest, AsciiEncodingReplacesNonAsciiCharacters) {
  const std::string text = "a\xC3\xA9z \xE4\xB8\xAD\xF0\x9F\x98\x80!";  // a é z 中 😀 !
  EXPECT_EQ(CryptUtils::Md5(text, Encoding::Ascii), CryptUtils::Md5("a?z ?\?!"));
  EXPECT_NE(CryptUtils::Md5(text, Encoding::Utf8), CryptUtils::Md5("a?z ?\?!"));
  EXPECT_EQ(CryptUtils::Md5(text), CryptUtils::Md5(Bytes(text)));
  EXPECT_EQ(CryptUtils::CRC32(text, Encoding::Ascii), CryptUtils::CRC32("a?z ?\?!"));
  // A stray continuation byte is a character of its own.
  EXPECT_EQ(CryptUtils::Md5("x\x80y", Encoding::Ascii), CryptUtils::Md5("x?y"));
}

TEST(CryptDigest, Crc32MatchesZlibCheckValues) {
  EXPECT_EQ(CryptUtils::CRC32(""), 0u);
  // A default span has a null data pointer and must count as empty input.
  EXPECT_EQ(CryptUtils::CRC32(std::span<const std::uint8_t>()), 0u);
  EXPECT_EQ(CryptUtils::CRC32("123456789"), 0xCBF43926u);
  EXPECT_EQ(CryptUtils::CRC32("123456789", Encoding::Ascii), 0xCBF43926u);
}

// The four checksum bytes go least significant first into 8 Base64 characters.
TEST(CryptDigest, Crc32Base64IsEightCharactersOfLittleEndianBytes) {
  // The checksum of empty text is 0, and four zero bytes encode as six "A" and the padding.
  EXPECT_EQ(CryptUtils::CRC32Base64(""), "AAAAAA==");
  // 0xCBF43926 -> 26 39 F4 CB
  EXPECT_EQ(CryptUtils::CRC32Base64("123456789"), "Jjn0yw==");
  for (const std::string text : {"a", "hello world", "\xC3\xA9t\xC3\xA9"}) {
    std::string b64 = CryptUtils::CRC32Base64(text);
    EXPECT_EQ(b64.size(), 8u);
    // Four bytes are one full group of three and one byte over, hence two padding characters.
    EXPECT_EQ(b64.substr(6), "==");
  }
}

// File forms stream the file and agree with the in-memory forms, also past one read chunk.
TEST(CryptDigest, FileFormsMatchMemoryForms) {
  TempDir dir;
  std::string data;
  // Builds just over 3 MiB of text that does not repeat, so a chunk lost or read twice changes the
  // digest. The LL matters: i nears 299000, and 299000 * 7919 is about 2.37 billion, beyond a
  // 32-bit int.
  for (int i = 0; data.size() < (3u << 20) + 17; ++i) data += std::to_string(i * 7919LL) + ",";
  WriteFile(dir / "big.bin", data);
  WriteFile(dir / "empty.bin", "");

  auto md5 = CryptUtils::Md5FromFile(dir / "big.bin");
  ASSERT_TRUE(md5.ok());
  EXPECT_EQ(md5.value, CryptUtils::Md5(data));
  auto crc = CryptUtils::CRC32FromFile(dir / "big.bin");
  ASSERT_TRUE(crc.ok());
  EXPECT_EQ(crc.value, CryptUtils::CRC32(data));
  auto b64 = CryptUtils::CRC32Base64FromFile(dir / "big.bin");
  ASSERT_TRUE(b64.ok());
  EXPECT_EQ(b64.value, CryptUtils::CRC32Base64(data));

  // A file that opens but holds nothing is a success with the digest of empty text, unlike a
  // missing one.
  EXPECT_EQ(CryptUtils::Md5FromFile(dir / "empty.bin").value, CryptUtils::Md5(""));
  EXPECT_EQ(CryptUtils::CRC32FromFile(dir / "empty.bin").value, 0u);
}

TEST(CryptDigest, FileFormsReportMissingOrUnreadableInput) {
  testing_support::LogCapture log;
  TempDir dir;
  // The folder itself is tried too: POSIX systems can open one for reading and fail at the first
  // read, yet the same status is expected.
  for (const auto& p : {dir / "missing.bin", dir.path()}) {
    EXPECT_EQ(CryptUtils::Md5FromFile(p).status, CryptStatus::OpenFailed) << p;
    EXPECT_EQ(CryptUtils::CRC32FromFile(p).status, CryptStatus::OpenFailed) << p;
    EXPECT_EQ(CryptUtils::CRC32Base64FromFile(p).status, CryptStatus::OpenFailed) << p;
    EXPECT_TRUE(CryptUtils::Md5FromFile(p).value.empty());
  }
  EXPECT_TRUE(log.Contains("Md5FromFile: OpenFailed"));
}

}  // namespace
