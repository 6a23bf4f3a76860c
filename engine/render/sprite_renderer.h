// Draws a sprite: its rectangle of the texture, placed around the pivot at pixels-per-unit size,
// tinted by a colour and optionally flipped. Sprites sharing a material and a texture draw in one
// batch when nothing else sorts between them.
#pragma once

#include <memory>

#include "engine/assets/sprite.h"
#include "engine/render/renderer.h"

namespace engine {

class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer();

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  bool flipX() const { return flipX_; }
  bool flipY() const { return flipY_; }
  void SetFlipX(bool flip) { flipX_ = flip; }
  void SetFlipY(bool flip) { flipY_ = flip; }

  // The sprite's rectangle in local units around the pivot, before flips.
  Bounds localBounds() const;
  Bounds bounds() const override;
  void Submit(DrawList& list) override;

 private:
  friend void RegisterRendererTypes();
  std::shared_ptr<Sprite> sprite_;
  Color color_{1, 1, 1, 1};
  bool flipX_ = false;
  bool flipY_ = false;
};

}  // namespace engine
