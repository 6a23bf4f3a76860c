// Glyphs of one font at one pixel size, rendered by FreeType into a texture on first use and
// kept there; HarfBuzz shapes text against the same face. Atlases are shared per font and size.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/font.h"
#include "engine/assets/texture.h"
#include "engine/core/value_types.h"

namespace engine {

struct AtlasGlyph {
  Rect pixels;        // where the glyph's bitmap sits in the atlas texture
  Vec2 bearing{0};    // from the pen position on the baseline to the bitmap's lower left
  bool empty = true;  // no bitmap (a space)
};

struct ShapedGlyph {
  std::uint32_t glyph = 0;
  std::uint32_t cluster = 0;  // byte offset of its character in the shaped text
  Vec2 offset{0};             // pixels
  float advance = 0;          // pixels
};

class GlyphAtlas {
 public:
  static constexpr int kMinSize = 1;
  static constexpr int kMaxSize = 256;
  static constexpr int kMaxTexture = 2048;

  // The shared atlas of `font` at `pixelSize` (clamped to kMinSize..kMaxSize); null (logged) when
  // the font's face cannot be opened.
  static std::shared_ptr<GlyphAtlas> For(const std::shared_ptr<Font>& font, int pixelSize);
  ~GlyphAtlas();

  int pixelSize() const { return pixelSize_; }
  float ascender() const { return ascender_; }  // pixels above the baseline
  float lineHeight() const { return lineHeight_; }
  // Shapes UTF-8 text (invalid bytes shape as replacement characters).
  std::vector<ShapedGlyph> Shape(std::string_view utf8) const;
  // The glyph's place in the atlas, rendered now when new. A full atlas grows up to
  // kMaxTexture; past that the glyph is left out (logged once).
  const AtlasGlyph& Glyph(std::uint32_t glyph);
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  int glyphCount() const { return static_cast<int>(glyphs_.size()); }

 private:
  GlyphAtlas() = default;
  bool Place(int w, int h, int* x, int* y);
  bool Grow();
  std::shared_ptr<Font> font_;
  void* face_ = nullptr;    // FT_Face
  void* hbFont_ = nullptr;  // hb_font_t*
  int pixelSize_ = 0;
  float ascender_ = 0;
  float lineHeight_ = 0;
  std::shared_ptr<Texture> texture_;
  std::unordered_map<std::uint32_t, AtlasGlyph> glyphs_;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
  bool fullLogged_ = false;
};

}  // namespace engine
