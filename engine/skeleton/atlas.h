// A texture atlas: pages (a texture and the material that draws it) and named regions on them,
// possibly rotated and trimmed. The document format is in FORMAT.md. Regions and pages are
// shared objects, so run-time regions (a whole loose texture) can stand beside loaded ones.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/asset.h"
#include "engine/render/material.h"

namespace engine {

struct AtlasPage {
  std::string name;
  std::string texturePath;
  int width = 0;
  int height = 0;
  bool premultiplied = false;
  TextureFilter filter = TextureFilter::Bilinear;
  std::shared_ptr<Texture> texture;
  std::shared_ptr<Material> material;

  // A page drawn with `material`, sized to its main texture (0 x 0 without one).
  static std::shared_ptr<AtlasPage> FromMaterial(std::shared_ptr<Material> material);
  // The page's own material: the sprite program over the texture, premultiplied blending for
  // premultiplied pages.
  static std::shared_ptr<Material> MakeMaterial(const AtlasPage& page);
};

struct AtlasRegion {
  std::string name;
  std::shared_ptr<AtlasPage> page;
  int index = -1;
  // Top-left corner in page pixels from the page's top-left; size of the unrotated picture.
  int x = 0, y = 0, width = 0, height = 0;
  bool rotate = false;
  float offsetX = 0, offsetY = 0;             // kept part inside the original, from lower left
  int originalWidth = 0, originalHeight = 0;  // before trimming
  // Texture coordinates of the packed rectangle: u..u2 left to right, v the top, v2 the bottom.
  float u = 0, v = 1, u2 = 1, v2 = 0;

  // The region's corner uvs for the picture's lower-left, lower-right, upper-right, upper-left.
  void CornerUvs(Vec2 (&out)[4]) const;
  // Recomputes u, v, u2, v2 from the rectangle and the page size.
  void UpdateUvs();
  // A region of a whole texture on a page of its own (the material draws it).
  static std::shared_ptr<AtlasRegion> FromTexture(std::shared_ptr<Texture> texture,
                                                  std::shared_ptr<Material> material);
};

class Atlas : public Asset {
 public:
  // Finds the texture of a page by the document's path; null when there is none.
  using TextureLookup = std::function<std::shared_ptr<Texture>(std::string_view path)>;

  // Null with `error` naming the place for a malformed document, a bad page index, or a page
  // whose texture cannot be found.
  static std::shared_ptr<Atlas> Parse(std::string_view text, std::string_view documentName,
                                      const TextureLookup& textures, std::string* error);

  const std::vector<std::shared_ptr<AtlasPage>>& pages() const { return pages_; }
  const std::vector<std::shared_ptr<AtlasRegion>>& regions() const { return regions_; }
  // First region of that name, or null.
  std::shared_ptr<AtlasRegion> FindRegion(std::string_view name) const;
  // The page materials, in page order.
  std::vector<std::shared_ptr<Material>> materials() const;

 private:
  std::vector<std::shared_ptr<AtlasPage>> pages_;
  std::vector<std::shared_ptr<AtlasRegion>> regions_;
};

}  // namespace engine
