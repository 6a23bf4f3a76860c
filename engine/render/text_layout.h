// Lays out text with a glyph atlas: paragraphs split at line feeds, shaped by HarfBuzz, wrapped
// at a width (between words, and between any two CJK characters; a word wider than the line is
// cut), and each line aligned. Positions are pixels, y up, with the block's top-left corner at
// the origin.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/value_types.h"
#include "engine/render/glyph_atlas.h"

namespace engine {

enum class TextAlign { Left = 0, Center = 1, Right = 2 };

struct TextLayoutSettings {
  float wrapWidth = 0;  // pixels; 0 or less: lines break only at line feeds
  TextAlign align = TextAlign::Left;
  float lineSpacing = 1;  // times the font's line height
};

struct PlacedGlyph {
  std::uint32_t glyph = 0;
  Rect quad;  // pixels
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;  // only glyphs with a bitmap
  int lineCount = 0;
  float width = 0;   // of the widest line, or the wrap width when set
  float height = 0;  // lines x line height x spacing
};

TextLayout LayoutText(GlyphAtlas& atlas, std::string_view utf8, const TextLayoutSettings& settings);

}  // namespace engine
