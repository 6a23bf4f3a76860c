// Names, recognises and unpacks the ".7z" form of a package on the content server: the LZMA
// single-stream container (5 property bytes, the unpacked size as 8 little-endian bytes, the
// stream). Safe on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mossbay {

class Compress {
 public:
  static constexpr const char* EXTENSION = ".7z";
  // Unpacked sizes above this are refused unless the caller gives a tighter bound.
  static constexpr std::uint64_t kMaxUnpackedBytes = std::uint64_t{2} << 30;

  // name + ".7z".
  static std::string GetCompressFileName(std::string_view name);
  // The name holds ".7z" anywhere.
  static bool IsCompressFile(std::string_view name);
  // The name with every ".7z" removed.
  static std::string GetDefaultFileName(std::string_view name);

  // Unpacks src into dst (GetDefaultFileName(src) when dst is empty), replacing it. The output
  // appears only when complete; false (nothing written) when src is missing, damaged, or says
  // it unpacks to more than maxBytes.
  static bool DecompressFile(const std::string& src, const std::string& dst = {},
                             std::uint64_t maxBytes = kMaxUnpackedBytes);
  // The inverse, with the encoder's default properties; dst defaults to
  // GetCompressFileName(src).
  static bool CompressFile(const std::string& src, const std::string& dst = {});

 private:
  Compress() = delete;
};

}  // namespace mossbay
