/*
 * Turns UTF-8 text into positioned glyph rectangles. LayoutText splits the text at line feeds, has
 * the atlas shape each paragraph, and passes the glyphs to BreakLines, which cuts them into lines.
 * Only when every line is known can the block's width be settled, so alignment and placement
 * happen in a second pass.
 */
#include "engine/render/text_layout.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The code point starting at byte `i`, and its length; a broken byte counts as one.
char32_t Decode(std::string_view s, std::size_t i, std::size_t* length) {
  const auto b = static_cast<unsigned char>(s[i]);
  int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
  if (i + n > s.size()) n = 1;
  // The mask strips the length bits of the lead byte. E4 B8 AD has n = 3, so E4 gives 4, and the
  // two steps below add 6 bits each to reach 0x4E2D.
  char32_t c = n == 1 ? b : b & (0x7F >> n);
  for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  *length = static_cast<std::size_t>(n);
  return c;
}

// CJK scripts and their punctuation break between any two characters.
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

bool IsSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == 0x3000;
}

struct Line {
  std::size_t begin, end;  // glyph range
  float width;
};

// Greedy breaking of one shaped paragraph.
std::vector<Line> BreakLines(std::string_view text, const std::vector<ShapedGlyph>& glyphs,
                             float wrap) {
  std::vector<Line> lines;
  std::vector<bool> breakBefore(glyphs.size(), false), space(glyphs.size(), false);
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    std::size_t len = 0;
    // A glyph's cluster is used as a byte offset into this paragraph, so `text` must be the very
    // string that was shaped.
    const char32_t c = Decode(text, glyphs[i].cluster, &len);
    space[i] = IsSpace(c);
    if (i > 0) {
      std::size_t plen = 0;
      const char32_t prev = Decode(text, glyphs[i - 1].cluster, &plen);
      breakBefore[i] = (IsSpace(prev) && !space[i]) || IsCjk(c) || IsCjk(prev);
    }
  }
  auto widthOf = [&](std::size_t b, std::size_t e) {
    while (e > b && space[e - 1]) --e;  // trailing spaces take no room
    float w = 0;
    for (std::size_t i = b; i < e; ++i) w += glyphs[i].advance;
    return w;
  };
  std::size_t begin = 0, lastBreak = 0;
  float pen = 0;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    if (breakBefore[i]) lastBreak = i;
    // A space never starts a new line; it hangs past the edge instead. Requiring i > begin leaves
    // at least one glyph on each line, even when the wrap width is narrower than that glyph.
    const bool over = wrap > 0 && pen + glyphs[i].advance > wrap && !space[i] && i > begin;
    if (over) {
      const std::size_t cut = lastBreak > begin ? lastBreak : i;  // a long word is cut
      lines.push_back({begin, cut, widthOf(begin, cut)});
      begin = cut;
      pen = 0;
      // Glyphs between the cut and i move to the new line, so their advances are counted again.
      // With "aaa bbb", advances of 10 and wrap 50, the second b overflows, the cut falls at 4 and
      // pen restarts at 10.
      for (std::size_t k = begin; k < i; ++k) pen += glyphs[k].advance;
    }
    pen += glyphs[i].advance;
  }
  // Runs even without glyphs, so an empty paragraph still takes up a line.
  lines.push_back({begin, glyphs.size(), widthOf(begin, glyphs.size())});
  return lines;
}

}  // namespace

TextLayout LayoutText(GlyphAtlas& atlas, std::string_view utf8, const TextLayoutSettings& s) {
  TextLayout out;
  const float wrap = std::isfinite(s.wrapWidth) && s.wrapWidth > 0 ? s.wrapWidth : 0;
  const float spacing = std::isfinite(s.lineSpacing) ? s.lineSpacing : 1;
  const float lineStep = atlas.lineHeight() * spacing;
  struct Placed {
    std::vector<ShapedGlyph> glyphs;
    Line line;
  };
  std::vector<Placed> lines;
  std::size_t start = 0;
  // The test includes the end of the text, so empty text has one line and "a\n" has two.
  while (start <= utf8.size()) {
    std::size_t end = utf8.find('\n', start);
    if (end == std::string_view::npos) end = utf8.size();
    const std::string_view para = utf8.substr(start, end - start);
    std::vector<ShapedGlyph> shaped = atlas.Shape(para);
    for (const Line& l : BreakLines(para, shaped, wrap)) {
      Placed p{{shaped.begin() + l.begin, shaped.begin() + l.end}, {0, l.end - l.begin, l.width}};
      lines.push_back(std::move(p));
    }
    start = end + 1;
  }
  for (const Placed& p : lines) out.width = std::max(out.width, p.line.width);
  // Lines align within the wrap width, not the widest line: with wrap 200, a centred line of 120
  // starts at 40.
  if (wrap > 0) out.width = wrap;
  out.lineCount = static_cast<int>(lines.size());
  out.height = lineStep * static_cast<float>(lines.size());
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const Placed& p = lines[n];
    float pen = s.align == TextAlign::Left     ? 0
                : s.align == TextAlign::Center ? (out.width - p.line.width) * 0.5f
                                               : out.width - p.line.width;
    // With y up, lines go downwards: ascender 12 and step 20 put the baselines at -12 and -32.
    const float baseline = -atlas.ascender() - lineStep * static_cast<float>(n);
    for (const ShapedGlyph& g : p.glyphs) {
      const AtlasGlyph& a = atlas.Glyph(g.glyph);
      if (!a.empty) {
        // Only the drawn position is rounded to whole pixels; pen keeps its fraction, so rounding
        // errors do not build up along the line.
        out.glyphs.push_back({g.glyph, Rect{std::round(pen + g.offset.x + a.bearing.x),
                                            std::round(baseline + g.offset.y + a.bearing.y),
                                            a.pixels.width, a.pixels.height}});
      }
      pen += g.advance;
    }
  }
  return out;
}

}  // namespace engine
