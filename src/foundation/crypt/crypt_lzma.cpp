// LZMA files in the single-stream container ("alone" format): 13-byte header, then the stream.
#include <lzma.h>

#include <array>
#include <cstring>
#include <vector>

#include "src/foundation/crypt/crypt_lzma.h"

#include "src/foundation/crypt/crypt_io.h"
#include "src/foundation/crypt/crypt_text.h"
#include "src/foundation/crypt/crypt_utils.h"

namespace mossbay {
namespace {

using namespace crypt_detail;
namespace fs = std::filesystem;

// The header is these 5 property bytes (one packed byte and a 4-byte dictionary size) followed by
// the 8-byte uncompressed length: 5 + 8 = 13.
constexpr std::size_t kPropsSize = 5;
constexpr std::size_t kHeaderSize = 13;
constexpr std::uint32_t kDictSize = std::uint32_t{1} << 22;  // 4 MiB
// A 4 MiB dictionary is 0x00400000, stored as 00 00 40 00. The file therefore begins 5D 00 00 40,
// which read as a little-endian number is 0x4000005D. Changing kDictSize or the preset means
// changing this value as well.
constexpr std::uint32_t kDefaultPropsPrefix = 0x4000005D;    // 0x5D and the dictionary's low bytes
constexpr std::uint64_t kUnknownSize = UINT64_MAX;           // -1: the stream ends with a marker

// Frees the coder's memory on every return path; lzma_end also accepts a stream that was
// initialised but never given a coder.
struct Stream {
  lzma_stream s = LZMA_STREAM_INIT;
  ~Stream() { lzma_end(&s); }
};

std::uint64_t ReadLe64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  // Goes from the highest byte down, so the result does not depend on the host's byte order: E8 03
  // followed by six zero bytes gives 0x3E8, or 1000.
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

void WriteLe64(std::uint8_t* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::string Paths(const fs::path& in, const fs::path& out) {
  return in.string() + " -> " + out.string();
}

CryptStatus DecodeError(lzma_ret ret) {
  switch (ret) {
    // The memory limit counts as TooLarge because the dictionary size in the header decides how
    // much the decoder needs.
    case LZMA_MEMLIMIT_ERROR:
    case LZMA_MEM_ERROR:
      return CryptStatus::TooLarge;
    case LZMA_FORMAT_ERROR:
    case LZMA_OPTIONS_ERROR:
      return CryptStatus::BadHeader;
    default:
      return CryptStatus::DamagedStream;  // LZMA_DATA_ERROR, LZMA_BUF_ERROR (truncated)
  }
}

// Pumps the input through `strm` into `out` until the coder reports the stream's end.
// `limit` bounds the bytes written; `head` is fed to the coder before the file's remaining bytes.
CryptStatus Pump(lzma_stream& strm, InputFile& in, std::span<const std::uint8_t> head,
                 AtomicOutputFile& out, std::uint64_t limit, std::uint64_t& written,
                 CryptStatus endOfInputStatus, const std::atomic<bool>* stop) {
  std::vector<std::uint8_t> inBuf(kIoChunk);
  std::vector<std::uint8_t> outBuf(kIoChunk);
  lzma_action action = LZMA_RUN;
  // The decoder's caller has already taken the header from the file, so it must be handed over
  // here first. The encoder passes an empty head, and the first round then reads from the file.
  strm.next_in = head.data();
  strm.avail_in = head.size();
  strm.next_out = outBuf.data();
  strm.avail_out = outBuf.size();
  written = 0;
  for (;;) {
    // Tested once a round, so a stop waits for at most one read, one coder call and one write.
    // Relaxed order is enough because the flag guards no other data.
    if (stop && stop->load(std::memory_order_relaxed)) return CryptStatus::Cancelled;
    if (strm.avail_in == 0 && action == LZMA_RUN) {
      long n = in.Read(inBuf.data(), inBuf.size());
      if (n < 0) return CryptStatus::ReadFailed;
      // From here on `action` is no longer LZMA_RUN, so the file is not read again and the coder
      // is only asked to flush what it holds.
      if (n == 0) action = LZMA_FINISH;
      strm.next_in = inBuf.data();
      strm.avail_in = static_cast<std::size_t>(n);
    }
    lzma_ret ret = lzma_code(&strm, action);
    // Output gathers until the buffer is full or the stream ends, so each write but the last is a
    // full chunk.
    if (strm.avail_out == 0 || ret == LZMA_STREAM_END) {
      std::size_t n = outBuf.size() - strm.avail_out;
      written += n;
      // Checked before the write, so no more than `limit` bytes reach the file. With a limit of
      // 1,500,000 the first chunk of 1,048,576 passes; a second full one brings the total to
      // 2,097,152 and ends the run unwritten.
      if (written > limit) return CryptStatus::TooLarge;
      if (!out.Write(outBuf.data(), n)) return CryptStatus::WriteFailed;
      strm.next_out = outBuf.data();
      strm.avail_out = outBuf.size();
    }
    if (ret == LZMA_STREAM_END) return CryptStatus::Ok;
    // The input is used up and the coder can make no progress. For decoding that is a truncated
    // file, for encoding a library failure, so the caller names the status.
    if (ret == LZMA_BUF_ERROR && action == LZMA_FINISH) return endOfInputStatus;
    if (ret != LZMA_OK) return DecodeError(ret);
  }
}

}  // namespace

}  // namespace mossbay

namespace mossbay::crypt_detail {

CryptStatus CompressFileLZMA(const fs::path& input, const fs::path& output,
                             const std::atomic<bool>* stop) {
  constexpr std::string_view kOp = "CompressFileLZMA";
  // Must come before the output is created: committing would otherwise replace the input with the
  // result.
  if (SameExistingFile(input, output)) {
    return Fail(kOp, CryptStatus::SameFile, Paths(input, output));
  }
  InputFile in(input);
  if (!in.is_open()) return Fail(kOp, CryptStatus::OpenFailed, input.string());
  // The header goes out before the data, so the length has to be known up front; an input that is
  // not a regular file has none and is refused.
  std::int64_t length = in.Size();
  if (length < 0) return Fail(kOp, CryptStatus::ReadFailed, input.string());

  lzma_options_lzma options;
  if (lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT)) {
    return Fail(kOp, CryptStatus::LibraryFailed, "no LZMA preset");
  }
  options.dict_size = kDictSize;
  // LZMA1EXT without the end-marker flag: the header carries the length, so no end marker.
  options.ext_flags = 0;
  options.ext_size_low = 0;
  options.ext_size_high = 0;
  // Both chains share `options`: the first drives the raw encoder, the second serves only to
  // produce the 5 property bytes.
  lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_filter propsFilter[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

  std::array<std::uint8_t, kHeaderSize> header{};
  if (lzma_properties_encode(propsFilter, header.data()) != LZMA_OK) {
    return Fail(kOp, CryptStatus::LibraryFailed, "cannot encode LZMA properties");
  }
  // Fills bytes 5 to 12 of the header; a length of 1000 is stored as E8 03 and six zero bytes.
  WriteLe64(header.data() + kPropsSize, static_cast<std::uint64_t>(length));

  Stream strm;
  if (lzma_raw_encoder(&strm.s, filters) != LZMA_OK) {
    return Fail(kOp, CryptStatus::LibraryFailed, "cannot start the LZMA encoder");
  }
  // Created after the library set-up, so a failure there leaves no temporary file behind.
  AtomicOutputFile out(output);
  if (!out.is_open() || !out.Write(header.data(), header.size())) {
    return Fail(kOp, CryptStatus::WriteFailed, output.string());
  }
  // Counts only the compressed stream, not the 13 header bytes written above.
  std::uint64_t written = 0;
  CryptStatus status =
      Pump(strm.s, in, {}, out, UINT64_MAX, written, CryptStatus::LibraryFailed, stop);
  // The header promised `length` bytes: an input that changed meanwhile would break the file.
  if (status == CryptStatus::Ok && strm.s.total_in != static_cast<std::uint64_t>(length)) {
    status = CryptStatus::ReadFailed;
  }
  // The commit comes last; with any other status `out` goes out of scope uncommitted and removes
  // its file.
  if (status == CryptStatus::Ok && !out.Commit()) status = CryptStatus::WriteFailed;
  if (status == CryptStatus::Cancelled) return status;
  if (status != CryptStatus::Ok) return Fail(kOp, status, Paths(input, output));
  return CryptStatus::Ok;
}

CryptStatus DecompressFileLZMA(const fs::path& input, const fs::path& output,
                               const LzmaDecodeLimits& limits, const std::atomic<bool>* stop) {
  constexpr std::string_view kOp = "DecompressFileLZMA";
  if (SameExistingFile(input, output)) {
    return Fail(kOp, CryptStatus::SameFile, Paths(input, output));
  }
  InputFile in(input);
  if (!in.is_open()) return Fail(kOp, CryptStatus::OpenFailed, input.string());

  std::array<std::uint8_t, kHeaderSize> header{};
  long got = in.ReadFull(header.data(), header.size());
  if (got < 0) return Fail(kOp, CryptStatus::ReadFailed, input.string());
  if (got < static_cast<long>(kHeaderSize)) {
    return Fail(kOp, CryptStatus::BadHeader, input.string());
  }
  // The size is signed in the container; -1 means "unknown, up to the end marker".
  std::uint64_t size = ReadLe64(header.data() + kPropsSize);
  // All bits set passes as the unknown size, while any other value with the top bit set, such as
  // 0x8000000000000000, is a negative length and is rejected.
  if (size != kUnknownSize && size > static_cast<std::uint64_t>(INT64_MAX)) {
    return Fail(kOp, CryptStatus::BadHeader, input.string());
  }
  // Refuses an oversized file before any output exists. A stream of unknown size gets past this
  // and is bounded by the limit inside Pump.
  if (size != kUnknownSize && size > limits.maxOutputBytes) {
    return Fail(kOp, CryptStatus::TooLarge,
                input.string() + " declares " + std::to_string(size) + " bytes");
  }

  Stream strm;
  // The alone decoder reads the header itself; it stops after exactly `size` bytes.
  if (lzma_alone_decoder(&strm.s, limits.maxMemoryBytes) != LZMA_OK) {
    return Fail(kOp, CryptStatus::LibraryFailed, "cannot start the LZMA decoder");
  }
  AtomicOutputFile out(output);
  if (!out.is_open()) return Fail(kOp, CryptStatus::WriteFailed, output.string());
  std::uint64_t written = 0;
  // `header` goes in as the head because the decoder has to parse the same 13 bytes that were read
  // above.
  CryptStatus status = Pump(strm.s, in, header, out, limits.maxOutputBytes, written,
                            CryptStatus::DamagedStream, stop);
  // With an unknown size there is no declared length to compare against.
  if (status == CryptStatus::Ok && size != kUnknownSize && written != size) {
    status = CryptStatus::DamagedStream;
  }
  if (status == CryptStatus::Ok && !out.Commit()) status = CryptStatus::WriteFailed;
  if (status == CryptStatus::Cancelled) return status;
  if (status != CryptStatus::Ok) return Fail(kOp, status, Paths(input, output));
  return CryptStatus::Ok;
}

}  // namespace mossbay::crypt_detail

namespace mossbay {

CryptStatus CryptUtils::CompressFileLZMA(const fs::path& input, const fs::path& output) {
  // No stop flag: the call blocks until the work is done and cannot be cancelled.
  return crypt_detail::CompressFileLZMA(input, output, nullptr);
}

CryptStatus CryptUtils::DecompressFileLZMA(const fs::path& input, const fs::path& output,
                                           const LzmaDecodeLimits& limits) {
  return crypt_detail::DecompressFileLZMA(input, output, limits, nullptr);
}

// Compares just the first four bytes and decodes nothing. A valid LZMA file written with other
// properties or another dictionary size can therefore give false, and true does not prove that the
// stream is intact.
CryptResult<bool> CryptUtils::IsLZMACompressFile(const fs::path& path) {
  InputFile in(path);
  if (!in.is_open()) return {Fail("IsLZMACompressFile", CryptStatus::OpenFailed, path.string())};
  std::array<std::uint8_t, 4> head{};
  long got = in.ReadFull(head.data(), head.size());
  if (got < 0) return {Fail("IsLZMACompressFile", CryptStatus::ReadFailed, path.string())};
  // A short file compares only what was read, with the missing bytes as zero.
  std::uint32_t value = 0;
  // A file holding only 5D gives 0x0000005D and does not match; an empty file skips the loop and
  // gives 0, so the answer is Ok with false.
  for (long i = got - 1; i >= 0; --i) value = (value << 8) | head[static_cast<std::size_t>(i)];
  return {CryptStatus::Ok, value == kDefaultPropsPrefix};
}

}  // namespace mossbay
