// Draws text as a mesh of glyph quads from the font's atlas at the font size: shaped, wrapped
// and aligned (see text_layout.h), placed around a pivot (a fraction of the text block) at
// pixels-per-unit size, tinted by a colour. The layout is made again only when the text or a
// setting changed.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/font.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/renderer.h"
#include "engine/render/text_layout.h"

namespace engine {

class TextRenderer : public Renderer {
 public:
  TextRenderer();

  std::string text;
  std::shared_ptr<Font> font;
  int fontSize = 32;  // pixels, GlyphAtlas::kMinSize to kMaxSize
  float pixelsPerUnit = 100;
  Color color{1, 1, 1, 1};
  TextAlign align = TextAlign::Left;
  float wrapWidth = 0;  // pixels; 0: no wrapping
  float lineSpacing = 1;
  Vec2 pivot{0.5f, 0.5f};

  // The current layout (made now when stale); empty without a font.
  const TextLayout& layout() const;
  Bounds bounds() const override;
  void Submit(DrawList& list) override;

 private:
  friend void RegisterRendererTypes();
  bool Stale() const;
  // The block's lower-left corner in local units.
  Vec2 Origin(const TextLayout& l) const;

  mutable std::shared_ptr<GlyphAtlas> atlas_;
  mutable TextLayout layout_;
  mutable bool laidOut_ = false;
  // What the layout was made from.
  mutable std::string madeText_;
  mutable const Font* madeFont_ = nullptr;
  mutable int madeSize_ = 0;
  mutable TextAlign madeAlign_ = TextAlign::Left;
  mutable float madeWrap_ = 0, madeSpacing_ = 1;
};

}  // namespace engine
