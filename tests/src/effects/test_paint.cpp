#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/render/mesh_renderer.h"
#include "src/effects/paint.h"
#include "tests/src/effects/effects_fixture.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::RenderTexture;
using engine::Vec3;
using mossbay::Paint;
using render_test::SolidTexture;

constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kClear{};
constexpr int kW = 16, kH = 4;

class PaintTest : public effects_test::EffectsTest {
 public:
  // A 16 x 4 white canvas at the origin stamping a 2 x 2 opaque brush, so a stamp at an integer
  // pixel position covers exactly the four pixels around it.
  Paint* Canvas(Paint::Mode mode = Paint::Mode::Color) {
    auto* o = engine::SceneObject::Create("Canvas");
    Paint* p = o->AddComponent<Paint>();
    p->brushTexture = SolidTexture(2, 2, kWhite);
    p->startClearWithScratchTexture = false;
    p->mode = mode;
    p->ClearWithNewSize(kW, kH, {1, 1, 1, 1});
    return p;
  }
  // The world point of a canvas pixel of the 16 x 4 canvas.
  static Vec3 At(float x, float y) { return {(x - kW / 2) / 100, (y - kH / 2) / 100, 0}; }

  // The pixels of rows 1 and 2 (those a stamp at y = 2 covers) that differ from `background`.
  static std::vector<int> Columns(const RenderTexture& rt, Color32 background) {
    std::vector<int> cols;
    for (int x = 0; x < kW; ++x) {
      const Color32 a = effects_test::PixelAt(rt, x, 1), b = effects_test::PixelAt(rt, x, 2);
      EXPECT_EQ(a, b) << x;
      EXPECT_EQ(effects_test::PixelAt(rt, x, 0), background) << x;
      if (!(a == background)) cols.push_back(x);
    }
    return cols;
  }
};

// Colour mode: stamps every three pixels along the stroke, the remainder carried into the next
// segment, baked into the canvas in the brush colour over the start colour.
TEST_F(PaintTest, ColourStrokeStampsAlongSegmentsAndBakes) {
  Paint* p = Canvas();
  p->brushColor = {1, 0, 0, 1};
  p->drawSpacing = 3;
  p->DrawLine(At(2, 2));
  p->DrawLine(At(12, 2));  // stamps at 5, 8, 11; one pixel carried
  p->DrawLine(At(14, 2));  // 2 + 1 reaches the spacing at 14
  p->RenderTempToCanvas();
  const RenderTexture& canvas = *p->GetCanvasRenderTexture();
  EXPECT_EQ(Columns(canvas, kWhite), (std::vector<int>{1, 2, 4, 5, 7, 8, 10, 11, 13, 14}));
  EXPECT_EQ(effects_test::PixelAt(canvas, 4, 1), kRed);
  for (Color32 c : effects_test::Pixels(*p->tempTexture())) EXPECT_EQ(c.a, 0);
}

// Erase takes the canvas to transparent under the brush, at once and without a bake.
TEST_F(PaintTest, EraseMakesTheCanvasTransparent) {
  Paint* p = Canvas(Paint::Mode::Erase);
  p->DrawLine(At(4, 2));
  EXPECT_EQ(Columns(*p->GetCanvasRenderTexture(), kWhite), (std::vector<int>{3, 4}));
  EXPECT_EQ(effects_test::PixelAt(*p->GetCanvasRenderTexture(), 3, 1), kClear);
}

