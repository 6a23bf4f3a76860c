// Triple DES and AES ciphers with the even/odd byte scrambling step. Keys are never logged.
#include <openssl/evp.h>

#include <memory>
#include <optional>

#include "src/foundation/crypt/crypt_text.h"
#include "src/foundation/crypt/crypt_utils.h"

namespace mossbay {
namespace {

using namespace crypt_detail;
using Result = CryptResult<std::string>;
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// One fixed mask for the bytes at even positions, one for the odd ones. Data enciphered with
// one pair is read back only with the same pair.
struct Masks {
  std::uint8_t even;
  std::uint8_t odd;
};
constexpr Masks kTripleDesMasks{0xA5, 0x3B};
constexpr Masks kAesMasks{0x6C, 0xD2};

// What sets the two ciphers apart: the mask pair, and whether the triple DES or the AES key rules
// apply.
struct CipherKind {
  Masks masks;
  bool tripleDes;
};

// XOR with a fixed mask undoes itself, so the same call scrambles and restores. Bytes 0, 2, 4 take
// the even mask, bytes 1, 3, 5 the odd one.
void Scramble(std::string& bytes, Masks masks) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>(static_cast<std::uint8_t>(bytes[i]) ^
                                 ((i & 1) == 0 ? masks.even : masks.odd));
  }
}

// The cipher for a key, with a 16-byte triple-DES key taken as K1 K2 K1.
const EVP_CIPHER* PickCipher(const CipherKind& kind, std::string& key) {
  if (!kind.tripleDes) return key.size() == 16 ? EVP_aes_128_cbc() : nullptr;
  // The key grows in place, 16 + 8 = 24 bytes, so the caller must read its data only after this
  // call. A 24-byte key passes unchanged; other lengths give null, which Run reports as BadKey.
  if (key.size() == 16) key += key.substr(0, 8);
  return key.size() == 24 ? EVP_des_ede3_cbc() : nullptr;
}

// Shared by both directions; `encrypt` picks the one. Key, IV and length are checked before
// OpenSSL sees them, and each call uses a fresh context, so nothing carries over between calls.
Result Run(const CipherKind& kind, std::string_view op, std::string data, std::string_view pw,
           std::string_view ivText, bool encrypt) {
  std::string key = TextBytes(pw, CryptUtils::TextEncoding::Ascii);
  std::string iv = TextBytes(ivText, CryptUtils::TextEncoding::Ascii);
  const EVP_CIPHER* cipher = PickCipher(kind, key);
  if (!cipher) return {Fail(op, CryptStatus::BadKey, {})};
  // The init call takes bare pointers without lengths, so a short IV would be read past its end.
  // CBC needs one block: 8 bytes for triple DES, 16 for AES.
  if (iv.size() != static_cast<std::size_t>(EVP_CIPHER_iv_length(cipher))) {
    return {Fail(op, CryptStatus::BadIv, {})};
  }
  // EVP takes and reports lengths as int. The margin of 64 exceeds a block, so the cast below and
  // the sum n + tail both fit.
  if (data.size() > static_cast<std::size_t>(INT32_MAX) - 64) {
    return {Fail(op, CryptStatus::BadInput, "input too long")};
  }
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx || EVP_CipherInit_ex(
                  ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                  reinterpret_cast<const unsigned char*>(iv.data()), encrypt ? 1 : 0) != 1) {
    return {Fail(op, CryptStatus::LibraryFailed, {})};
  }
  // Padding adds between one byte and a whole block, so one spare block is enough: 16 bytes under
  // AES become 32, and 5 bytes become 16.
  std::string out(data.size() + static_cast<std::size_t>(EVP_CIPHER_block_size(cipher)), '\0');
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  int n = 0;
  int tail = 0;
  // Writes whole blocks only and may hold some input back; n is what has been written so far, and
  // the final call continues from there.
  if (EVP_CipherUpdate(ctx.get(), dst, &n, reinterpret_cast<const unsigned char*>(data.data()),
                       static_cast<int>(data.size())) != 1) {
    return {Fail(op, CryptStatus::LibraryFailed, {})};
  }
  // On decryption a wrong key or damaged text shows up as bad padding here.
  if (EVP_CipherFinal_ex(ctx.get(), dst + n, &tail) != 1) {
    // Input that is not a whole number of blocks also fails here when decrypting, so the data is
    // blamed; when encrypting, only the library can be at fault.
    return {Fail(op, encrypt ? CryptStatus::LibraryFailed : CryptStatus::BadInput, {})};
  }
  // Cuts off the unused room. Encrypting 5 bytes with AES gives n = 0 and tail = 16, so the
  // 21-byte buffer shrinks to 16.
  out.resize(static_cast<std::size_t>(n + tail));
  return {CryptStatus::Ok, std::move(out)};
}

