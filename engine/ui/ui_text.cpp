/*
 * Lays text out in the element's rectangle and turns the glyphs into textured quads. Setters only
 * store a value and mark the vertices dirty; PopulateMesh then calls Layout, which picks a size
 * and an atlas, and places the block by its anchor. The texture and size the mesh was built with
 * are remembered, so MeshStale can tell when the texture coordinates no longer match.
 */
#include "engine/ui/ui_text.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

int ClampSize(int size) {
  return std::clamp(size, GlyphAtlas::kMinSize, GlyphAtlas::kMaxSize);
}

TextAlign LineAlign(TextAnchor a) {
  // Anchors are numbered row by row, three to a row, so the remainder is the column: MiddleRight
  // is 5, and 5 % 3 = 2 gives Right.
  switch (static_cast<int>(a) % 3) {
    case 1:
      return TextAlign::Center;
    case 2:
      return TextAlign::Right;
    default:
      return TextAlign::Left;
  }
}

}  // namespace

void UiText::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  SetVerticesDirty();
}
void UiText::SetFont(std::shared_ptr<Font> font) {
  font_ = std::move(font);
  SetVerticesDirty();
}
void UiText::SetFontSize(int size) {
  fontSize_ = ClampSize(size);
  SetVerticesDirty();
}
void UiText::SetAlignment(TextAnchor a) {
  alignment_ = a;
  SetVerticesDirty();
}
void UiText::SetWrap(bool on) {
  wrap_ = on;
  SetVerticesDirty();
}
void UiText::SetBestFit(bool on) {
  bestFit_ = on;
  SetVerticesDirty();
}
void UiText::SetBestFitSizes(int minSize, int maxSize) {
  minSize_ = ClampSize(minSize);
  // Keeps maxSize_ from falling below minSize_: with both limits allowed by the atlas, (30, 20)
  // becomes 30 and 30.
  maxSize_ = std::max(minSize_, ClampSize(maxSize));
  SetVerticesDirty();
}
void UiText::SetLineSpacing(float spacing) {
  lineSpacing_ = std::isfinite(spacing) ? std::clamp(spacing, 0.f, 100.f) : 1.f;
  SetVerticesDirty();
}

std::shared_ptr<Texture> UiText::mainTexture() const {
  return atlas_ ? atlas_->texture() : nullptr;
}

bool UiText::MeshStale() const {
  // The atlas grew or was remade: the glyphs' texture coordinates moved.
  if (!atlas_) return false;
  const Texture* t = atlas_->texture().get();
  // builtTexture_ is only compared, not dereferenced, so it may outlive the texture it pointed to.
  return t != builtTexture_ || (t && (t->width() != builtTexW_ || t->height() != builtTexH_));
}

Vec2 UiText::preferredSize() {
  if (!font_) return Vec2(0);
  auto atlas = GlyphAtlas::For(font_, ClampSize(fontSize_));
  if (!atlas) return Vec2(0);
  // A width of 0 means no wrapping. Best fit is ignored and layout_ is left alone, so asking for
  // this size does not disturb what is drawn.
  const TextLayout l = LayoutText(*atlas, text_, {0, LineAlign(alignment_), lineSpacing_});
  return Vec2(l.width, l.height);
}

void UiText::Layout(const Rect& r) {
  Key key{text_, font_.get(), fontSize_,    minSize_, maxSize_, alignment_,
          wrap_, bestFit_,    lineSpacing_, r.width,  r.height};
  // Without an atlas the work is tried again on the next call, even for the same key.
  if (key == laidOut_ && atlas_) return;
  laidOut_ = std::move(key);
  atlas_.reset();
  layout_ = {};
  usedSize_ = 0;
  if (!font_) return;
  const float spacing = std::isfinite(lineSpacing_) ? lineSpacing_ : 1.f;
  const TextLayoutSettings settings{wrap_ ? r.width : 0, LineAlign(alignment_), spacing};
  auto layAt = [&](int size, std::shared_ptr<GlyphAtlas>* atlasOut) {
    auto atlas = GlyphAtlas::For(font_, size);
    TextLayout l;
    if (atlas) l = LayoutText(*atlas, text_, settings);
    *atlasOut = std::move(atlas);
    return l;
  };
  // Sizes are clamped again because RegisterUiTypes binds the members directly, past the setters.
  int size = ClampSize(fontSize_);
  if (bestFit_) {
    // The largest size that fits: a binary search, a handful of layouts at most.
    int lo = ClampSize(minSize_), hi = std::max(lo, ClampSize(maxSize_));
    int best = lo;
    // Relies on text that fits at one size also fitting at smaller ones. With sizes 10..40 and 30
    // the largest that fits, it tries 25, 33, 29, 31 and 30. If none fits, best stays at the
    // minimum.
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      std::shared_ptr<GlyphAtlas> a;
      const TextLayout l = layAt(mid, &a);
      // With wrapping on, only the height decides. A size without an atlas counts as not fitting.
      const bool fits = a && l.height <= r.height && (wrap_ || l.width <= r.width);
      if (fits) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    size = best;
  }
  layout_ = layAt(size, &atlas_);
  usedSize_ = atlas_ ? size : 0;
}

void UiText::PopulateMesh(UiMesh& mesh) {
  const Rect r = rect();
  Layout(r);
  builtTexture_ = nullptr;
  if (!atlas_ || layout_.glyphs.empty()) return;
  // Every glyph is placed in the atlas first, so the texture size read below is final.
  for (const PlacedGlyph& g : layout_.glyphs) atlas_->Glyph(g.glyph);
  const auto& tex = atlas_->texture();
  builtTexture_ = tex.get();
  builtTexW_ = tex ? tex->width() : 0;
  builtTexH_ = tex ? tex->height() : 0;
  if (!tex || builtTexW_ <= 0 || builtTexH_ <= 0) return;
  const float tw = static_cast<float>(builtTexW_), th = static_cast<float>(builtTexH_);
  const int a = static_cast<int>(alignment_);
  // A value beyond the enum still lands in a row: 11 gives column 2 and row 3, clamped to 2.
  const int column = a % 3, row = std::clamp(a / 3, 0, 2);
  // Layout positions have the block's top-left corner at the origin, y up.
  float left = r.x;
  if (column == 1) left = r.x + (r.width - layout_.width) / 2;
  if (column == 2) left = r.x + r.width - layout_.width;
  float top = r.y + r.height;
  // For r.y = -50, height 100 and a block 40 high, top is 20, and the block runs from 20 down to
  // -20, centred.
  if (row == 1) top = r.y + (r.height + layout_.height) / 2;
  if (row == 2) top = r.y + layout_.height;
  for (const PlacedGlyph& g : layout_.glyphs) {
    if (mesh.full()) break;
    const AtlasGlyph& ag = atlas_->Glyph(g.glyph);
    const Vec2 lo(left + g.quad.x, top + g.quad.y);
    const Vec2 hi = lo + Vec2(g.quad.width, g.quad.height);
    mesh.AddQuad(lo, hi, {ag.pixels.x / tw, ag.pixels.y / th},
                 {(ag.pixels.x + ag.pixels.width) / tw, (ag.pixels.y + ag.pixels.height) / th},
                 color_);
  }
}

}  // namespace engine
