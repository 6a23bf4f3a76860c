/*
 * Judges picture bytes with stb_image and turns a kept file into a texture. Both ways in pass the
 * header check first, so a picture with too many bytes or pixels is turned away before its pixels
 * are decoded. Check then decodes and drops the result, while Load passes the bytes on to the
 * texture decoder and logs what went wrong.
 */
#include "src/content/states/picture_file.h"

#include <stb/stb_image.h>

#include <climits>
#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/file_io.h"

namespace mossbay {

namespace {

bool CheckHeader(std::string_view bytes, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (bytes.empty()) return fail("empty picture");
  // stb_image takes the length as an int, hence the second bound.
  if (bytes.size() > static_cast<std::size_t>(PictureFile::kMaxBytes) || bytes.size() > INT_MAX)
    return fail("picture larger than " + std::to_string(PictureFile::kMaxBytes) + " bytes");
  int w = 0, h = 0, channels = 0;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  if (!stbi_info_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &channels))
    return fail(std::string("not a picture: ") + stbi_failure_reason());
  // At the limit, four channels need 4096 x 4096 x 4 = 67108864 bytes, which caps the decode
  // buffer.
  if (w < 1 || h < 1 || w > PictureFile::kMaxDimension || h > PictureFile::kMaxDimension) {
    return fail("picture of " + std::to_string(w) + "x" + std::to_string(h) + " exceeds " +
                std::to_string(PictureFile::kMaxDimension) + "x" +
                std::to_string(PictureFile::kMaxDimension));
  }
  return true;
}

}  // namespace

bool PictureFile::Check(std::string_view bytes, std::string* error) {
  if (!CheckHeader(bytes, error)) return false;
  int w = 0, h = 0, channels = 0;
  // A good header can stand before broken pixel data, so the pixels are decoded once too.
  stbi_uc* decoded = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                           static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!decoded) {
    if (error) *error = std::string("cannot decode picture: ") + stbi_failure_reason();
    return false;
  }
  stbi_image_free(decoded);
  return true;
}

std::shared_ptr<engine::Texture> PictureFile::Load(const std::filesystem::path& file) {
  engine::ReadFileResult read = engine::ReadFileBounded(file, kMaxBytes);
  if (!read.ok()) {
    if (read.error != engine::ReadFileError::Missing) {
      engine::Log::Error("Cannot read picture " + file.string() +
                         (read.detail.empty() ? "" : ": " + read.detail));
    }
    return nullptr;
  }
  std::string error;
  std::shared_ptr<engine::Texture> texture;
  // When the header is refused, the texture stays null and the error text goes into the log line
  // below.
  if (CheckHeader(read.bytes, &error)) texture = engine::Texture::Decode(read.bytes, &error);
  if (!texture) engine::Log::Error("Cannot load picture " + file.string() + ": " + error);
  return texture;
}

}  // namespace mossbay
