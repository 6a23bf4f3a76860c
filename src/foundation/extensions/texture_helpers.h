// The texture operations of the extension helpers: cutting a rectangle out of an atlas, fitting
// a texture into a box, and picking the textures out of a list of objects. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/value_types.h"

namespace mossbay::CorvanaMain {

class TextureHelpers {
 public:
  // A new fullWidth x fullHeight-clamped copy of `rect` (whole pixels, truncated towards zero)
  // of `texture`, whose size is fullWidth x fullHeight; a rectangle past the edge repeats the
  // last column or row. None for an empty rectangle, or when the sizes do not fit the texture.
  static std::shared_ptr<engine::Texture> CreateTextureFromAtlas(const engine::Texture* texture,
                                                                 engine::Rect rect, int fullWidth,
                                                                 int fullHeight);
  // The rectangle of the texture's aspect (turned a quarter when `isRotate`) fitted into a
  // w x h box, times `scale`, centred in it. An empty rectangle for no texture.
  static engine::Rect BestFit(const engine::Texture* texture, float w, float h, float scale,
                              bool isRotate);
  // One element per object: the object when it is a texture, else none.
  static std::vector<std::shared_ptr<engine::Texture>> ToTextureArray(
      const std::vector<std::shared_ptr<engine::Object>>& objects);

 protected:
  TextureHelpers() = default;
};

}  // namespace mossbay::CorvanaMain
