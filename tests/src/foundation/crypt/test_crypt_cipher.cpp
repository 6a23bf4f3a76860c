/*
 * Checks text encryption by round trips, by a look beneath the cipher and by failing input.
 * Encrypting masks the bytes, runs a block cipher in CBC mode and writes Base64; decrypting goes
 * the other way. RawDecrypt undoes the Base64 and the cipher but leaves the masks on, so a test
 * can measure them. The parameterised tests take type, key and IV from CipherCase, and the plain
 * ones cover pass-through and unknown types.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <string>

#include "src/foundation/crypt/crypt_utils.h"
#include "tests/support/log_capture.h"

namespace {

using mossbay::CryptStatus;
using mossbay::CryptUtils;
using Type = CryptUtils::EncryptType;

// Mixes ASCII with two-byte and three-byte UTF-8 characters, 35 bytes in all, so bytes above 0x7F
// pass through the masks and the cipher too.
const std::string kText = "Hello, w\xC3\xB6rld! {\"coins\":120} \xE4\xB8\xAD\xE6\x96\x87";
const std::string kKey16 = "0123456789abcdef";
const std::string kKey24 = "0123456789abcdefGHIJKLMN";
// An IV is as long as the cipher's block: 8 bytes for triple DES, 16 for AES.
const std::string kIv8 = "iv-8byte";
const std::string kIv16 = "iv-sixteen-bytes";

// Plain decryption without the scrambling step, to look at what the cipher layer holds.
std::string RawDecrypt(const EVP_CIPHER* cipher, const std::string& base64, const std::string& key,
                       const std::string& iv) {
  std::string bytes(base64.size(), '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                          reinterpret_cast<const unsigned char*>(base64.data()),
                          static_cast<int>(base64.size()));
  // EVP_DecodeBlock counts padding as decoded zero bytes. For 8 characters ending in "==" it
  // returns 6, and taking off 2 leaves the 4 real bytes.
  n -= static_cast<int>(std::count(base64.end() - 2, base64.end(), '='));
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                      &EVP_CIPHER_CTX_free);
  EVP_DecryptInit_ex(ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                     reinterpret_cast<const unsigned char*>(iv.data()));
  // OpenSSL may write up to a block more than the input length, so the buffer has room to spare
  // and is cut to size at the end.
  std::string out(bytes.size() + 32, '\0');
  int a = 0, b = 0;
  EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &a,
                    reinterpret_cast<const unsigned char*>(bytes.data()), n);
  // The final step checks the padding and returns 1 if it is well formed, which catches a wrong
  // key or IV in most cases.
  EXPECT_EQ(EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + a, &b),
            1);
  out.resize(static_cast<std::size_t>(a + b));
  return out;
}

// The name is the text form of type, passed to the overloads that take the type as a string.
struct CipherCase {
  const char* name;
  Type type;
  std::string key;
  std::string iv;
};

class CryptCipher : public testing::TestWithParam<CipherCase> {};

// Each cipher reads back what it wrote, including an empty text, by both entry points.
TEST_P(CryptCipher, RoundTrips) {
  const CipherCase& c = GetParam();
  for (const std::string& text : {kText, std::string(), std::string(1000, 'x')}) {
    auto enc = CryptUtils::Encrypt(text, c.key, c.iv, c.type);
    ASSERT_TRUE(enc.ok()) << mossbay::CryptStatusName(enc.status);
    // Holds for the empty text as well: padding always adds at least one byte, so the result is
    // one full block.
    EXPECT_NE(enc.value, text);
    auto dec = CryptUtils::Decrypt(enc.value, c.key, c.iv, c.type);
    ASSERT_TRUE(dec.ok()) << mossbay::CryptStatusName(dec.status);
    EXPECT_EQ(dec.value, text);
    EXPECT_EQ(CryptUtils::Decrypt(enc.value, c.key, c.iv, c.name).value, text);
    // Key and IV are given by the caller, so equal input gives equal output and the two overloads
    // can be compared directly.
    EXPECT_EQ(CryptUtils::Encrypt(text, c.key, c.iv, c.name).value, enc.value);
  }
}

// Below the cipher, even and odd bytes carry two different fixed masks.
TEST_P(CryptCipher, ScramblesEvenAndOddBytesWithTwoMasks) {
  const CipherCase& c = GetParam();
  // OpenSSL's three-key DES wants 24 bytes. A 16-byte key is stretched by repeating its first 8,
  // giving the key order K1, K2, K1.
  std::string key = c.key.size() == 16 && c.type == Type::C ? c.key + c.key.substr(0, 8) : c.key;
  const EVP_CIPHER* cipher = c.type == Type::C ? EVP_des_ede3_cbc() : EVP_aes_128_cbc();
  std::string inner =
      RawDecrypt(cipher, CryptUtils::Encrypt(kText, c.key, c.iv, c.type).value, key, c.iv);
  // Masking keeps the length; the fatal check also keeps the indexes below in range.
  ASSERT_EQ(inner.size(), kText.size());
  // XOR of masked and plain byte gives the mask itself. The first two bytes supply both masks, and
  // the loop holds the rest of the text to them.
  const std::uint8_t even = static_cast<std::uint8_t>(inner[0] ^ kText[0]);
  const std::uint8_t odd = static_cast<std::uint8_t>(inner[1] ^ kText[1]);
  EXPECT_NE(even, 0);
  EXPECT_NE(odd, 0);
  EXPECT_NE(even, odd);
  for (std::size_t i = 0; i < kText.size(); ++i) {
    EXPECT_EQ(static_cast<std::uint8_t>(inner[i] ^ kText[i]), i % 2 == 0 ? even : odd) << i;
  }
}

// Wrong key or IV lengths, damaged Base64 and damaged cipher text reach the caller; the log
// names the failure but never the key.
TEST_P(CryptCipher, RejectsBadKeysIvsAndText) {
  const CipherCase& c = GetParam();
  testing_support::LogCapture log;
  EXPECT_EQ(CryptUtils::Encrypt(kText, "short", c.iv, c.type).status, CryptStatus::BadKey);
  EXPECT_EQ(CryptUtils::Encrypt(kText, c.key + "x", c.iv, c.type).status, CryptStatus::BadKey);
  EXPECT_EQ(CryptUtils::Encrypt(kText, c.key, c.iv + "x", c.type).status, CryptStatus::BadIv);
  // "AAAA" is valid Base64 for three bytes, less than a block, so BadIv shows that the IV is
  // judged before the cipher text length.
  EXPECT_EQ(CryptUtils::Decrypt("AAAA", c.key, "", c.type).status, CryptStatus::BadIv);

  std::string enc = CryptUtils::Encrypt(kText, c.key, c.iv, c.type).value;
  EXPECT_EQ(CryptUtils::Decrypt("not base64!", c.key, c.iv, c.type).status, CryptStatus::BadInput);
  // Dropping four characters breaks the block length: the 35-byte text becomes 40 bytes under C
  // and 48 under T, and the cut leaves 39 and 45.
  EXPECT_EQ(CryptUtils::Decrypt(enc.substr(0, enc.size() - 4), c.key, c.iv, c.type).status,
            CryptStatus::BadInput);
  EXPECT_EQ(CryptUtils::Decrypt("", c.key, c.iv, c.type).status, CryptStatus::BadInput);
  auto failed = CryptUtils::Decrypt("not base64!", c.key, c.iv, c.type);
  EXPECT_TRUE(failed.value.empty());

  EXPECT_TRUE(log.Contains("BadKey"));
  EXPECT_TRUE(log.Contains("BadInput"));
  for (const auto& line : log.lines) {
    // Searches for the key's first ten characters, so a shortened key in the log is caught as
    // well.
    EXPECT_EQ(line.text.find(c.key.substr(0, 10)), std::string::npos) << line.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Ciphers, CryptCipher,
                         testing::Values(CipherCase{"C", Type::C, kKey24, kIv8},
                                         CipherCase{"C", Type::C, kKey16, kIv8},
                                         CipherCase{"T", Type::T, kKey16, kIv16}),
                         [](const testing::TestParamInfo<CipherCase>& info) {
                           // Test names must be unique within a suite and two cases are named "C",
                           // so the key length is added: C24, C16, T16.
                           return std::string(info.param.name) +
                                  std::to_string(info.param.key.size());
                         });

// The two ciphers do not read each other's text.
TEST(CryptCipherTypes, CiphersAreDistinct) {
  auto c = CryptUtils::EncryptC(kText, kKey16, kIv8);
  auto t = CryptUtils::EncryptT(kText, kKey16, kIv16);
  ASSERT_TRUE(c.ok() && t.ok());
  EXPECT_NE(c.value, t.value);
  // Compares the value and not the status, so both a refusal and unreadable output pass.
  EXPECT_FALSE(CryptUtils::DecryptT(c.value, kKey16, kIv16).value == kText);
}

// N passes the text through; any other type gives the empty string and UnknownType.
TEST(CryptCipherTypes, NoneAndUnknownTypes) {
  // Empty key and IV are accepted here, as no cipher runs that would check their length.
  EXPECT_EQ(CryptUtils::Encrypt(kText, "", "", Type::N).value, kText);
  EXPECT_EQ(CryptUtils::Decrypt(kText, "", "", Type::N).value, kText);
  EXPECT_EQ(CryptUtils::Encrypt(kText, "", "", "N").value, kText);

  for (int bad : {0, 4, -1}) {
    auto r = CryptUtils::Encrypt(kText, kKey16, kIv16, static_cast<Type>(bad));
    EXPECT_EQ(r.status, CryptStatus::UnknownType);
    EXPECT_EQ(r.value, "");
    EXPECT_EQ(CryptUtils::Decrypt(kText, kKey16, kIv16, static_cast<Type>(bad)).value, "");
  }
  // Names must match exactly: lower case "c" and the longer "CT" are refused.
  for (const char* bad : {"", "X", "c", "CT"}) {
    EXPECT_EQ(CryptUtils::Encrypt(kText, kKey16, kIv16, bad).status, CryptStatus::UnknownType);
    EXPECT_EQ(CryptUtils::Decrypt(kText, kKey16, kIv16, bad).value, "");
  }
}

}  // namespace
