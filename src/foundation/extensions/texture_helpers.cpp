/*
 * Copies atlas regions into new textures, computes centred fit rectangles and narrows object lists
 * to textures. The atlas cut does its arithmetic in 64 bits, clamps origin and size separately,
 * and checks the highest source index once before the copy loop runs. The operations share no
 * state.
 */
#include "src/foundation/extensions/texture_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace mossbay::CorvanaMain {
namespace {

// Truncates towards zero, with NaN and values past the 32-bit range kept in range.
std::int64_t Truncate(float v) {
  // NaN goes first because clamp would let it through, and casting NaN to an integer is undefined.
  if (std::isnan(v)) return 0;
  constexpr float kLimit = 2147483520.f;  // the largest float below 2^31
  return static_cast<std::int64_t>(std::clamp(v, -kLimit, kLimit));
}

}  // namespace

std::shared_ptr<engine::Texture> TextureHelpers::CreateTextureFromAtlas(
    const engine::Texture* texture, engine::Rect rect, int fullWidth, int fullHeight) {
  if (!texture || fullWidth <= 0 || fullHeight <= 0) return nullptr;
  const std::int64_t fw = fullWidth, fh = fullHeight;
  // A negative origin moves to 0 without shortening the width: x -5 with width 10 copies columns 0
  // to 9.
  const std::int64_t x0 = std::clamp<std::int64_t>(Truncate(rect.x), 0, fw);
  const std::int64_t y0 = std::clamp<std::int64_t>(Truncate(rect.y), 0, fh);
  const std::int64_t rw = Truncate(rect.width), rh = Truncate(rect.height);
  // With fullWidth 100, x 90 and width 20, xLast is 99: output columns 0 to 9 read 90 to 99, and
  // columns 10 to 19 repeat 99.
  const std::int64_t xLast = std::min(rw + x0, fw - 1);
  const std::int64_t yLast = std::min(rh + y0, fh - 1);
  const std::int64_t w = std::clamp<std::int64_t>(rw, 0, fw);
  const std::int64_t h = std::clamp<std::int64_t>(rh, 0, fh);
  if (w == 0 || h == 0) return nullptr;

  const std::vector<engine::Color32>& source = texture->pixels();
  // Every index read lies at or below this one; sizes that do not match the texture are refused
  // rather than read past its pixels.
  const std::int64_t lastIndex = fw * std::min(yLast, y0 + h - 1) + std::min(xLast, x0 + w - 1);
  if (xLast < 0 || yLast < 0 || lastIndex >= static_cast<std::int64_t>(source.size()))
    return nullptr;

  std::shared_ptr<engine::Texture> out =
      engine::Texture::Create(static_cast<int>(w), static_cast<int>(h));
  if (!out) return nullptr;
  std::vector<engine::Color32> pixels(static_cast<std::size_t>(w * h));
  for (std::int64_t i = 0; i < h; ++i) {
    const std::int64_t row = fw * std::min(yLast, y0 + i);
    for (std::int64_t k = 0; k < w; ++k) {
      pixels[static_cast<std::size_t>(i * w + k)] =
          source[static_cast<std::size_t>(row + std::min(xLast, x0 + k))];
    }
  }
  out->SetPixels(std::move(pixels));
  return out;
}

engine::Rect TextureHelpers::BestFit(const engine::Texture* texture, float w, float h, float scale,
                                     bool isRotate) {
  if (!texture) return {};
  const float tw = static_cast<float>(texture->width());
  const float th = static_cast<float>(texture->height());
  const float d = isRotate ? th / tw : tw / th;
  float rw = 0, rh = 0;
  // A box wider than the texture's aspect is bound by its height. A 200x100 texture in a 300x100
  // box at scale 1 has d = 2 against 3, giving 200x100 at x 50. The sign tests also keep a zero h
  // out of the division.
  if (w <= 0 || (h > 0 && w / h >= d)) {
    rh = h * scale;
    rw = rh * d;
  } else {
    rw = w * scale;
    rh = rw / d;
  }
  return engine::Rect{(w - rw) * 0.5f, (h - rh) * 0.5f, rw, rh};
}

std::vector<std::shared_ptr<engine::Texture>> TextureHelpers::ToTextureArray(
    const std::vector<std::shared_ptr<engine::Object>>& objects) {
  std::vector<std::shared_ptr<engine::Texture>> out;
  out.reserve(objects.size());
  // A failed cast still pushes a null pointer, so output index i matches input index i.
  for (const auto& o : objects) out.push_back(std::dynamic_pointer_cast<engine::Texture>(o));
  return out;
}

}  // namespace mossbay::CorvanaMain
