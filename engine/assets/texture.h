// A texture asset: RGBA8 pixels, rows from the bottom (pixel (0, 0) is the lower left), created
// blank or decoded from PNG or JPEG bytes (".png", ".jpg", ".jpeg").
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color32&) const = default;
};

// How a drawn texture is sampled between its pixels.
enum class TextureFilter { Point, Bilinear };

class Texture : public Asset {
 public:
  // No texture is made, or decoded, wider or higher than this.
  static constexpr int kMaxDimension = 8192;

  // A transparent black texture; null (logged) unless 1 <= width, height <= kMaxDimension.
  static std::shared_ptr<Texture> Create(int width, int height);
  // From PNG or JPEG bytes; null with `error` set for other or broken bytes, or dimensions
  // over kMaxDimension (checked from the header before anything is decoded).
  static std::shared_ptr<Texture> Decode(std::string_view bytes, std::string* error);

  int width() const { return width_; }
  int height() const { return height_; }

  // A copy of every pixel, row by row from the bottom.
  std::vector<Color32> GetPixels() const { return pixels_; }
  const std::vector<Color32>& pixels() const { return pixels_; }
  // False (nothing changed) unless `pixels` holds exactly width * height pixels.
  bool SetPixels(std::vector<Color32> pixels);
  // Transparent black outside the texture.
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 color);

  // The pixels as a PNG file's bytes; empty when encoding failed.
  std::string EncodeToPNG() const;
  // The pixels as a baseline JPEG file's bytes (quality 1 to 100, alpha dropped); empty when
  // encoding failed.
  std::string EncodeToJPG(int quality = 75) const;

  // Counts pixel changes, so a GPU copy knows when to upload again.
  std::uint64_t revision() const { return revision_; }
  TextureFilter filter() const { return filter_; }
  void SetFilter(TextureFilter filter);

 private:
  Texture(int width, int height);
  int width_ = 0;
  int height_ = 0;
  std::vector<Color32> pixels_;
  std::uint64_t revision_ = 1;
  TextureFilter filter_ = TextureFilter::Bilinear;
};

}  // namespace engine