// Scratch reveals the scratch picture under the stroke (the black brush turned white); the
// cover mode also erases the cover there, leaving the picture in the stroke result.
TEST_F(PaintTest, ScratchRevealsThePictureAndScratchCoverTakesTheCoverAway) {
  const Color32 blue{0, 0, 255, 255};
  Paint* p = Canvas();
  p->scratchTexture = SolidTexture(kW, kH, blue);
  p->SetMode(Paint::Mode::Scratch);
  EXPECT_EQ(p->brushColor, (Color{1, 1, 1, 1}));
  p->DrawLine(At(6, 2));
  p->RenderTempToCanvas();
  EXPECT_EQ(Columns(*p->GetCanvasRenderTexture(), kWhite), (std::vector<int>{5, 6}));
  EXPECT_EQ(effects_test::PixelAt(*p->GetCanvasRenderTexture(), 5, 2), blue);

  const Color32 green{0, 255, 0, 255};
  auto* o = engine::SceneObject::Create("Card");
  Paint* card = o->AddComponent<Paint>();
  card->brushTexture = SolidTexture(2, 2, kWhite);
  card->scratchTexture = SolidTexture(kW, kH, green);
  card->SetMode(Paint::Mode::ScratchCover);
  card->Initialize();  // starts as the picture
  EXPECT_EQ(card->GetCanvasRenderTexture()->width(), kW);
  EXPECT_EQ(Columns(*card->GetCanvasRenderTexture(), green), std::vector<int>{});
  card->DrawLine(At(10, 2));
  EXPECT_EQ(Columns(*card->GetCanvasRenderTexture(), green), (std::vector<int>{9, 10}));
  EXPECT_EQ(effects_test::PixelAt(*card->GetCanvasRenderTexture(), 9, 1), kClear);
  EXPECT_EQ(effects_test::PixelAt(*card->tempTexture(), 9, 1), green);
  EXPECT_EQ(effects_test::PixelAt(*card->tempTexture(), 7, 1).a, 0);
}

// Pattern stamps take the pictures in turn (0, 1, 2, 0) or, when randomised, as the seeded
// generator picks them.
TEST_F(PaintTest, PatternStampsInTurnOrBySeed) {
  const std::vector<Color32> colours = {kRed, {0, 255, 0, 255}, {0, 0, 255, 255}};
  for (bool randomize : {false, true}) {
    SCOPED_TRACE(randomize ? "random" : "in turn");
    Paint* p = Canvas(Paint::Mode::Pattern);
    p->brushColor = {1, 1, 1, 1};
    for (Color32 c : colours) p->patternTextures.push_back(SolidTexture(2, 2, c));
    p->randomizePatternTexures = randomize;
    p->SeedPatternRandom(7);
    p->drawSpacing = 3;
    p->DrawLine(At(2, 2));
    p->DrawLine(At(11, 2));  // 2, 5, 8, 11
    std::mt19937 rng(7);
    for (int k = 0; k < 4; ++k) {
      const int pick = randomize ? std::uniform_int_distribution<int>(0, 2)(rng) : k % 3;
      EXPECT_EQ(effects_test::PixelAt(*p->tempTexture(), 2 + 3 * k, 2), colours[pick]) << k;
    }
  }
}

// A stamp exactly on the border is drawn, one just outside is not.
TEST_F(PaintTest, StampsOnTheBorderAreDrawnOutsideAreNot) {
  Paint* p = Canvas(Paint::Mode::Erase);
  p->DrawLine(At(16, 2));
  EXPECT_EQ(effects_test::PixelAt(*p->GetCanvasRenderTexture(), 15, 2), kClear);
  Paint* q = Canvas(Paint::Mode::Erase);
  q->DrawLine(At(-0.5f, 2));
  EXPECT_EQ(Columns(*q->GetCanvasRenderTexture(), kWhite), std::vector<int>{});
}

// The scratch modes turn an exactly black brush white; another colour stays. Switching modes
// with a stroke not yet baked bakes it in the next frame.
TEST_F(PaintTest, ModeRulesAndTheBakeOnTheNextFrame) {
  struct Case {
    Paint::Mode mode;
    Color before, after;
  };
  for (const Case& c : {Case{Paint::Mode::Scratch, {0, 0, 0, 1}, {1, 1, 1, 1}},
                        Case{Paint::Mode::ScratchCover, {0, 0, 0, 1}, {1, 1, 1, 1}},
                        Case{Paint::Mode::Scratch, {1, 0, 0, 1}, {1, 0, 0, 1}},
                        Case{Paint::Mode::Erase, {0, 0, 0, 1}, {0, 0, 0, 1}}}) {
    Paint* p = Canvas();
    p->brushColor = c.before;
    p->SetMode(c.mode);
    EXPECT_EQ(p->brushColor, c.after);
  }
  Paint* p = Canvas();
  p->brushColor = {1, 0, 0, 1};
  Frames(1);
  p->DrawLine(At(4, 2));
  EXPECT_EQ(Columns(*p->GetCanvasRenderTexture(), kWhite), std::vector<int>{});
  p->SetMode(Paint::Mode::Erase);
  Frames(1);
  EXPECT_EQ(Columns(*p->GetCanvasRenderTexture(), kWhite), (std::vector<int>{3, 4}));
  EXPECT_EQ(effects_test::PixelAt(*p->GetCanvasRenderTexture(), 3, 2), kRed);
}

