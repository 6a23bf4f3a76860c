#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/render/mesh_renderer.h"
#include "src/effects/drawing_board.h"
#include "tests/src/effects/effects_fixture.h"

namespace {

using engine::Color32;
using engine::Vec2;
using engine::Vec3;
using mossbay::JXDrawingboard;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kCleared{255, 255, 255, 0};

class DrawingBoardTest : public effects_test::EffectsTest {
 public:
  // A board on a 2 x 2 quad facing -z (texture coordinates 0..1 across it), configured before
  // its creation hook runs.
  template <class Configure>
  JXDrawingboard* Board(Configure configure) {
    auto* o = engine::SceneObject::Create("Board");
    o->SetActive(false);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
    mesh->SetUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh->SetTriangles({0, 1, 2, 2, 3, 0});
    o->AddComponent<engine::MeshRenderer>()->SetMesh(mesh);
    auto* b = o->AddComponent<JXDrawingboard>();
    b->PaintBrush = render_test::SolidTexture(2, 2, {255, 255, 255, 255});
    configure(*b);
    o->SetActive(true);
    Frames(1);  // cleared before its first frame
    return b;
  }
  // The ray that hits the quad at texture coordinate uv.
  static engine::Ray At(Vec2 uv) {
    return engine::Ray({uv.x * 2 - 1, uv.y * 2 - 1, -5}, {0, 0, 1});
  }
};

// The limit moves coordinates into the rectangle or onto the circle; pixel rows run from the
// top.
TEST_F(DrawingBoardTest, LimitsAndPixelPositions) {
  struct Case {
    bool circle;
    float radius;
    Vec2 uv, limited;
  };
  JXDrawingboard* b = Board([](JXDrawingboard&) {});
  for (const Case& c :
       {Case{false, 1, {0, 0}, {0.06f, 0.06f}}, Case{false, 1, {1, 1}, {0.94f, 0.94f}},
        Case{true, 0.3f, {1, 0.5f}, {0.8f, 0.5f}}, Case{true, 1, {0.02f, 0.97f}, {0.02f, 0.97f}}}) {
    b->IsCircleLimit = c.circle;
    b->CircleLimitRadius = c.radius;
    const Vec2 got = b->LimitUv(c.uv);
    EXPECT_NEAR(got.x, c.limited.x, 1e-5f);
    EXPECT_NEAR(got.y, c.limited.y, 1e-5f);
  }
  const Vec2 px = b->PixelOf({0.06f, 0.06f});
  EXPECT_NEAR(px.x, 15.36f, 1e-3f);
  EXPECT_NEAR(px.y, 240.64f, 1e-3f);
  JXDrawingboard* wide = Board([](JXDrawingboard& w) {
    w.TextureWith = 512;
    w.TextureHeigth = 256;
  });
  EXPECT_EQ(wide->PixelOf({0.5f, 0.25f}), Vec2(256, 192));
}

// A stamp lands on the pixels around the hit, rows from the top; a seamless stamp over the
// right edge shows on the left edge too; a ray that misses stamps nothing.
TEST_F(DrawingBoardTest, StampsLandOnExactPixels) {
  JXDrawingboard* b = Board([](JXDrawingboard& s) {
    s.TextureWith = s.TextureHeigth = 16;
    s.LimitRange = {1, 1};
  });
  EXPECT_TRUE(b->DrawPoint(At({0.5f, 0.25f}), {1, 0, 0, 1}, {1, 1}));
  const auto& pic = *b->picture();
  for (auto [x, y, want] :
       {std::tuple{7, 3, kRed}, {8, 4, kRed}, {6, 3, kCleared}, {8, 5, kCleared}})
    EXPECT_EQ(effects_test::PixelAt(pic, x, y), want) << x << "," << y;
  EXPECT_FALSE(b->DrawPoint(engine::Ray({5, 5, -5}, {0, 0, 1}), {1, 0, 0, 1}, {1, 1}));

  JXDrawingboard* tiled = Board([](JXDrawingboard& s) {
    s.TextureWith = s.TextureHeigth = 16;
    s.LimitRange = {1, 1};
    s.IsSeamless = true;
  });
  tiled->DrawPoint(At({0.99f, 0.5f}), {1, 0, 0, 1}, {1, 1});
  EXPECT_EQ(effects_test::PixelAt(*tiled->picture(), 15, 8), kRed);
  EXPECT_EQ(effects_test::PixelAt(*tiled->picture(), 0, 8), kRed);
  EXPECT_EQ(effects_test::PixelAt(*tiled->picture(), 2, 8), kCleared);
}

// The fill rate counts each painted tile once: a row of ten is a tenth of a 10 x 10 grid, a
// block of fifty is half.
TEST_F(DrawingBoardTest, FillRateOfKnownShapes) {
  JXDrawingboard* b = Board([](JXDrawingboard& s) {
    s.TextureWith = s.TextureHeigth = 32;
    s.LimitRange = {1, 1};
  });
  for (int i = 0; i < 10; ++i) b->DrawPoint(At({0.05f + 0.1f * i, 0.55f}), {1, 0, 0, 1}, {1, 1});
  EXPECT_EQ(b->filledTiles(), 10);
  EXPECT_TRUE(b->IsFinishDraw(0.1f));
  EXPECT_FALSE(b->IsFinishDraw(0.11f));
  for (int row = 0; row < 5; ++row)
    for (int i = 0; i < 10; ++i)
      b->DrawPoint(At({0.05f + 0.1f * i, 0.15f + 0.1f * row}), {1, 0, 0, 1}, {1, 1});
  EXPECT_EQ(b->filledTiles(), 50);  // row 5 (v 0.55) was one of them
  EXPECT_TRUE(b->IsFinishDraw(0.5f));
  EXPECT_FALSE(b->IsFinishDraw(0.51f));
  b->Clear();
  EXPECT_EQ(b->filledTiles(), 0);
  EXPECT_EQ(effects_test::PixelAt(*b->picture(), 16, 16), kCleared);
}

// The board's end releases its picture; a grid size out of bounds is kept in bounds.
TEST_F(DrawingBoardTest, PictureIsReleasedAndGridIsBounded) {
  JXDrawingboard* b = Board([](JXDrawingboard& s) { s.FillTileNum = 100000; });
  EXPECT_TRUE(Logged("FillTileNum 100000 is outside"));
  EXPECT_EQ(b->FillTileNum, JXDrawingboard::kMaxFillTiles);
  std::weak_ptr<engine::RenderTexture> picture = b->picture();
  engine::DestroyNow(b->sceneObject());
  Frames(1);
  EXPECT_TRUE(picture.expired());
}

}  // namespace
