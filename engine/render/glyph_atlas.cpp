/*
 * Turns text into shaped glyphs and glyph numbers into places in a texture. For opens a FreeType
 * face over the font's bytes, or hands back the atlas already in use for that font and size. Shape
 * yields glyph numbers, and Glyph renders a number on first request, taking room from Place and
 * doubling the texture through Grow when there is none. The cache holds only weak references, so
 * it does not keep an atlas or a font alive.
 */
#include "engine/render/glyph_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <map>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int kFirstTexture = 256;
constexpr int kPadding = 1;  // between glyphs, so bilinear sampling does not bleed

FT_Library Library() {
  // One library for the process; faces are made and freed on the main thread.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    // A failed start is remembered as null and not tried again; For then returns null for every
    // font.
    if (FT_Init_FreeType(&l)) l = nullptr;
    return l;
  }();
  return lib;
}

struct AtlasKey {
  const Font* font;
  int size;
  bool operator<(const AtlasKey& o) const { return font != o.font ? font < o.font : size < o.size; }
};

struct Cached {
  std::weak_ptr<Font> font;
  std::weak_ptr<GlyphAtlas> atlas;
};

std::map<AtlasKey, Cached>& Cache() {
  return StaticReset::Hold([] { return std::map<AtlasKey, Cached>{}; });
}

}  // namespace

std::shared_ptr<GlyphAtlas> GlyphAtlas::For(const std::shared_ptr<Font>& font, int pixelSize) {
  if (!font || !Library()) return nullptr;
  pixelSize = std::clamp(pixelSize, kMinSize, kMaxSize);
  Cached& c = Cache()[{font.get(), pixelSize}];
  // The key is a bare address, which a later font may reuse, so the entry counts only while its
  // own font is still this one.
  if (auto atlas = c.atlas.lock(); atlas && c.font.lock() == font) return atlas;

  FT_Face face = nullptr;
  const std::string& bytes = font->bytes();
  if (FT_New_Memory_Face(Library(), reinterpret_cast<const FT_Byte*>(bytes.data()),
                         static_cast<FT_Long>(bytes.size()), 0, &face) ||
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize))) {
    if (face) FT_Done_Face(face);
    Log::Error("Text: the font \"" + font->name() + "\" cannot be opened for drawing");
    return nullptr;
  }
  std::shared_ptr<GlyphAtlas> atlas(new GlyphAtlas());
  atlas->font_ = font;  // the face reads the font's bytes
  atlas->face_ = face;
  atlas->hbFont_ = hb_ft_font_create_referenced(face);
  atlas->pixelSize_ = pixelSize;
  // FreeType gives these in 1/64 pixel: 1216 becomes 19.
  atlas->ascender_ = static_cast<float>(face->size->metrics.ascender) / 64.f;
  atlas->lineHeight_ = static_cast<float>(face->size->metrics.height) / 64.f;
  atlas->texture_ = Texture::Create(kFirstTexture, kFirstTexture);
  c = {font, atlas};
  return atlas;
}

GlyphAtlas::~GlyphAtlas() {
  // font_ is released as a member after this body, so its bytes outlast the face that reads them.
  if (hbFont_) hb_font_destroy(static_cast<hb_font_t*>(hbFont_));
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

std::vector<ShapedGlyph> GlyphAtlas::Shape(std::string_view utf8) const {
  std::vector<ShapedGlyph> out;
  if (utf8.empty()) return out;
  hb_buffer_t* buf = hb_buffer_create();
  hb_buffer_add_utf8(buf, utf8.data(), static_cast<int>(utf8.size()), 0,
                     static_cast<int>(utf8.size()));
  hb_buffer_guess_segment_properties(buf);
  hb_shape(static_cast<hb_font_t*>(hbFont_), buf, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
  out.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    // After shaping, codepoint holds a glyph index of this face, the number Glyph takes, and no
    // longer a character.
    out.push_back({info[i].codepoint, info[i].cluster,
                   Vec2(pos[i].x_offset / 64.f, pos[i].y_offset / 64.f), pos[i].x_advance / 64.f});
  }
  hb_buffer_destroy(buf);
  return out;
}

// Fills shelves from left to right: with shelfX_ at 1, a glyph 20 wide goes to x = 1 and the next
// one starts at 22. False means no room at this texture size, and x and y are left alone.
bool GlyphAtlas::Place(int w, int h, int* x, int* y) {
  const int size = texture_->width();
  if (w + 2 * kPadding > size) return false;
  if (shelfX_ + w + kPadding > size) {  // next shelf
    shelfY_ += shelfHeight_ + kPadding;
    shelfX_ = kPadding;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + kPadding > texture_->height()) return false;
  *x = shelfX_;
  *y = shelfY_;
  shelfX_ += w + kPadding;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

// Replaces the texture object. Pixel rectangles already handed out stay valid, but texture
// coordinates divided by the old size do not, and texture() has to be asked again.
bool GlyphAtlas::Grow() {
  const int size = texture_->width();
  if (size >= kMaxTexture) return false;
  auto bigger = Texture::Create(size * 2, size * 2);
  if (!bigger) return false;
  std::vector<Color32> pixels = bigger->GetPixels();
  for (int y = 0; y < size; ++y)
    std::copy_n(&texture_->pixels()[static_cast<std::size_t>(y) * size], size,
                &pixels[static_cast<std::size_t>(y) * size * 2]);
  bigger->SetPixels(std::move(pixels));
  // Shelves go on where they were: the new space is to the right and above.
  texture_ = std::move(bigger);
  return true;
}

const AtlasGlyph& GlyphAtlas::Glyph(std::uint32_t glyph) {
  auto it = glyphs_.find(glyph);
  if (it != glyphs_.end()) return it->second;
  // The entry exists before rendering, so a glyph that fails or has no bitmap stays empty and is
  // not tried again. Later insertions do not move it, so the returned reference holds.
  AtlasGlyph& g = glyphs_[glyph];
  FT_Face face = static_cast<FT_Face>(face_);
  if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER)) return g;
  const FT_Bitmap& bm = face->glyph->bitmap;
  const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
  if (w == 0 || h == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
  int x = 0, y = 0;
  while (!Place(w, h, &x, &y)) {
    if (!Grow()) {
      if (!fullLogged_) Log::Error("Text: the glyph atlas is full; glyphs are left out");
      fullLogged_ = true;
      return g;
    }
  }
  // Bitmap rows come from the top; the texture keeps rows from the bottom. White with the
  // coverage as alpha, so a material's colour tints it.
  for (int row = 0; row < h; ++row) {
    const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
    for (int col = 0; col < w; ++col)
      texture_->SetPixel(x + col, y + h - 1 - row, {255, 255, 255, src[col]});
  }
  g.pixels = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
              static_cast<float>(h)};
  // bitmap_top is the top edge above the baseline; less h it gives the bottom edge. Top 10 with h
  // 14 gives -4, a descender.
  g.bearing = {static_cast<float>(face->glyph->bitmap_left),
               static_cast<float>(face->glyph->bitmap_top - h)};
  g.empty = false;
  return g;
}

}  // namespace engine