// The quad is 100 canvas pixels per unit with halves truncated: a 300 x 200 clear texture
// gives a 3 x 2 quad and 300 x 200 textures, an odd width of 511 vertices at +-2.55.
TEST_F(PaintTest, CanvasQuadFollowsTheSize) {
  Paint* p = Canvas();
  p->ClearWithTexture(SolidTexture(300, 200, kRed), {1, 1, 1, 1});
  EXPECT_EQ(p->GetCanvasRenderTexture()->width(), 300);
  EXPECT_EQ(p->tempTexture()->height(), 200);
  EXPECT_EQ(p->canvasMesh()->vertices()[2], Vec3(1.5f, 1, 0));
  EXPECT_EQ(effects_test::PixelAt(*p->GetCanvasRenderTexture(), 150, 100), kRed);
  p->ClearWithNewSize(511, 64, {1, 1, 1, 1});
  EXPECT_FLOAT_EQ(p->canvasMesh()->vertices()[0].x, -2.55f);
  EXPECT_FLOAT_EQ(p->WorldToCanvas({0, 0, 0}).x, 255);
  auto* r = p->sceneObject()->GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(r->mesh(), p->canvasMesh());
}

// Rebuilds leave no render texture, mesh or material behind, and the component's end gives its
// textures back; bad sizes are refused and a missing brush or camera is only a log line.
TEST_F(PaintTest, NothingLeaksOverRebuildsAndBadInputIsLogged) {
  Paint* p = Canvas();
  std::vector<std::weak_ptr<RenderTexture>> textures;
  std::vector<std::weak_ptr<engine::Object>> assets;
  for (int i = 0; i < 50; ++i) {
    p->ClearWithNewSize(8 + (i % 3) * 4, 8, {1, 1, 1, 1});
    for (const auto& rt :
         {p->GetCanvasRenderTexture(), p->bakeTexture(), p->drawTexture(), p->tempTexture()})
      textures.push_back(rt);
    assets.push_back(p->canvasMesh());
    assets.push_back(p->canvasMaterial());
  }
  Frames(40);                          // past the pool's keep time
  auto alive = [](const auto& list) {  // distinct ones: the pool hands the same ones back
    std::set<const void*> live;
    for (const auto& w : list) {
      if (auto s = w.lock()) live.insert(s.get());
    }
    return static_cast<int>(live.size());
  };
  EXPECT_EQ(alive(textures), 4);
  EXPECT_EQ(alive(assets), 2);
  EXPECT_EQ(RenderTexture::PooledCount(), 0);

  EXPECT_TRUE(Logged("\"Textures/Brush\" is missing"));
  EXPECT_TRUE(Logged("no main camera"));
  log.lines.clear();
  p->ClearWithNewSize(0, 8, {1, 1, 1, 1});
  p->ClearWithNewSize(8, RenderTexture::MaxDimension() + 1, {1, 1, 1, 1});
  EXPECT_EQ(CountLogged("is outside 1.."), 2);
  EXPECT_EQ(p->canvasWidth, 12);
  p->DrawLineByScreenPosition({1, 1});
  EXPECT_TRUE(Logged("no camera"));

  engine::DestroyNow(p->sceneObject());
  EXPECT_EQ(RenderTexture::PooledCount(), 4);
}

}  // namespace

