// MD5 and CRC-32 digests, whole-file LZMA compression in the single-stream container, and two
// symmetric ciphers with a byte-scrambling step. Every function is safe on any thread: the
// worker jobs call them directly.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mossbay {

// Outcome of a file or cipher operation. Failures are also logged with the operation's name.
enum class CryptStatus {
  Ok = 0,
  OpenFailed,     // input missing or not readable
  ReadFailed,     // input could not be read to its end
  WriteFailed,    // output could not be created, written or moved into place
  SameFile,       // input and output name one file
  BadHeader,      // no LZMA container header, or an invalid size field
  TooLarge,       // decoded size or decoder memory above the caller's bound
  DamagedStream,  // compressed stream corrupt or truncated
  BadKey,         // key length does not fit the cipher
  BadIv,          // IV length does not fit the cipher
  BadInput,       // damaged Base64 or cipher text
  UnknownType,    // cipher type that is none of C, T, N
  LibraryFailed,  // OpenSSL or liblzma refused to start or run
  Cancelled,      // a worker job was stopped before the end (its companion went)
};

const char* CryptStatusName(CryptStatus status);

// A value with the status that produced it; `value` is default-constructed unless ok().
template <class T>
struct CryptResult {
  CryptStatus status = CryptStatus::Ok;
  T value{};
  bool ok() const { return status == CryptStatus::Ok; }
};

// Bounds on what a compressed file may make the decoder produce or allocate.
struct LzmaDecodeLimits {
  std::uint64_t maxOutputBytes = std::uint64_t{2} << 30;    // decoded size
  std::uint64_t maxMemoryBytes = std::uint64_t{256} << 20;  // decoder dictionary and state
};

class CryptUtils {
 public:
  enum class EncryptType { C = 1, T = 2, N = 3 };

  // How a text becomes bytes. Texts are held as UTF-8; Ascii turns every non-ASCII character
  // (and every invalid byte) into "?".
  enum class TextEncoding { Utf8, Ascii };

  // Digests: MD5 as 32 upper-case hexadecimal characters.
  static std::string Md5(std::span<const std::uint8_t> bytes);
  static std::string Md5(std::string_view text);  // UTF-8
  static std::string Md5(std::string_view text, TextEncoding encoding);
  static CryptResult<std::string> Md5FromFile(const std::filesystem::path& path);

  // CRC-32 as used by zlib and PNG; 0 for empty input.
  static std::uint32_t CRC32(std::span<const std::uint8_t> bytes);
  static std::uint32_t CRC32(std::string_view text);  // UTF-8
  static std::uint32_t CRC32(std::string_view text, TextEncoding encoding);
  static CryptResult<std::uint32_t> CRC32FromFile(const std::filesystem::path& path);

  // The CRC-32's four bytes, least significant first, as 8 characters of standard Base64.
  static std::string CRC32Base64(std::span<const std::uint8_t> bytes);
  static std::string CRC32Base64(std::string_view text);  // UTF-8
  static std::string CRC32Base64(std::string_view text, TextEncoding encoding);
  static CryptResult<std::string> CRC32Base64FromFile(const std::filesystem::path& path);

  // LZMA container: 5 property bytes (0x5D, 4 MiB dictionary), the input length as 8
  // little-endian bytes, then the stream. The output is written beside its final name and
  // renamed into place only when complete, so a failure leaves no output behind.
  static CryptStatus CompressFileLZMA(const std::filesystem::path& input,
                                      const std::filesystem::path& output);
  static CryptStatus DecompressFileLZMA(const std::filesystem::path& input,
                                        const std::filesystem::path& output,
                                        const LzmaDecodeLimits& limits = {});
  // True when the file starts with the properties and dictionary size written above.
  static CryptResult<bool> IsLZMACompressFile(const std::filesystem::path& path);

  // Ciphers. `pw` and `iv` are used as their ASCII bytes. C: triple DES (16- or 24-byte key,
  // 8-byte IV); T: AES-128 (16-byte key, 16-byte IV); both CBC with PKCS#7 padding, Base64 out.
  static CryptResult<std::string> EncryptC(std::string_view text, std::string_view pw,
                                           std::string_view iv);
  static CryptResult<std::string> DecryptC(std::string_view base64, std::string_view pw,
                                           std::string_view iv);
  static CryptResult<std::string> EncryptT(std::string_view text, std::string_view pw,
                                           std::string_view iv);
  static CryptResult<std::string> DecryptT(std::string_view base64, std::string_view pw,
                                           std::string_view iv);

  // N returns the text unchanged; a type that is none of C, T, N gives UnknownType and "".
  static CryptResult<std::string> Encrypt(std::string_view text, std::string_view pw,
                                          std::string_view iv, EncryptType encryptType);
  static CryptResult<std::string> Encrypt(std::string_view text, std::string_view pw,
                                          std::string_view iv, std::string_view encryptType);
  static CryptResult<std::string> Decrypt(std::string_view text, std::string_view pw,
                                          std::string_view iv, EncryptType decryptType);
  static CryptResult<std::string> Decrypt(std::string_view text, std::string_view pw,
                                          std::string_view iv, std::string_view decryptType);

 private:
  CryptUtils() = delete;

 public:
  // Worker jobs: the work runs on a thread that a companion component on a new scene object
  // owns; the companion polls it every frame and calls the completion on the main thread, then
  // destroys itself. A companion destroyed first (a scene change, engine shutdown) stops its job
  // and waits for the thread: the job never reports and leaves no temporary file.
  class MD5Thread;
  class LZMAThread;
  using Completion = std::function<void(const std::string&)>;
  static void Md5Asyn(std::vector<std::uint8_t> bytes, Completion onFinished);
  // Reads the file on the calling thread, then hashes on a worker. A file that cannot be read
  // is logged as Md5FromFile logs it, and the completion receives "" in a later frame.
  static void Md5FromFileAsyn(const std::filesystem::path& path, Completion onFinished);
  // The completion receives `name`; the caller checks the output file itself.
  static void CompressFileLZMAAsyn(const std::filesystem::path& input,
                                   const std::filesystem::path& output, std::string name,
                                   Completion onFinished);
  static void DecompressFileLZMAAsyn(const std::filesystem::path& input,
                                     const std::filesystem::path& output, std::string name,
                                     Completion onFinished);
};

}  // namespace mossbay
