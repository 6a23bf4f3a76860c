// A sprite: a rectangle of a texture with its pivot, scale and nine-slice border. Sprites are
// data assets (".asset"): {"type": "Sprite", "fields": {"texture": {"asset": "ui/a.png"},
// "rect": [x, y, w, h], "pivot": [0.5, 0.5], "pixelsPerUnit": 100, "border": [l, b, r, t]}}.
#pragma once

#include <memory>

#include "engine/assets/texture.h"
#include "engine/core/value_types.h"

namespace engine {

class Sprite : public Asset {
 public:
  std::shared_ptr<Texture> texture;
  Rect rect;                    // in the texture's pixels, from the lower left
  Vec2 pivot{0.5f, 0.5f};       // as a fraction of the rect
  float pixelsPerUnit = 100.f;  // texture pixels per world unit
  Vec4 border{0, 0, 0, 0};      // left, bottom, right, top in pixels
};

// Describes Sprite to the type registry; called before data assets are read.
void RegisterSpriteType();

}  // namespace engine
