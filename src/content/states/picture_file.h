// Catalogue pictures (icons, advert pictures, banners): the checks a downloaded picture passes
// before it is kept, and loading a kept one as a texture.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/texture.h"

namespace mossbay {

class PictureFile {
 public:
  // No picture file larger than this is fetched or read.
  static constexpr std::int64_t kMaxBytes = 16ll << 20;
  // No picture wider or higher than this is decoded (checked from the header first).
  static constexpr int kMaxDimension = 4096;

  // True when `bytes` are a whole PNG or JPEG within the bounds; otherwise false with `error`.
  // Decodes into a scratch buffer only, so any thread may call it.
  static bool Check(std::string_view bytes, std::string* error);

  // The file as a new RGBA texture (no mip-maps; the caller owns it); null when the file is
  // missing, too large, or not a picture within the bounds (logged unless missing). Main thread.
  static std::shared_ptr<engine::Texture> Load(const std::filesystem::path& file);

 private:
  PictureFile() = delete;
};

}  // namespace mossbay