// Scrambles a copy of the text, enciphers it, then encodes the binary result as Base64. A failure
// from Run is returned as it is, before any encoding.
Result EncryptWith(const CipherKind& kind, std::string_view op, std::string_view text,
                   std::string_view pw, std::string_view iv) {
  std::string bytes(text);
  Scramble(bytes, kind.masks);
  Result r = Run(kind, op, std::move(bytes), pw, iv, true);
  if (!r.ok()) return r;
  return {CryptStatus::Ok, Base64Encode(AsBytes(r.value))};
}

// Undoes EncryptWith in reverse order: Base64, cipher, masks.
Result DecryptWith(const CipherKind& kind, std::string_view op, std::string_view base64,
                   std::string_view pw, std::string_view iv) {
  std::optional<std::string> bytes = Base64Decode(base64);
  if (!bytes) return {Fail(op, CryptStatus::BadInput, "not Base64")};
  Result r = Run(kind, op, std::move(*bytes), pw, iv, false);
  // The masks come off last because they were applied before enciphering; a failed result is left
  // alone.
  if (r.ok()) Scramble(r.value, kind.masks);
  return r;
}

constexpr CipherKind kC{kTripleDesMasks, true};
constexpr CipherKind kT{kAesMasks, false};

// Matches exactly, case included: "C" is accepted, "c" gives nothing.
std::optional<CryptUtils::EncryptType> ParseType(std::string_view name) {
  if (name == "C") return CryptUtils::EncryptType::C;
  if (name == "T") return CryptUtils::EncryptType::T;
  if (name == "N") return CryptUtils::EncryptType::N;
  return std::nullopt;
}

}  // namespace

// Key of 16 or 24 bytes and IV of 8, counted after the conversion to ASCII bytes.
Result CryptUtils::EncryptC(std::string_view text, std::string_view pw, std::string_view iv) {
  return EncryptWith(kC, "EncryptC", text, pw, iv);
}

Result CryptUtils::DecryptC(std::string_view base64, std::string_view pw, std::string_view iv) {
  return DecryptWith(kC, "DecryptC", base64, pw, iv);
}

// Key and IV are 16 bytes each, counted after the conversion to ASCII bytes.
Result CryptUtils::EncryptT(std::string_view text, std::string_view pw, std::string_view iv) {
  return EncryptWith(kT, "EncryptT", text, pw, iv);
}

Result CryptUtils::DecryptT(std::string_view base64, std::string_view pw, std::string_view iv) {
  return DecryptWith(kT, "DecryptT", base64, pw, iv);
}

Result CryptUtils::Encrypt(std::string_view text, std::string_view pw, std::string_view iv,
                           EncryptType encryptType) {
  switch (encryptType) {
    case EncryptType::C:
      return EncryptC(text, pw, iv);
    case EncryptType::T:
      return EncryptT(text, pw, iv);
    case EncryptType::N:
      // Text passes through unchanged, without Base64, and neither pw nor iv is looked at.
      return {CryptStatus::Ok, std::string(text)};
  }
  // Reached only by a value outside the three enumerators, such as one cast from an integer; its
  // number goes into the failure detail.
  return {Fail("Encrypt", CryptStatus::UnknownType, std::to_string(static_cast<int>(encryptType)))};
}

Result CryptUtils::Encrypt(std::string_view text, std::string_view pw, std::string_view iv,
                           std::string_view encryptType) {
  std::optional<EncryptType> type = ParseType(encryptType);
  if (!type) return {Fail("Encrypt", CryptStatus::UnknownType, encryptType)};
  return Encrypt(text, pw, iv, *type);
}

// Must be given the type used to encrypt, since the text carries no mark of it.
Result CryptUtils::Decrypt(std::string_view text, std::string_view pw, std::string_view iv,
                           EncryptType decryptType) {
  switch (decryptType) {
    case EncryptType::C:
      return DecryptC(text, pw, iv);
    case EncryptType::T:
      return DecryptT(text, pw, iv);
    case EncryptType::N:
      return {CryptStatus::Ok, std::string(text)};
  }
  return {Fail("Decrypt", CryptStatus::UnknownType, std::to_string(static_cast<int>(decryptType)))};
}

Result CryptUtils::Decrypt(std::string_view text, std::string_view pw, std::string_view iv,
                           std::string_view decryptType) {
  std::optional<EncryptType> type = ParseType(decryptType);
  // An unknown name stops here, with the name itself as the detail, so the overload above sees
  // only known types.
  if (!type) return {Fail("Decrypt", CryptStatus::UnknownType, decryptType)};
  return Decrypt(text, pw, iv, *type);
}

}  // namespace mossbay