namespace {

// A translucent scratch picture shows through the stroke at its own alpha; a brush colour
// changed before the bake recolours the whole unbaked stroke, as the stroke result is made
// again from the mask.
TEST_F(PaintTest, StrokeResultFollowsTheMaskPictureAndColour) {
  Paint* p = Canvas();
  p->scratchTexture = SolidTexture(kW, kH, {0, 0, 255, 128});
  p->SetMode(Paint::Mode::Scratch);
  p->drawSpacing = 6;
  p->DrawLine(At(4, 2));
  p->DrawLine(At(4.5f, 2));  // too short for a stamp: the result stays
  p->DrawLine(At(10, 2));
  for (int x : {3, 4})
    EXPECT_EQ(effects_test::PixelAt(*p->tempTexture(), x, 1), (Color32{0, 0, 255, 128}));
  EXPECT_EQ(effects_test::PixelAt(*p->tempTexture(), 6, 1).a, 0);

  Paint* q = Canvas();
  q->brushColor = {1, 0, 0, 1};
  q->DrawLine(At(4, 2));
  EXPECT_EQ(effects_test::PixelAt(*q->tempTexture(), 4, 2), kRed);
  q->brushColor = {0, 0, 1, 1};
  q->DrawLine(At(10, 2));
  q->DrawLine(At(10, 3));
  for (int x : {4, 9, 10})
    EXPECT_EQ(effects_test::PixelAt(*q->tempTexture(), x, 2), (Color32{0, 0, 255, 255})) << x;
}

}  // namespace

namespace {

// A stroke over an opaque picture is drawn in one pass into the mask and the stroke result;
// over a picture with a single translucent pixel away from the stroke it takes the general
// passes. Both give the same coverage, stroke result and baked canvas, pixel for pixel, with a
// soft brush, colours that fall between bytes, overlapping stamps and several segments.
TEST_F(PaintTest, OneDrawStrokeMatchesTheGeneralPasses) {
  auto softBrush = engine::Texture::Create(3, 3);
  for (int i = 0; i < 9; ++i)
    softBrush->SetPixel(i % 3, i / 3, {255, 255, 255, static_cast<std::uint8_t>(40 + 25 * i)});
  auto picture = [](bool translucentCorner) {
    auto t = engine::Texture::Create(kW, kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        t->SetPixel(
            x, y, {static_cast<std::uint8_t>(x * 15), static_cast<std::uint8_t>(y * 60), 90, 255});
    if (translucentCorner) t->SetPixel(kW - 1, kH - 1, {225, 180, 90, 254});
    return t;
  };
  struct Case {
    Paint::Mode mode;
    bool picture;  // a scratch picture (else the plain colour stroke)
  };
  for (const Case& c : {Case{Paint::Mode::Color, false}, Case{Paint::Mode::Scratch, true}}) {
    auto stroke = [&](Paint::Mode mode, std::shared_ptr<engine::Texture> scratch) {
      Paint* p = Canvas(mode);
      p->brushTexture = softBrush;
      p->brushColor = {0.3f, 0.55f, 0.8f, 0.7f};
      p->scratchTexture = std::move(scratch);
      p->drawSpacing = 1;
      p->DrawLine(At(2, 2));
      p->DrawLine(At(7.5f, 1.5f));
      p->DrawLine(At(11, 2.5f));
      return p;
    };
    Paint* fast = c.picture ? stroke(c.mode, picture(false)) : stroke(c.mode, nullptr);
    // The colour stroke's own picture is plain white: a white picture with one translucent
    // pixel gives the same stroke through the general passes.
    auto whiteWithCorner = SolidTexture(kW, kH, kWhite);
    whiteWithCorner->SetPixel(kW - 1, kH - 1, {255, 255, 255, 254});
    Paint* general =
        c.picture ? stroke(c.mode, picture(true)) : stroke(Paint::Mode::Scratch, whiteWithCorner);
    // The mask counts by its coverage (its colour is never read).
    enum Compare { kCoverage, kAll };
    const auto same = [&](const RenderTexture& a, const RenderTexture& b, Compare how,
                          const char* what) {
      const auto pa = effects_test::Pixels(a), pb = effects_test::Pixels(b);
      ASSERT_EQ(pa.size(), pb.size());
      int differ = 0;
      for (std::size_t i = 0; i < pa.size(); ++i) {
        const bool equal = how == kCoverage ? pa[i].a == pb[i].a : pa[i] == pb[i];
        differ += !equal;
      }
      EXPECT_EQ(differ, 0) << what << (c.picture ? " over a picture" : " in colour");
    };
    same(*fast->drawTexture(), *general->drawTexture(), kCoverage, "mask");
    same(*fast->tempTexture(), *general->tempTexture(), kAll, "stroke result");
    fast->RenderTempToCanvas();
    general->RenderTempToCanvas();
    same(*fast->GetCanvasRenderTexture(), *general->GetCanvasRenderTexture(), kAll, "canvas");
  }
}

}  // namespace
