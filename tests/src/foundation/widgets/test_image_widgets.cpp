#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_types.h"
#include "src/foundation/widgets/advanced_image.h"
#include "src/foundation/widgets/extend_image.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::UiMesh;
using engine::Vec2;
using engine::Vec4;
using mossbay::AdvancedImage;

class ImageWidgets : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterUiTypes();
    mossbay::RegisterWidgetTypes();
  }

  // An element of `size` with its pivot at the lower left, on an overlay canvas.
  template <class T>
  T* Make(Vec2 size, Vec2 pivot = {0, 0}) {
    auto* canvas = engine::SceneObject::CreateUi("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* o = engine::SceneObject::CreateUi("Widget");
    o->transform()->SetParent(canvas->transform(), false);
    auto* t = static_cast<engine::UiTransform*>(o->transform());
    t->SetPivot(pivot);
    t->SetSizeDelta(size);
    return o->AddComponent<T>();
  }

  static std::shared_ptr<engine::Sprite> SpriteOf(int w, int h, Vec4 border = Vec4(0)) {
    auto s = std::make_shared<engine::Sprite>();
    s->texture = engine::Texture::Create(w, h);
    s->rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    s->pixelsPerUnit = 100;  // one sprite pixel per canvas unit
    s->border = border;
    return s;
  }
};

// The texture u seen at local x along the bottom edge, read back from the mesh's vertices.
float UAt(const UiMesh& mesh, float x, float y) {
  for (const auto& v : mesh.vertices)
    if (std::abs(v.position.x - x) < 1e-4f && std::abs(v.position.y - y) < 1e-4f) return v.uv.x;
  return NAN;
}
float VAt(const UiMesh& mesh, float x, float y) {
  for (const auto& v : mesh.vertices)
    if (std::abs(v.position.x - x) < 1e-4f && std::abs(v.position.y - y) < 1e-4f) return v.uv.y;
  return NAN;
}

TEST_F(ImageWidgets, MirroringTurnsTheTextureAtTheCentreLines) {
  struct Case {
    bool h, v;
    std::size_t vertices, triangles;
  } cases[] = {{false, false, 4, 2}, {true, false, 6, 4}, {false, true, 6, 4}, {true, true, 9, 8}};
  for (const auto& c : cases) {
    auto* img = Make<AdvancedImage>({100, 40});
    img->SetSprite(SpriteOf(4, 4));
    img->SetHorizontalMirror(c.h);
    img->SetVerticalMirror(c.v);
    const UiMesh& m = img->mesh();
    SCOPED_TRACE(testing::Message() << "h=" << c.h << " v=" << c.v);
    EXPECT_EQ(m.vertices.size(), c.vertices);
    EXPECT_EQ(m.indices.size(), c.triangles * 3);
    // Left edge u 0; the centre shows the texture's right edge when mirrored; right edge u 0 again.
    EXPECT_FLOAT_EQ(UAt(m, 0, 40), 0);
    if (c.h) {
      EXPECT_FLOAT_EQ(UAt(m, 50, 40), 1);
      EXPECT_FLOAT_EQ(UAt(m, 100, 40), 0);
    } else {
      EXPECT_FLOAT_EQ(UAt(m, 100, 40), 1);
    }
    // The top edge shows v 1; mirrored vertically the centre line shows v 0 and the bottom v 1.
    EXPECT_FLOAT_EQ(VAt(m, 0, 40), 1);
    if (c.v) {
      EXPECT_FLOAT_EQ(VAt(m, 0, 20), 0);
      EXPECT_FLOAT_EQ(VAt(m, 0, 0), 1);
    } else {
      EXPECT_FLOAT_EQ(VAt(m, 0, 0), 0);
    }
  }
}

TEST_F(ImageWidgets, BorderBandsReplaceAHollowCentre) {
  auto* img = Make<AdvancedImage>({100, 50});
  img->SetSprite(SpriteOf(10, 10));
  img->SetFillCenter(false);
  EXPECT_TRUE(img->mesh().vertices.empty());
  const auto builds = img->meshBuilds();
  img->SetFillBorders({0.1f, 0, 0, 0});
  const UiMesh& m = img->mesh();
  EXPECT_GT(img->meshBuilds(), builds);
  ASSERT_EQ(m.vertices.size(), 4u);
  // Only a left band a tenth wide, textured with the sprite's left tenth.
  EXPECT_FLOAT_EQ(UAt(m, 10, 0), 0.1f);
  EXPECT_FLOAT_EQ(UAt(m, 0, 50), 0);
  img->SetFillBorders({0.1f, 0.2f, 0.1f, 0.2f});
  EXPECT_EQ(img->mesh().vertices.size(), 16u);
}

