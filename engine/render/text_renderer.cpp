/*
 * Draws text as one item with a quad for each visible glyph. Both bounds and Submit go through
 * layout(), which lays the text out again only when one of its inputs has changed. Layout works in
 * pixels; Origin shifts the block by the pivot, and dividing by pixelsPerUnit gives local units.
 */
#include "engine/render/text_renderer.h"

#include "engine/core/transform.h"
#include "engine/render/draw_list.h"
#include "engine/render/gpu_textures.h"

namespace engine {

TextRenderer::TextRenderer() {
  materials_.push_back(Material::DefaultSprite());
}

// Compares the public fields with the values behind the cached layout, since they can be assigned
// without a setter. The font is compared by address. Any new input to the layout must be added
// here and in layout().
bool TextRenderer::Stale() const {
  return !laidOut_ || madeText_ != text || madeFont_ != font.get() || madeSize_ != fontSize ||
         madeAlign_ != align || madeWrap_ != wrapWidth || madeSpacing_ != lineSpacing;
}

const TextLayout& TextRenderer::layout() const {
  if (!Stale()) return layout_;
  // Set even when there is no font, so the empty result is cached too.
  laidOut_ = true;
  madeText_ = text;
  madeFont_ = font.get();
  madeSize_ = fontSize;
  madeAlign_ = align;
  madeWrap_ = wrapWidth;
  madeSpacing_ = lineSpacing;
  layout_ = {};
  atlas_ = font ? GlyphAtlas::For(font, fontSize) : nullptr;
  if (atlas_) layout_ = LayoutText(*atlas_, text, {wrapWidth, align, lineSpacing});
  return layout_;
}

// A 200 x 40 block with pivot (0.5, 0.5) has its top-left corner at (-100, 20).
Vec2 TextRenderer::Origin(const TextLayout& l) const {
  // Layout coordinates have the block's top-left corner at the origin.
  return Vec2(-pivot.x * l.width, (1 - pivot.y) * l.height);
}

Bounds TextRenderer::bounds() const {
  // Bounds need a usable divisor even when pixelsPerUnit is not positive, a case in which Submit
  // draws nothing.
  const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  const TextLayout& l = layout();
  const Vec2 o = Origin(l);
  const Vec3 topLeft(o.x / ppu, o.y / ppu, 0);
  const Vec3 lowerRight = topLeft + Vec3(l.width / ppu, -l.height / ppu, 0);
  return Bounds::FromMinMax(glm::min(topLeft, lowerRight), glm::max(topLeft, lowerRight))
      .Transformed(transform()->localToWorld());
}

void TextRenderer::Submit(DrawList& list) {
  const auto mat = material();
  // This call has to precede the test of atlas_, because layout() is what sets it.
  const TextLayout& l = layout();
  if (!mat || !atlas_ || l.glyphs.empty() || !(pixelsPerUnit > 0)) return;
  const Mat4 m = transform()->localToWorld();
  const Vec2 o = Origin(l);
  const float tw = static_cast<float>(atlas_->texture()->width());
  const float th = static_cast<float>(atlas_->texture()->height());
  DrawItem& item = list.Add(*this, *mat, Vec3(m[3]));
  for (const PlacedGlyph& g : l.glyphs) {
    const AtlasGlyph& a = atlas_->Glyph(g.glyph);
    const float x0 = (o.x + g.quad.x) / pixelsPerUnit, y0 = (o.y + g.quad.y) / pixelsPerUnit;
    const float x1 = x0 + g.quad.width / pixelsPerUnit, y1 = y0 + g.quad.height / pixelsPerUnit;
    const Vec3 corners[4] = {Vec3(m * Vec4(x0, y0, 0, 1)), Vec3(m * Vec4(x1, y0, 0, 1)),
                             Vec3(m * Vec4(x1, y1, 0, 1)), Vec3(m * Vec4(x0, y1, 0, 1))};
    const float u0 = a.pixels.x / tw, u1 = (a.pixels.x + a.pixels.width) / tw;
    const float v0 = a.pixels.y / th, v1 = (a.pixels.y + a.pixels.height) / th;
    const Vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    list.AddQuad(item, corners, uvs, color);
  }
  // Uploaded after every glyph of this text is in the atlas.
  item.texture = gpu::TextureFor(atlas_->texture());
}

}  // namespace engine
