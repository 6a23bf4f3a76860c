#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/render/text_renderer.h"
#include "tests/engine/render/render_fixture.h"

namespace {

using engine::GlyphAtlas;
using engine::LayoutText;
using engine::TextAlign;
using engine::TextRenderer;

std::shared_ptr<engine::Font> LoadFont(const char* file) {
  std::ifstream in(std::string(MOSSBAY_FONT_DIR) + "/" + file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto font = engine::Font::FromBytes(file, std::move(bytes), &error);
  EXPECT_TRUE(font) << error;
  return font;
}

class Text : public render_test::RenderTest {
 public:
  std::shared_ptr<engine::Font> latin = LoadFont("dejavu/DejaVuSans.ttf");
  std::shared_ptr<engine::Font> cjk = LoadFont("wqy/wqy-microhei.ttc");

  // The box of the lit pixels of the screen; empty when none is lit.
  static engine::Rect LitBox(const engine::Texture& shot, int* lit) {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    *lit = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        if (shot.GetPixel(x, y).g < 128) continue;
        ++*lit;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    if (x1 < 0) return {};
    return {float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
  }
};

// Latin and Chinese text draw their glyphs inside the text block around the pivot, in the
// renderer's colour; the atlas keeps glyphs drawn once.
TEST_F(Text, LatinAndChineseDrawInsideTheirBlock) {
  engine::Screen::SetSize(64, 32);
  auto* cam = OrthoCamera();
  cam->orthographicSize = 16;  // one unit per pixel
  struct Case {
    std::shared_ptr<engine::Font> font;
    const char* text;
  };
  for (const Case& c : {Case{latin, "Hi!"}, Case{cjk, "你好"}}) {
    auto* r = engine::SceneObject::Create("Text")->AddComponent<TextRenderer>();
    r->font = c.font;
    r->text = c.text;
    r->fontSize = 16;
    r->pixelsPerUnit = 1;
    r->color = {0, 1, 0, 1};
    auto shot = Frame();
    int lit = 0;
    const engine::Rect box = LitBox(*shot, &lit);
    EXPECT_GT(lit, 20) << c.text;
    // The block is centred on the screen's centre (32, 16).
    const engine::TextLayout& l = r->layout();
    EXPECT_GE(box.x, 32 - l.width / 2 - 1) << c.text;
    EXPECT_LE(box.x + box.width, 32 + l.width / 2 + 1) << c.text;
    EXPECT_GE(box.y, 16 - l.height / 2 - 1) << c.text;
    EXPECT_LE(box.y + box.height, 16 + l.height / 2 + 1) << c.text;
    auto atlas = GlyphAtlas::For(c.font, 16);
    const int glyphs = atlas->glyphCount();
    Frame();
    EXPECT_EQ(atlas->glyphCount(), glyphs) << c.text;
    engine::DestroyNow(r->sceneObject());
  }
}

// Lines break at line feeds and, given a width, between words, between CJK characters, and
// inside a word wider than the line.
TEST_F(Text, WrappingTable) {
  auto atlasLatin = GlyphAtlas::For(latin, 20);
  auto atlasCjk = GlyphAtlas::For(cjk, 20);
  const float word = LayoutText(*atlasLatin, "aaa", {}).width;
  const float han = LayoutText(*atlasCjk, "你好", {}).width;
  struct Case {
    GlyphAtlas* atlas;
    const char* text;
    float wrap;
    int lines;
  };
  const std::vector<Case> cases = {
      {atlasLatin.get(), "aaa bbb ccc", 0, 1},
      {atlasLatin.get(), "aaa bbb ccc", word * 2.6f, 2},
      {atlasLatin.get(), "aaa bbb ccc", word * 1.2f, 3},
      {atlasLatin.get(), "aaaaaaaaa", word * 1.1f, 3},
      {atlasLatin.get(), "one\ntwo\n", 0, 3},
      {atlasLatin.get(), "", 0, 1},
      {atlasCjk.get(), "你好世界你好", han * 1.05f, 3},
      {atlasCjk.get(), "你好 world", han * 1.5f, 2},
  };
  for (const Case& c : cases) {
    const engine::TextLayout l = LayoutText(*c.atlas, c.text, {c.wrap});
    EXPECT_EQ(l.lineCount, c.lines) << c.text << " at " << c.wrap;
    if (c.wrap > 0) {
      for (const auto& g : l.glyphs) EXPECT_LE(g.quad.x + g.quad.width, c.wrap + 2) << c.text;
    }
  }
  EXPECT_TRUE(LayoutText(*atlasLatin, "", {}).glyphs.empty());
}

// Alignment moves a short line to the left edge, the middle or the right edge of the block.
TEST_F(Text, AlignmentWithinTheBlock) {
  auto atlas = GlyphAtlas::For(latin, 20);
  float firstX[3];
  for (int a = 0; a < 3; ++a) {
    const auto l = LayoutText(*atlas, "wide line here\nab", {0, static_cast<TextAlign>(a)});
    ASSERT_EQ(l.lineCount, 2);
    firstX[a] = l.glyphs[12].quad.x;  // "a" of the second line
  }
  EXPECT_LT(firstX[0], firstX[1]);
  EXPECT_LT(firstX[1], firstX[2]);
  EXPECT_NEAR(firstX[1] - firstX[0], firstX[2] - firstX[1], 2);
}

// A full atlas grows and keeps the glyphs it already holds.
TEST_F(Text, AtlasGrowsAndKeepsItsGlyphs) {
  auto atlas = GlyphAtlas::For(cjk, 96);
  const auto first = atlas->Shape("你");
  const engine::AtlasGlyph kept = atlas->Glyph(first[0].glyph);
  const engine::Color32 before = atlas->texture()->GetPixel(
      int(kept.pixels.x + kept.pixels.width / 2), int(kept.pixels.y + kept.pixels.height / 2));
  LayoutText(*atlas, "一二三四五六七八九十百千万亿天地人和日月山水火木金土", {});
  EXPECT_GT(atlas->texture()->width(), 256);
  EXPECT_EQ(atlas->texture()->GetPixel(int(kept.pixels.x + kept.pixels.width / 2),
                                       int(kept.pixels.y + kept.pixels.height / 2)),
            before);
}

}  // namespace