TEST_F(ImageWidgets, DisabledMeshDrawsNothingButStillHits) {
  auto* img = Make<AdvancedImage>({100, 100});
  img->SetSprite(SpriteOf(4, 4));
  img->SetEnabledPopulateMesh(false);
  img->hitScale = {2, 2};
  EXPECT_TRUE(img->mesh().vertices.empty());
  // An overlay maps screen pixels straight onto the canvas; the canvas sits at the origin here.
  const Vec2 at(engine::Vec2(img->transform()->position()));
  EXPECT_TRUE(img->IsRaycastLocationValid(at + Vec2(150, 150), nullptr));
  EXPECT_FALSE(img->IsRaycastLocationValid(at + Vec2(210, 50), nullptr));
  img->hitScale = {0.5f, 1};
  EXPECT_FALSE(img->IsRaycastLocationValid(at + Vec2(60, 50), nullptr));
  EXPECT_TRUE(img->IsRaycastLocationValid(at + Vec2(40, 50), nullptr));
}

TEST_F(ImageWidgets, MirroredNativeSizeDoublesTheMirroredAxes) {
  struct Case {
    bool h, v;
    Vec2 size;
  } cases[] = {{false, false, {8, 6}}, {true, false, {16, 6}}, {true, true, {16, 12}}};
  for (const auto& c : cases) {
    auto* img = Make<AdvancedImage>({1, 1});
    img->SetSprite(SpriteOf(8, 6));
    img->SetHorizontalMirror(c.h);
    img->SetVerticalMirror(c.v);
    img->SetNativeSize();
    EXPECT_EQ(img->uiTransform()->sizeDelta(), c.size) << c.h << c.v;
  }
}

TEST_F(ImageWidgets, MirroredSlicedReusesTheNearBorder) {
  auto* img = Make<AdvancedImage>({100, 100});
  img->SetSprite(SpriteOf(10, 10, {2, 0, 4, 0}));
  img->SetType(engine::ImageType::Sliced);
  img->SetHorizontalMirror(true);
  const UiMesh& m = img->mesh();
  // The right border takes the left one's width and shows its texture reversed.
  EXPECT_FLOAT_EQ(UAt(m, 98, 0), 0.2f);
  EXPECT_FLOAT_EQ(UAt(m, 100, 0), 0);
  // The centre column is mirrored about x = 50.
  EXPECT_FLOAT_EQ(UAt(m, 50, 0), 0.6f);
}

TEST_F(ImageWidgets, SpriteHitAreaFollowsTheSpriteShape) {
  auto* img = Make<AdvancedImage>({100, 100}, {0.5f, 0.5f});
  img->SetSprite(SpriteOf(4, 2));
  img->SetPreserveAspect(true);  // drawn 100 x 50 in the middle
  img->useSpriteHitArea = true;
  const Vec2 at(img->transform()->position());
  EXPECT_TRUE(img->IsRaycastLocationValid(at + Vec2(45, 20), nullptr));
  EXPECT_FALSE(img->IsRaycastLocationValid(at + Vec2(0, 40), nullptr));
}

TEST_F(ImageWidgets, ExtendShrinksThePictureTowardsTheOrigin) {
  struct Case {
    Vec2 extend;
    float maxX;
  } cases[] = {{{0, 0}, 100}, {{40, 40}, 60}, {{140, 0}, 100}};
  for (const auto& c : cases) {
    auto* img = Make<mossbay::ExtendImage>({100, 100});
    img->SetExtend(c.extend);
    float maxX = 0;
    for (const auto& v : img->mesh().vertices) maxX = std::max(maxX, v.position.x);
    EXPECT_FLOAT_EQ(maxX, c.maxX);
  }
  auto* raw = Make<mossbay::ExtendRawImage>({1, 1});
  raw->SetTexture(engine::Texture::Create(30, 20));
  raw->SetUvRect({0, 0, 0.5f, 0.5f});
  raw->SetExtend({10, 4});
  raw->SetNativeSize();
  EXPECT_EQ(raw->uiTransform()->sizeDelta(), Vec2(40, 24));
}

TEST_F(ImageWidgets, RoundCornersClampTheRadius) {
  auto* img = Make<mossbay::RoundCornerRawImage>({16, 100});
  const UiMesh& m = img->mesh();
  EXPECT_EQ(m.vertices.size(), 12u + 4 * 11);
  EXPECT_EQ(m.indices.size(), 3u * (6 + 4 * 10));
  // The radius is half the width: the strips' inner columns meet in the middle.
  EXPECT_FLOAT_EQ(m.vertices[3].position.x, 8);
  EXPECT_FLOAT_EQ(m.vertices[7].position.x, 8);
  EXPECT_FLOAT_EQ(m.vertices[3].uv.x, 0.5f);
  // Every corner vertex lies on its circle.
  for (std::size_t i = 12; i < m.vertices.size(); ++i) {
    float best = 1e9f;
    for (int c : {3, 4, 7, 8})
      best = std::min(best, glm::length(Vec2(m.vertices[i].position - m.vertices[c].position)));
    EXPECT_NEAR(best, 8, 1e-3f);
  }
  // Radius 0 leaves a plain rectangle; a huge triangle count is bounded by the mesh.
  img->Radius = 0;
  img->TriangleNum = 1 << 30;
  img->SetVerticesDirty();
  EXPECT_LE(img->mesh().vertices.size(), UiMesh::kMaxVertices);
  float maxX = 0;
  for (const auto& v : img->mesh().vertices) maxX = std::max(maxX, v.position.x);
  EXPECT_FLOAT_EQ(maxX, 16);
}

}  // namespace
