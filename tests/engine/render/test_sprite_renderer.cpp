#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

#include "engine/render/sorting_layers.h"
#include "engine/render/sprite_renderer.h"
#include "tests/engine/render/render_fixture.h"

namespace {

using engine::Color32;
using engine::SceneObject;
using engine::SpriteRenderer;
using render_test::Near;
using render_test::SolidTexture;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

class Sprites : public render_test::RenderTest {
 public:
  // A sprite of the whole texture at 16 pixels per unit: one texture pixel is one screen pixel.
  SpriteRenderer* AddSprite(std::shared_ptr<engine::Texture> tex, engine::Vec3 at,
                            const char* name = "Sprite") {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->texture = tex;
    sprite->rect = {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
    sprite->pixelsPerUnit = 16;
    auto* o = SceneObject::Create(name);
    o->transform()->SetPosition(at);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(sprite);
    return r;
  }
};

// A centred 8x8 sprite covers screen pixels 12..19 exactly; the pivot moves it.
TEST_F(Sprites, SpriteCoversItsPixelsAroundThePivot) {
  OrthoCamera();
  auto* r = AddSprite(SolidTexture(8, 8, kRed), {0, 0, 0});
  auto shot = Frame();
  EXPECT_TRUE(Near(shot->GetPixel(12, 12), kRed));
  EXPECT_TRUE(Near(shot->GetPixel(19, 19), kRed));
  EXPECT_TRUE(Near(shot->GetPixel(11, 12), kBlack));
  EXPECT_TRUE(Near(shot->GetPixel(20, 19), kBlack));

  r->sprite()->pivot = {0, 0};  // lower-left corner at the origin
  shot = Frame();
  EXPECT_TRUE(Near(shot->GetPixel(16, 16), kRed));
  EXPECT_TRUE(Near(shot->GetPixel(23, 23), kRed));
  EXPECT_TRUE(Near(shot->GetPixel(15, 15), kBlack));
}

// The texture's rows are kept from the bottom, the sprite's rect picks part of it, and the
// colour tints it; flipping mirrors it.
TEST_F(Sprites, RectTintAndFlip) {
  OrthoCamera();
  auto tex = SolidTexture(8, 4, kRed);
  for (int y = 0; y < 4; ++y)
    for (int x = 4; x < 8; ++x) tex->SetPixel(x, y, {255, 255, 255, 255});
  auto* r = AddSprite(tex, {0, 0, 0});
  r->SetColor({0, 1, 0, 1});
  auto shot = Frame();
  EXPECT_TRUE(Near(shot->GetPixel(13, 15), kBlack));  // red x green tint
  EXPECT_TRUE(Near(shot->GetPixel(18, 15), kGreen));  // white x green tint
  r->SetFlipX(true);
  shot = Frame();
  EXPECT_TRUE(Near(shot->GetPixel(13, 15), kGreen));
  r->sprite()->rect = {0, 0, 4, 4};  // only the red half, now 4 pixels wide
  r->SetColor({1, 1, 1, 1});
  r->SetFlipX(false);
  shot = Frame();
  EXPECT_TRUE(Near(shot->GetPixel(14, 15), kRed));
  EXPECT_TRUE(Near(shot->GetPixel(18, 15), kBlack));
}

// Sorting layers draw in their listed order, then sorting orders; a layer not listed sorts as
// Default does.
TEST_F(Sprites, SortingLayersThenOrdersDecideWhatIsOnTop) {
  engine::SortingLayers::Define({"Back", "Default", "Front"});
  OrthoCamera();
  struct Case {
    const char* redLayer;
    int redOrder;
    const char* greenLayer;
    int greenOrder;
    Color32 expected;
  };
  const std::vector<Case> cases = {
      {"Front", 0, "Back", 5, kRed},      {"Back", 9, "Front", -9, kGreen},
      {"Default", 2, "Default", 1, kRed}, {"Default", 1, "Default", 2, kGreen},
      {"Missing", 3, "Default", 2, kRed},
  };
  auto* red = AddSprite(SolidTexture(8, 8, kRed), {0, 0, 0});
  auto* green = AddSprite(SolidTexture(8, 8, kGreen), {0, 0, 0});
  for (const Case& c : cases) {
    red->SetSortingLayerName(c.redLayer);
    red->SetSortingOrder(c.redOrder);
    green->SetSortingLayerName(c.greenLayer);
    green->SetSortingOrder(c.greenOrder);
    auto shot = Frame();
    EXPECT_TRUE(Near(shot->GetPixel(16, 16), c.expected)) << c.redLayer << " vs " << c.greenLayer;
  }
}

// Of equal layer and order, the farther sprite draws first.
TEST_F(Sprites, TransparentSpritesDrawBackToFront) {
  OrthoCamera();
  AddSprite(SolidTexture(8, 8, kRed), {0, 0, 1});  // nearer to the camera at z = -10
  AddSprite(SolidTexture(8, 8, kGreen), {0, 0, 2});
  EXPECT_TRUE(Near(Frame()->GetPixel(16, 16), kRed));
}

// Sprites sharing material and texture draw in one call; one with another texture sorted
// between them splits the run.
TEST_F(Sprites, SharedMaterialAndTextureBatchIntoOneDraw) {
  OrthoCamera();
  auto shared = SolidTexture(2, 2, kRed);
  for (int i = 0; i < 5; ++i) AddSprite(shared, {-0.8f + i * 0.4f, 0, 0});
  Frame();
  EXPECT_EQ(engine::FrameRenderer::Stats().drawCalls, 1);
  EXPECT_EQ(engine::FrameRenderer::Stats().batchedSprites, 4);

  auto* other = AddSprite(SolidTexture(2, 2, kBlue), {0, 0.5f, 0});
  other->SetSortingOrder(1);
  auto* last = AddSprite(shared, {0, -0.5f, 0});
  last->SetSortingOrder(2);
  auto shot = Frame();
  EXPECT_EQ(engine::FrameRenderer::Stats().drawCalls, 3);
  // Every sprite still shows.
  EXPECT_TRUE(Near(shot->GetPixel(3, 16), kRed));
  EXPECT_TRUE(Near(shot->GetPixel(16, 24), kBlue));
  EXPECT_TRUE(Near(shot->GetPixel(16, 8), kRed));
}

// A camera's culling mask hides renderers on layers it leaves out; disabled renderers and
// inactive objects do not draw; sprites out of view are not submitted.
TEST_F(Sprites, CullingMaskEnabledAndOutOfView) {
  auto* cam = OrthoCamera();
  auto* r = AddSprite(SolidTexture(8, 8, kRed), {0, 0, 0});
  r->sceneObject()->SetLayer(5);
  struct Case {
    std::int32_t mask;
    bool enabled;
    bool active;
    Color32 expected;
  };
  const std::vector<Case> cases = {
      {-1, true, true, kRed},    {1 << 5, true, true, kRed}, {~(1 << 5), true, true, kBlack},
      {-1, false, true, kBlack}, {-1, true, false, kBlack},
  };
  for (const Case& c : cases) {
    cam->cullingMask = c.mask;
    r->SetEnabled(c.enabled);
    r->sceneObject()->SetActive(c.active);
    EXPECT_TRUE(Near(Frame()->GetPixel(16, 16), c.expected)) << c.mask;
  }
  r->sceneObject()->transform()->SetPosition({5, 0, 0});
  Frame();
  EXPECT_EQ(engine::FrameRenderer::Stats().drawCalls, 0);
}

// NaN in a transform skips the renderer with one log line, and it draws again once finite.
TEST_F(Sprites, NanPlacementIsSkippedWithOneLogLine) {
  OrthoCamera();
  auto* r = AddSprite(SolidTexture(8, 8, kRed), {0, 0, 0});
  r->transform()->SetPosition({std::nanf(""), 0, 0});
  Frame();
  auto shot = Frame();
  EXPECT_EQ(CountLogged("not a number"), 1);
  EXPECT_TRUE(Near(shot->GetPixel(16, 16), kBlack));
  r->transform()->SetPosition({0, 0, 0});
  EXPECT_TRUE(Near(Frame()->GetPixel(16, 16), kRed));
}

// Many sprites over one pixel, each its own colour: the one on top is the last in draw order
// (sorting layer, then order, then far to near, then the order they were made), whatever the mix
// of negative and positive orders and distances.
TEST_F(Sprites, LargeListsSortLikeSmallOnes) {
  engine::SortingLayers::Define({"Back", "Default", "Front"});
  OrthoCamera();
  const char* layers[] = {"Back", "Default", "Front"};
  struct Case {
    int count;
    int layerChoices, orderSpread, depthChoices;
  };
  const std::vector<Case> cases = {
      {300, 1, 1, 1}, {300, 1, 1, 5}, {300, 1, 70000, 1}, {300, 3, 5, 3}, {40, 3, 5, 3}};
  std::mt19937 rng(7);
  for (const Case& c : cases) {
    std::vector<SpriteRenderer*> made;
    std::tuple<int, int, float, int> best{-1, 0, 0.f, 0};
    int top = -1;
    for (int i = 0; i < c.count; ++i) {
      const int layer = static_cast<int>(rng() % c.layerChoices);
      const int order = static_cast<int>(rng() % c.orderSpread) - c.orderSpread / 2;
      const float z = static_cast<float>(rng() % c.depthChoices) * 0.5f - 1.f;
      const auto colour = static_cast<std::uint8_t>(i % 250);
      auto* r = AddSprite(SolidTexture(1, 1, {colour, static_cast<std::uint8_t>(i / 250), 7, 255}),
                          {0, 0, z});
      r->sprite()->pixelsPerUnit = 0.5f;
      r->SetSortingLayerName(layers[layer]);
      r->SetSortingOrder(order);
      const std::tuple<int, int, float, int> key{layer, order, -z, i};
      if (key > best) {
        best = key;
        top = i;
      }
      made.push_back(r);
    }
    const Color32 got = Frame()->GetPixel(16, 16);
    EXPECT_EQ(got.r + 250 * got.g, top) << c.count << " sprites, spread " << c.orderSpread;
    for (auto* r : made) engine::DestroyNow(r->sceneObject());
  }
}

}  // namespace
