#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "src/content/textures/sprite_info.h"
#include "src/content/textures/trim_info.h"
#include "tests/support/engine_fixture.h"

namespace texturestest {
namespace {

using mossbay::SpriteInfo;

class SpriteRecord : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    texture = engine::Texture::Create(64, 32);
    texture->SetName("atlas");
  }
  std::shared_ptr<engine::Texture> texture;
};

struct RectCase {
  const char* name;
  friend void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }
  engine::Rect asked;
  engine::Rect made;
};

class SpriteRects : public SpriteRecord, public ::testing::WithParamInterface<RectCase> {};

// A zero-size rectangle covers the whole texture; a rectangle reaching past an edge is clamped.
TEST_P(SpriteRects, RectangleIsClampedToTheTexture) {
  SpriteInfo info;
  info.name = "piece";
  info.rect = GetParam().asked;
  auto sprite = info.CreateSprite(texture);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->rect, GetParam().made);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteRects,
    ::testing::Values(RectCase{"inside", {8, 4, 16, 8}, {8, 4, 16, 8}},
                      RectCase{"zero_width", {0, 0, 0, 10}, {0, 0, 64, 32}},
                      RectCase{"zero_size", {0, 0, 0, 0}, {0, 0, 64, 32}},
                      RectCase{"past_right_and_top", {48, 24, 32, 32}, {48, 24, 16, 8}},
                      RectCase{"before_left_and_bottom", {-8, -4, 16, 8}, {0, 0, 8, 4}}));

// The sprite carries the record's pivot, border and name (the texture's name without one),
// at 100 pixels per unit; none without a texture or for a rectangle wholly outside it.
TEST_F(SpriteRecord, SpriteTakesTheRecordsShape) {
  SpriteInfo info;
  info.rect = {0, 0, 16, 16};
  info.pivot = {0.25f, 0.75f};
  info.border = {1, 2, 3, 4};
  auto sprite = info.CreateSprite(texture);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->name(), "atlas");
  EXPECT_EQ(sprite->pivot, engine::Vec2(0.25f, 0.75f));
  EXPECT_EQ(sprite->border, engine::Vec4(1, 2, 3, 4));
  EXPECT_EQ(sprite->pixelsPerUnit, 100.f);
  EXPECT_EQ(sprite->texture, texture);
  EXPECT_EQ(info.sprite, sprite);
  EXPECT_EQ(info.texture, texture);

  info.name = "named";
  EXPECT_EQ(info.CreateSprite(texture, true)->name(), "named");
  EXPECT_EQ(info.CreateSprite(nullptr), nullptr);
  SpriteInfo outside;
  outside.rect = {100, 0, 10, 10};
  EXPECT_EQ(outside.CreateSprite(texture), nullptr);
}

// The sprite made before is kept until the record is dirty, a reload is forced, or its
// texture was destroyed.
TEST_F(SpriteRecord, SpriteIsReusedUntilStale) {
  SpriteInfo info;
  info.rect = {0, 0, 8, 8};
  auto first = info.CreateSprite(texture);
  EXPECT_EQ(info.CreateSprite(texture), first);

  info.isDirty = true;
  auto second = info.CreateSprite(texture);
  EXPECT_NE(second, first);
  EXPECT_FALSE(info.isDirty);

  auto third = info.CreateSprite(texture, true);
  EXPECT_NE(third, second);

  auto other = engine::Texture::Create(8, 8);
  engine::DestroyAsset(texture);
  Frames(1);
  auto fourth = info.CreateSprite(other);
  ASSERT_NE(fourth, nullptr);
  EXPECT_NE(fourth, third);
  EXPECT_EQ(fourth->texture, other);
}

// The centre offset is the kept part's centre minus the original's centre, in pixels.
TEST(TrimRecord, CenterOffset) {
  mossbay::TrimInfo trim;
  trim.originWidth = 100;
  trim.originHeight = 50;
  trim.trimRect = {10, 20, 40, 10};
  EXPECT_EQ(trim.GetCenterOffset(), engine::Vec2(30 - 50, 25 - 25));
}

}  // namespace
}  // namespace texturestest
