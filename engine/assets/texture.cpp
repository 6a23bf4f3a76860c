/*
 * Holds an RGBA8 image in memory and converts it from and to PNG and JPEG bytes. Create and Decode
 * check the dimensions before calling the private constructor, so a new texture has at least one
 * pixel and exactly width * height of them. Rows are stored bottom first while image files run top
 * first, so decoding and encoding both flip them. Writes that are accepted raise the revision.
 */
#include "engine/assets/texture.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/core/log.h"

namespace engine {
namespace {

bool IsPng(std::string_view b) {
  // The comparison stops at 8 bytes, which leaves out the literal's terminating zero.
  static constexpr char kMagic[] = "\x89PNG\r\n\x1a\n";
  return b.size() >= 8 && std::memcmp(b.data(), kMagic, 8) == 0;
}

bool IsJpeg(std::string_view b) {
  // Where char is signed, the byte 0xFF reads as -1 and would not equal 0xFF without the cast.
  return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF &&
         static_cast<unsigned char>(b[1]) == 0xD8 && static_cast<unsigned char>(b[2]) == 0xFF;
}

bool FitsBounds(int width, int height) {
  return width >= 1 && height >= 1 && width <= Texture::kMaxDimension &&
         height <= Texture::kMaxDimension;
}

void AppendBytes(void* context, void* data, int size) {
  // stb_image_write delivers the file in pieces; context is the std::string that collects them.
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

}  // namespace

// Callers must have passed FitsBounds, since a negative size would convert to a huge count. The
// largest texture, 8192 x 8192, holds 67,108,864 pixels, or 256 MiB.
Texture::Texture(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height) {}

std::shared_ptr<Texture> Texture::Create(int width, int height) {
  if (!FitsBounds(width, height)) {
    Log::Error("Texture: " + std::to_string(width) + "x" + std::to_string(height) +
               " is outside 1.." + std::to_string(kMaxDimension));
    return nullptr;
  }
  // std::make_shared cannot reach the private constructor, hence the plain new.
  return std::shared_ptr<Texture>(new Texture(width, height));
}

std::shared_ptr<Texture> Texture::Decode(std::string_view bytes, std::string* error) {
  auto fail = [&](std::string why) -> std::shared_ptr<Texture> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  // stb_image reads other formats too; this test keeps them out.
  if (!IsPng(bytes) && !IsJpeg(bytes)) return fail("not a PNG or JPEG image");
  // stb_image takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return fail("image file too large");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, length, &w, &h, &channels))
    return fail(std::string("unreadable image header: ") + stbi_failure_reason());
  if (!FitsBounds(w, h))
    return fail("image of " + std::to_string(w) + "x" + std::to_string(h) + " exceeds " +
                std::to_string(kMaxDimension) + "x" + std::to_string(kMaxDimension));
  int dw = 0, dh = 0;
  // The last argument asks for four channels per pixel whatever the file holds, to match Color32.
  stbi_uc* decoded = stbi_load_from_memory(data, length, &dw, &dh, &channels, 4);
  if (!decoded) return fail(std::string("cannot decode image: ") + stbi_failure_reason());
  // The copy below is sized by the header's w and h, so a different decoded size would run past a
  // buffer.
  if (dw != w || dh != h) {
    stbi_image_free(decoded);
    return fail("image size changed while decoding");
  }
  std::shared_ptr<Texture> tex(new Texture(w, h));
  // The decoder answers rows from the top; the engine keeps them from the bottom.
  const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    // With h = 3, decoded row 0 goes to row 2 and row 2 to row 0. The destination index counts
    // pixels, the source offset bytes.
    std::memcpy(&tex->pixels_[static_cast<std::size_t>(h - 1 - y) * w],
                decoded + static_cast<std::size_t>(y) * rowBytes, rowBytes);
  }
  stbi_image_free(decoded);
  return tex;
}

bool Texture::SetPixels(std::vector<Color32> pixels) {
  if (pixels.size() != pixels_.size()) return false;
  pixels_ = std::move(pixels);
  ++revision_;
  return true;
}

Color32 Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Texture::SetPixel(int x, int y, Color32 color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = color;
  // Rises even when the pixel already had this color; a write outside the texture returns before
  // it.
  ++revision_;
}

void Texture::SetFilter(TextureFilter filter) {
  if (filter == filter_) return;
  filter_ = filter;
  // A new filter counts as a change too, so whoever compares revisions also notices it.
  ++revision_;
}

namespace {
// Image files store rows from the top.
std::vector<unsigned char> RowsFromTop(const std::vector<Color32>& pixels, int width, int height) {
  // Rows are copied as raw bytes, four per pixel, so Color32 must have no padding.
  static_assert(sizeof(Color32) == 4);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  std::vector<unsigned char> top(rowBytes * height);
  for (int y = 0; y < height; ++y) {
    std::memcpy(&top[static_cast<std::size_t>(height - 1 - y) * rowBytes],
                &pixels[static_cast<std::size_t>(y) * width], rowBytes);
  }
  return top;
}
}  // namespace

std::string Texture::EncodeToPNG() const {
  if (pixels_.empty()) return {};
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
  std::vector<unsigned char> top = RowsFromTop(pixels_, width_, height_);
  std::string out;
  // On failure a fresh empty string is returned, dropping any bytes already collected in out.
  if (!stbi_write_png_to_func(AppendBytes, &out, width_, height_, 4, top.data(),
                              static_cast<int>(rowBytes)))
    return {};
  return out;
}

std::string Texture::EncodeToJPG(int quality) const {
  if (pixels_.empty()) return {};
  std::vector<unsigned char> top = RowsFromTop(pixels_, width_, height_);
  std::string out;
  if (!stbi_write_jpg_to_func(AppendBytes, &out, width_, height_, 4, top.data(),
                              std::clamp(quality, 1, 100)))
    return {};
  return out;
}

}  // namespace engine
