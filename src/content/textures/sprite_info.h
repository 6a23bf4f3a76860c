// A named rectangle of a run-time-decoded image, and the sprite made from it on demand.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/core/value_types.h"

namespace mossbay {

// Where a sprite's pivot sits, as the content editor stores it.
enum class SpriteAlignment : std::int32_t {
  Center = 0,
  TopLeft = 1,
  TopCenter = 2,
  TopRight = 3,
  LeftCenter = 4,
  RightCenter = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8,
  Custom = 9,
};

struct SpriteInfo {
  // Saved with the data asset.
  std::string name;
  engine::Rect rect;                // in texture pixels, from the lower left
  engine::Vec4 border{0, 0, 0, 0};  // nine-slice border: left, bottom, right, top
  engine::Vec2 pivot{0.5f, 0.5f};   // as a fraction of the rect
  std::string textureGUID;
  std::string originalName;
  SpriteAlignment alignment = SpriteAlignment::Center;

  // Run time only.
  std::shared_ptr<engine::Sprite> sprite;
  std::shared_ptr<engine::Texture> texture;
  bool isDirty = false;  // recreate the sprite on next use

  // The record's sprite on `texture`; none when the texture is none or dead, or when the
  // rectangle lies wholly outside it. The sprite made before is answered while its texture
  // lives, the record is not dirty and `forceReload` is false.
  std::shared_ptr<engine::Sprite> CreateSprite(const std::shared_ptr<engine::Texture>& texture,
                                               bool forceReload = false);
};

// The texture lives: not destroyed, nor marked for destruction.
bool IsTextureLive(const std::shared_ptr<engine::Texture>& texture);

}  // namespace mossbay
