// A texture cameras draw into: a framebuffer with a colour texture and an optional depth buffer.
// Render textures can be drawn as textures by materials, made active so reads and clears go to
// them, borrowed from a temporary pool, and read back into a texture's CPU pixels.
#pragma once

#include <memory>

#include "engine/assets/texture.h"
#include "engine/core/value_types.h"

namespace engine {

class RenderTexture : public Asset {
 public:
  ~RenderTexture() override;

  // Null (logged) unless both sides are 1 to the bound (the texture bound or the driver's limit,
  // whichever is smaller), or when no rendering context can be had. depthBits: 0, 16 or 24 (with an
  // 8-bit stencil).
  static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 24);
  static int MaxDimension();

  // A render texture of this size and depth from the temporary pool (made when none is free).
  static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 24);
  // Gives one back to the pool; it is freed after some frames unused.
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
  // Free pooled render textures, for tests and memory figures.
  static int PooledCount();
  // Frees pooled render textures released more than `frames` frames ago. The frame calls it.
  static void TrimPool(int frames);

  // The target of reads and clears: null means the screen.
  static RenderTexture* Active();
  static void SetActive(RenderTexture* texture);

  int width() const { return width_; }
  int height() const { return height_; }
  int depthBits() const { return depthBits_; }
  TextureFilter filter() const { return filter_; }
  void SetFilter(TextureFilter filter);

  // Copies `source` (pixels of the active target, from its lower left) into `into` at
  // (destX, destY). The source is clamped to the target and the copy to the texture; false
  // (logged) when nothing of it lies inside both.
  static bool ReadPixels(Texture& into, Rect source, int destX = 0, int destY = 0);
  // The whole render texture as a new texture.
  std::shared_ptr<Texture> ToTexture() const;

  // Private to render: the GL names.
  unsigned framebuffer() const { return framebuffer_; }
  unsigned colorTexture() const { return color_; }

 private:
  RenderTexture() = default;
  bool Build();
  int width_ = 0;
  int height_ = 0;
  int depthBits_ = 0;
  TextureFilter filter_ = TextureFilter::Bilinear;
  unsigned framebuffer_ = 0;
  unsigned color_ = 0;
  unsigned depth_ = 0;
};

// The screen's own surface: headless frames land here, sized to the screen. Its contents are
// what a screenshot of the frame shows.
class ScreenSurface {
 public:
  // The surface at the screen's current size (made again when the size changed); null without a
  // rendering context.
  static RenderTexture* Get();
  // Drops it (tests, shutdown).
  static void Release();

 private:
  ScreenSurface() = delete;
};

}  // namespace engine
