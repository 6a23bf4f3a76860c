#include <gtest/gtest.h>

#include "src/foundation/extensions/texture_helpers.h"

namespace {

using engine::Color32;
using engine::Rect;
using engine::Texture;
using mossbay::CorvanaMain::TextureHelpers;

// A texture whose pixel at (x, y) encodes its own place.
std::shared_ptr<Texture> Numbered(int w, int h) {
  auto t = Texture::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t->SetPixel(x, y,
                  Color32{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255});
  return t;
}

// Cutting copies the rectangle's pixels, rows from the bottom, from the given corner.
TEST(TextureHelpers, AtlasCopiesTheRectangle) {
  auto atlas = Numbered(8, 6);
  auto cut = TextureHelpers::CreateTextureFromAtlas(atlas.get(), Rect{2.9f, 1, 3, 2}, 8, 6);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->width(), 3);
  EXPECT_EQ(cut->height(), 2);
  EXPECT_EQ(cut->GetPixel(0, 0), (Color32{2, 1, 0, 255}));  // 2.9 truncates to 2
  EXPECT_EQ(cut->GetPixel(2, 1), (Color32{4, 2, 0, 255}));
}

// A rectangle hanging over the right or top edge repeats the last column or row.
TEST(TextureHelpers, AtlasRepeatsTheLastColumnAndRow) {
  auto atlas = Numbered(8, 6);
  auto cut = TextureHelpers::CreateTextureFromAtlas(atlas.get(), Rect{6, 4, 4, 4}, 8, 6);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->width(), 4);
  EXPECT_EQ(cut->GetPixel(1, 0), (Color32{7, 4, 0, 255}));
  EXPECT_EQ(cut->GetPixel(3, 0), (Color32{7, 4, 0, 255}));
  EXPECT_EQ(cut->GetPixel(3, 3), (Color32{7, 5, 0, 255}));
}

// No texture for an empty rectangle, and none when the sizes given would read past the pixels.
TEST(TextureHelpers, AtlasRefusesEmptyAndMismatchedSizes) {
  auto atlas = Numbered(4, 4);
  struct Case {
    Rect rect;
    int fullWidth, fullHeight;
  };
  const Case cases[] = {
      {{0, 0, 0, 2}, 4, 4},      // zero width
      {{0, 0, 2, -1}, 4, 4},     // negative height
      {{0, 0, 8, 8}, 8, 8},      // sizes larger than the texture
      {{0, 0, 2, 2}, 0, 4},      // no texture size
      {{0, 0, NAN, 2}, 4, 4},    // not a number
      {{0, 0, 1e30f, 2}, 4, 4},  // out of range: clamped, then the full width
  };
  for (const Case& c : cases) {
    auto cut =
        TextureHelpers::CreateTextureFromAtlas(atlas.get(), c.rect, c.fullWidth, c.fullHeight);
    if (c.rect.width > 1e29f) {
      ASSERT_TRUE(cut);
      EXPECT_EQ(cut->width(), 4);
    } else {
      EXPECT_FALSE(cut) << c.rect.width << "x" << c.rect.height;
    }
  }
  EXPECT_FALSE(TextureHelpers::CreateTextureFromAtlas(nullptr, Rect{0, 0, 1, 1}, 1, 1));
}

// Fitting keeps the texture's aspect and centres the result in the box.
TEST(TextureHelpers, BestFitCentresByAspect) {
  auto wide = Texture::Create(200, 100);
  EXPECT_EQ(TextureHelpers::BestFit(wide.get(), 100, 100, 1, false), (Rect{0, 25, 100, 50}));
  // Turned a quarter, the texture is tall: fit by height.
  EXPECT_EQ(TextureHelpers::BestFit(wide.get(), 100, 100, 1, true), (Rect{25, 0, 50, 100}));
  // A box without width fits by height, scaled.
  EXPECT_EQ(TextureHelpers::BestFit(wide.get(), 0, 10, 2, false), (Rect{-20, -5, 40, 20}));
  EXPECT_EQ(TextureHelpers::BestFit(nullptr, 10, 10, 1, false), Rect{});
}

// Textures stay in their places; other objects and nulls become none.
TEST(TextureHelpers, ToTextureArrayKeepsPlaces) {
  auto tex = Texture::Create(1, 1);
  std::vector<std::shared_ptr<engine::Object>> list = {std::make_shared<engine::TextAsset>("x"),
                                                       tex, nullptr};
  auto out = TextureHelpers::ToTextureArray(list);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], nullptr);
  EXPECT_EQ(out[1], tex);
  EXPECT_EQ(out[2], nullptr);
}

}  // namespace
