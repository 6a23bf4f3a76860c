/*
 * Checks decoding, encoding and pixel access of textures, then loads images and a sprite through
 * the resource loader. Small images are built in memory by the fixture's helpers, so expected
 * pixels are known exactly for PNG and within a tolerance for JPEG. Rows are stored bottom first
 * while image files start at the top, so decoding and encoding both have to flip them.
 */
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "tests/engine/assets/package_fixture.h"

namespace {

using engine::Color32;
using engine::Texture;

// A 2x2 image file: red, green on the top row; blue, white below.
std::string Quad() {
  return assetstest::Png(2, 2,
                         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128});
}

// Decoded rows run from the bottom, and encoding gives back the same image.
TEST(Texture, PngRoundTripKeepsRowsFromTheBottom) {
  std::string error;
  auto tex = Texture::Decode(Quad(), &error);
  ASSERT_TRUE(tex) << error;
  EXPECT_EQ(tex->width(), 2);
  EXPECT_EQ(tex->height(), 2);
  // Blue starts the file's lower row, so it lands at (0, 0). In the flat list a pixel sits at y *
  // width + x, which puts green, at (1, 1), at index 3.
  EXPECT_EQ(tex->GetPixel(0, 0), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(tex->GetPixel(1, 0), (Color32{255, 255, 255, 128}));
  EXPECT_EQ(tex->GetPixel(0, 1), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(tex->GetPixels()[3], (Color32{0, 255, 0, 255}));

  auto again = Texture::Decode(tex->EncodeToPNG(), &error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->GetPixels(), tex->GetPixels());
}

TEST(Texture, DecodesJpeg) {
  std::string error;
  auto tex = Texture::Decode(assetstest::SolidJpeg(16, 8, 200, 40, 40), &error);
  ASSERT_TRUE(tex) << error;
  EXPECT_EQ(tex->width(), 16);
  EXPECT_EQ(tex->height(), 8);
  Color32 p = tex->GetPixel(5, 5);
  // JPEG is lossy, so colours may drift by up to 6; it carries no alpha, so that must come out as
  // exactly 255.
  EXPECT_NEAR(p.r, 200, 6);
  EXPECT_NEAR(p.g, 40, 6);
  EXPECT_EQ(p.a, 255);
}

// Dimensions are bounded before decoding; other formats and broken files are refused.
TEST(Texture, RefusesOversizedAndBrokenImages) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  std::string truncated = Quad();
  truncated.resize(truncated.size() / 2);
  const Case cases[] = {
      {"too wide", assetstest::SolidPng(Texture::kMaxDimension + 1, 1, 0, 0, 0), "exceeds"},
      {"too high", assetstest::SolidPng(1, Texture::kMaxDimension + 1, 0, 0, 0), "exceeds"},
      {"bitmap", "BM\x3a\0\0\0\0\0\0\0\x36\0\0\0", "not a PNG or JPEG"},
      {"empty", "", "not a PNG or JPEG"},
      {"truncated", truncated, "decode"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Texture::Decode(c.bytes, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
  // The limit itself is allowed, and a caller may pass null when it wants no message.
  EXPECT_TRUE(Texture::Decode(assetstest::SolidPng(Texture::kMaxDimension, 1, 0, 0, 0), nullptr));
}

TEST(Texture, BlankTexturesAreBoundedAndSized) {
  EXPECT_FALSE(Texture::Create(0, 4));
  EXPECT_FALSE(Texture::Create(4, Texture::kMaxDimension + 1));
  auto tex = Texture::Create(3, 2);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->GetPixel(2, 1), Color32{});
  // A 3x2 texture takes exactly 6 pixels; a list of 5 is refused.
  EXPECT_FALSE(tex->SetPixels(std::vector<Color32>(5)));
  EXPECT_TRUE(tex->SetPixels(std::vector<Color32>(6, Color32{1, 2, 3, 4})));
  EXPECT_EQ(tex->GetPixel(2, 1), (Color32{1, 2, 3, 4}));
  // By index alone, (3, 0) would be entry 3, the pixel at (0, 1) holding {1, 2, 3, 4}. The blank
  // answer shows that x is checked against the width.
  EXPECT_EQ(tex->GetPixel(3, 0), Color32{});  // outside
}

using BuiltinTextures = assetstest::ResourcesTest;

// Images are built-in resources; a sprite data asset refers to its texture.
TEST_F(BuiltinTextures, LoadsImagesAndSprites) {
  Write("ui/icon.png", Quad());
  Write("ui/photo.jpeg", assetstest::SolidJpeg(4, 4, 0, 0, 255));
  // This file shares the path ui/icon with the image, so the type asked for decides which one
  // loads. The reference inside keeps its ending to name the image file.
  Write("ui/icon.asset", R"({"type": "Sprite", "fields": {"texture": {"asset": "ui/icon.png"},
      "rect": [0, 0, 2, 1], "pivot": [0, 1], "pixelsPerUnit": 50, "border": [1, 0, 0, 0]}})");
  // The PNG signature is intact but no image follows, so recognising the format is not enough to
  // load it.
  Write("ui/broken.png", "\x89PNG\r\n\x1a\nnot really");

  auto icon = engine::Resources::Load<Texture>("ui/icon");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->name(), "icon");
  EXPECT_TRUE(engine::Resources::Load<Texture>("ui/photo"));

  auto sprite = engine::Resources::Load<engine::Sprite>("ui/icon");
  ASSERT_TRUE(sprite);
  // Compares pointers: the sprite must share the texture already loaded, not hold a second decoded
  // copy.
  EXPECT_EQ(sprite->texture, icon);
  EXPECT_EQ(sprite->rect, (engine::Rect{0, 0, 2, 1}));
  EXPECT_EQ(sprite->pivot, (engine::Vec2{0, 1}));
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 50);
  EXPECT_EQ(sprite->border, (engine::Vec4{1, 0, 0, 0}));

  EXPECT_FALSE(engine::Resources::Load<Texture>("ui/broken"));
  EXPECT_TRUE(Logged("ui/broken.png"));
}

}  // namespace
