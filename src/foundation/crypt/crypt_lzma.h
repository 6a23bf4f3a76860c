// The LZMA file operations with a stop flag for the worker jobs (private to CryptUtils).
#pragma once

#include <atomic>
#include <filesystem>

#include "src/foundation/crypt/crypt_utils.h"

namespace mossbay::crypt_detail {

// As CryptUtils' own, with `stop` checked between chunks: once it is set the operation ends
// with Cancelled (not logged) and its temporary output is removed.
CryptStatus CompressFileLZMA(const std::filesystem::path& input,
                             const std::filesystem::path& output, const std::atomic<bool>* stop);
CryptStatus DecompressFileLZMA(const std::filesystem::path& input,
                               const std::filesystem::path& output, const LzmaDecodeLimits& limits,
                               const std::atomic<bool>* stop);

}  // namespace mossbay::crypt_detail
